#!/usr/bin/env bash
# Configures and builds one build tree. Usage: scripts/build.sh [release|asan|fuzz] [ninja targets...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-release}; shift || true
export CCACHE_DIR=${CCACHE_DIR:-$root/.ccache}
# Precompiled headers stay cacheable (they are included with -include, never by #include).
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
case "$kind" in
  release) dir=$root/build; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  asan)    dir=$root/build-asan; opts=(-DCMAKE_BUILD_TYPE=Debug -DWS_SANITIZE=ON -DWS_BUILD_GUI=OFF -DWS_BUILD_BENCH=OFF) ;;
  fuzz)    dir=${WS_FUZZ_BUILD_DIR:-$root/build-fuzz}; opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DWS_FUZZ=ON -DWS_BUILD_GUI=OFF -DWS_BUILD_BENCH=OFF -DWS_BUILD_TESTS=OFF
                                       -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown build kind: $kind" >&2; exit 2 ;;
esac
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja "${opts[@]}"
fi
cmake --build "$dir" -- "$@"
