#!/usr/bin/env bash
# Geolocation from light without R on a 10,000,000-sample light record: our twilight detection, LIG
# file and behaviour events against a vectorised numpy threshold and crossing scan (np.bincount of the
# whole parts below the mean, rises and falls with boolean masks, each rise paired with the next fall
# by np.searchsorted) on the same data. Both report the pair count and the sum of sunrise indices,
# which must agree. Usage: bench/geolocation_vs_numpy.sh [BUILD_DIR] [POINTS] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-10000000}
repeats=${3:-3}
cmake --build "$build" --target bench_geolocation >/dev/null
bin=$build/bench/bench_geolocation
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ours=$("$bin" "$work" "$points" "$repeats")
echo "$ours"

peer=$(/usr/bin/python3 - "$work" "$repeats" <<'PY'
import sys, time
import numpy as np
work, repeats = sys.argv[1], int(sys.argv[2])
v = np.fromfile(work + "/light.f64", dtype="<f8")
best = 1e30
for _ in range(repeats):
    t0 = time.perf_counter()
    mean = v.mean()
    low = np.trunc(v.min())
    below = np.trunc(v[v < mean]) - low
    threshold = low + np.argmax(np.bincount(below.astype(np.int64))) + 3
    above = v > threshold
    rises = np.flatnonzero(above[1:] & ~above[:-1]) + 1
    falls = np.flatnonzero(v < threshold)
    nxt = np.searchsorted(falls, rises, side="right")
    ok = nxt < len(falls)
    rises, nxt = rises[ok], nxt[ok]
    _, first = np.unique(nxt, return_index=True)   # one day per fall: the first rise before it
    rises = rises[first]
    best = min(best, time.perf_counter() - t0)
print("threshold %.0f" % threshold)
print("pairs %d rise_index_sum %d" % (len(rises), int(rises.sum())))
print("numpy_seconds %.6f" % best)
PY
)
echo "$peer"

ours_check=$(echo "$ours" | awk '/^pairs/ {print $2, $4}')
peer_check=$(echo "$peer" | awk '/^pairs/ {print $2, $4}')
if [ "$ours_check" != "$peer_check" ]; then
  echo "MISMATCH: ours ($ours_check) and numpy ($peer_check) disagree" >&2
  exit 1
fi
echo "results agree: pair count and sunrise index sum"

scan_s=$(echo "$ours" | awk '/scan_seconds/ {print $2}')
total_s=$(echo "$ours" | awk '/total_seconds/ {print $2}')
numpy_s=$(echo "$peer" | awk '/numpy_seconds/ {print $2}')
printf "threshold and crossings: numpy %.4f s   ours %.4f s   numpy/ours %.2f\n" "$numpy_s" "$scan_s" "$(echo "$numpy_s / $scan_s" | bc -l)"
printf "twilights + LIG + behaviour (limit 3 s): ours %.4f s\n" "$total_s"
# The LIG write is bound by the disk: the same number of bytes through dd with fsync, for comparison.
bytes=$(echo "$ours" | awk '/lig_bytes/ {print $2}')
t0=$(date +%s.%N)
head -c "$bytes" /dev/zero | dd of="$work/dd.bin" bs=1M conv=fsync status=none
t1=$(date +%s.%N)
format_s=$(echo "$ours" | awk '/lig_format_seconds/ {print $2}')
printf "LIG: %d bytes; records formatted %.4f s; the same bytes through dd + fsync %.4f s\n" "$bytes" "$format_s" "$(echo "$t1 - $t0" | bc -l)"
