#!/usr/bin/env bash
# Loads and saves a 10,000,000-point SDX and compares with cat and cp of the same file (page cache warm).
# Usage: bench/sdx_io_vs_cat.sh [BUILD_DIR] [POINTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-10000000}
repeats=5
cmake --build "$build" --target bench_sdx_io >/dev/null
bin=$build/bench/bench_sdx_io
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.SDX

"$bin" make "$file" "$points"
ls -l "$file"
cat "$file" >/dev/null  # warm the page cache

best() {  # best wall time in seconds of running "$@" $repeats times
  local b=999999 t0 t1 d
  for _ in $(seq "$repeats"); do
    t0=$(date +%s.%N); "$@"; t1=$(date +%s.%N)
    d=$(echo "$t1 - $t0" | bc -l)
    if (( $(echo "$d < $b" | bc -l) )); then b=$d; fi
  done
  echo "$b"
}
cat_to_null() { cat "$file" >/dev/null; }
copy_file() { cp "$file" "$work/copy.SDX"; }

cat_s=$(best cat_to_null)
cp_s=$(best copy_file)
load_s=$("$bin" load "$file" "$repeats" | awk '/load_seconds/ {print $2}')
save_s=$("$bin" save "$file" "$work/saved.SDX" "$repeats" | awk '/save_seconds/ {print $2}')
cmp "$file" "$work/saved.SDX" && echo "saved file is identical to the original"

printf "cat  %.4f s   load (full) %.4f s   ratio %.2f\n" "$cat_s" "$load_s" "$(echo "$load_s / $cat_s" | bc -l)"
printf "cp   %.4f s   save        %.4f s   ratio %.2f\n" "$cp_s" "$save_s" "$(echo "$save_s / $cp_s" | bc -l)"
