#!/usr/bin/env bash
# Builds the libFuzzer targets (scripts/build.sh fuzz) and runs each for a bounded time on its seed
# corpus. A crash, a leak, a timeout or an out-of-memory input fails the run; the input is kept under
# tests/data/fuzz-regressions/<target>/ so the normal test suite replays it from then on.
# Usage: scripts/fuzz.sh [seconds per target]   (default 30; WS_FUZZ_BUILD_DIR picks the build tree)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-${FUZZ_SECONDS:-30}}
build=${WS_FUZZ_BUILD_DIR:-$root/build-fuzz}
export WS_FUZZ_BUILD_DIR=$build
targets=(container dat)

"$root/scripts/build.sh" fuzz "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  bin=$build/tests/fuzz/fuzz_$t
  seeds=$root/tests/fuzz/corpus/$t
  work=$(mktemp -d)                        # inputs found now stay out of the committed corpus
  artifacts=$(mktemp -d)
  echo "== fuzz_$t for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
        -artifact_prefix="$artifacts/" -print_final_stats=1 "$work" "$seeds" 2>"$artifacts/log.txt"; then
    status=1
    tail -n 40 "$artifacts/log.txt" >&2
    keep=$root/tests/data/fuzz-regressions/$t
    mkdir -p "$keep"
    for f in "$artifacts"/crash-* "$artifacts"/leak-* "$artifacts"/timeout-* "$artifacts"/oom-* "$artifacts"/slow-unit-*; do
      [ -e "$f" ] || continue
      cp "$f" "$keep/"
      echo "kept $keep/$(basename "$f")" >&2
    done
  else
    grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$artifacts/log.txt" || true
  fi
  rm -rf "$work" "$artifacts"
done
exit $status
