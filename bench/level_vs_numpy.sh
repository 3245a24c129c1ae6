#!/usr/bin/env bash
# Level detection with 10 levels on a 10,000,000-point recording: our single-pass detector against a
# vectorised numpy equivalent (np.digitize, then run boundaries with np.flatnonzero(np.diff(...))) on
# the same data, which the C++ program generates and hands over as raw little-endian doubles.
# Both report the number of events and two checksums, which must agree.
# Usage: bench/level_vs_numpy.sh [BUILD_DIR] [POINTS] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-10000000}
repeats=${3:-5}
cmake --build "$build" --target bench_level_detection >/dev/null
bin=$build/bench/bench_level_detection
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ours=$("$bin" "$work" "$points" "$repeats")
echo "$ours"

peer=$(/usr/bin/python3 - "$work" "$repeats" <<'EOF'
import sys, time
import numpy as np
work, repeats = sys.argv[1], int(sys.argv[2])
v = np.fromfile(work + "/values.f64", dtype="<f8")
lower = np.fromfile(work + "/lower.f64", dtype="<f8")
best = 1e30
for _ in range(repeats):
    t0 = time.perf_counter()
    # Band level: 1 + the number of bounds L[1..n-1] that the value reaches.
    level = np.digitize(v, lower[1:]) + 1
    ends = np.append(np.flatnonzero(np.diff(level)), len(v) - 1)   # last point of every stretch
    starts = np.concatenate(([0], ends[:-1]))                       # the stretch before's last point
    levels = level[ends]
    best = min(best, time.perf_counter() - t0)
print("events %d level_sum %d end_sum %d" % (len(ends), int(levels.sum()), int(ends.sum())))
print("numpy_seconds %.6f" % best)
EOF
)
echo "$peer"

ours_check=$(echo "$ours" | awk '/^events/ {print $2, $4, $6}')
peer_check=$(echo "$peer" | awk '/^events/ {print $2, $4, $6}')
if [ "$ours_check" != "$peer_check" ]; then
  echo "MISMATCH: detector ($ours_check) and numpy ($peer_check) disagree" >&2
  exit 1
fi
echo "results agree: events, level sum and end sum"

ours_s=$(echo "$ours" | awk '/detect_seconds/ {print $2}')
numpy_s=$(echo "$peer" | awk '/numpy_seconds/ {print $2}')
printf "numpy %.4f s   ours %.4f s   numpy/ours %.2f\n" "$numpy_s" "$ours_s" "$(echo "$numpy_s / $ours_s" | bc -l)"
