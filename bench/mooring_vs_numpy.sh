#!/usr/bin/env bash
# The mooring line's derived signals over 10,000,000 instants of three loggers: ours (paired by time,
# one pass) against a vectorised numpy equivalent on the same depths (which need no pairing: the
# loggers share their times). Both print three checksums, which must agree, and their best time.
# Usage: bench/mooring_vs_numpy.sh [BUILD_DIR] [INSTANTS] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
instants=${2:-10000000}
repeats=${3:-3}
cmake --build "$build" --target bench_mooring_line >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ours=$("$build/bench/bench_mooring_line" "$work" "$instants" "$repeats")
echo "$ours"
peer=$(/usr/bin/python3 - "$work" "$repeats" <<'PY'
import sys, time
import numpy as np
work, repeats = sys.argv[1], int(sys.argv[2])
d = np.stack([np.fromfile("%s/depth%d.f64" % (work, k), dtype="<f8") for k in range(3)])
p = np.array([0.0, 10.0, 20.0])
best = 1e30
for _ in range(repeats):
    t0 = time.perf_counter()
    shallow = d < 1
    floating = ((shallow[0] & shallow[1]) * (p[1] - p[0]) + (shallow[1] & shallow[2]) * (p[2] - p[1]))
    slack = (p[-1] - p[0]) - floating - (d.max(axis=0) - d.min(axis=0))
    center = d[1]  # three loggers: the only inner one is the slackest
    best = min(best, time.perf_counter() - t0)
print("numpy floating_sum %.6f slack_sum %.6f center_sum %.6f" % (floating.sum(), slack.sum(), center.sum()))
print("numpy_seconds %.6f" % best)
PY
)
echo "$peer"
o=$(echo "$ours" | awk '/ours_seconds/ {print $2}')
n=$(echo "$peer" | awk '/numpy_seconds/ {print $2}')
echo "ratio ours/numpy $(/usr/bin/python3 -c "print('%.2f' % ($o / $n))")"
