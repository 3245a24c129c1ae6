#!/usr/bin/env bash
# Correlation template search of a 1,000-point template over a 1,000,000-point signal: ours (transform
# based sliding dot products, direct sums for every window that may reach the threshold, best-first
# choice without overlaps) against a MASS-style numpy search (np.fft.rfft sliding dot products, window
# means and spreads from cumulative sums, the same best-first choice) on the same files, which the C++
# program generates. Both report the candidates, the chosen windows and a checksum, which must agree.
# Usage: bench/template_vs_numpy.sh [BUILD_DIR] [POINTS] [TEMPLATE] [THRESHOLD] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-1000000}
n=${3:-1000}
threshold=${4:-90}
repeats=${5:-5}
cmake --build "$build" --target bench_template_search >/dev/null
bin=$build/bench/bench_template_search
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

ours=$("$bin" "$work" "$points" "$n" "$threshold" "$repeats")
echo "$ours"

peer=$(/usr/bin/python3 - "$work" "$threshold" "$repeats" <<'PYEOF'
import sys, time
import numpy as np
work, thr, repeats = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
v = np.fromfile(work + "/values.f64", dtype="<f8")
t = np.fromfile(work + "/template.f64", dtype="<f8")
times = 45000.0 + np.arange(len(v)) / 86400.0
best = best_cpu = 1e30
for _ in range(repeats):
    t0 = time.perf_counter()
    c0 = time.process_time()
    n, N = len(t), len(v)
    tc = t - t.mean()
    dot = np.fft.irfft(np.fft.rfft(v) * np.fft.rfft(tc[::-1], N), N)[n - 1:]
    cs = np.concatenate(([0.0], np.cumsum(v)))
    cs2 = np.concatenate(([0.0], np.cumsum(v * v)))
    s1 = cs[n:] - cs[:-n]
    s2 = cs2[n:] - cs2[:-n]
    m = s1 / n
    B = s2 - n * m * m
    S = dot - m * tc.sum()
    A = (tc * tc).sum()
    with np.errstate(invalid="ignore", divide="ignore"):
        score = np.where(A * B > 0, S * 100.0 / np.sqrt(A * B), -100.0)
    cand = np.flatnonzero(score > thr)
    # Best first: highest score, the earliest window among equals; drop windows overlapping a chosen one.
    order = cand[np.lexsort((cand, -score[cand]))]
    # Windows i and j overlap in time (one starts before the other ends) when |i - j| <= n - 2.
    blocked = np.zeros(N + 2 * n, dtype=bool)
    chosen = []
    for i in order:
        if not blocked[i + n]:
            chosen.append(i)
            blocked[i + 2:i + 2 * n - 1] = True
    best = min(best, time.perf_counter() - t0)
    best_cpu = min(best_cpu, time.process_time() - c0)
starts = np.rint((times[np.array(chosen, dtype=np.int64)] - 45000.0) * 86400.0).astype(np.int64)
print("candidates %d chosen %d start_sum %d" % (len(cand), len(chosen), int(starts.sum())))
print("numpy_seconds %.6f" % best)
print("numpy_cpu_seconds %.6f" % best_cpu)
PYEOF
)
echo "$peer"
o=$(echo "$ours" | awk '/ours_seconds/ {print $2}')
p=$(echo "$peer" | awk '/numpy_seconds/ {print $2}')
oc=$(echo "$ours" | head -1)
pc=$(echo "$peer" | head -1)
if [ "$oc" = "$pc" ]; then echo "results agree: $oc"; else echo "RESULTS DIFFER: ours '$oc' numpy '$pc'"; fi
/usr/bin/python3 -c "print('ratio numpy/ours %.2f (above 1: ours is faster)' % ($p / $o))"
oc_s=$(echo "$ours" | awk '/ours_cpu_seconds/ {print $2}')
pc_s=$(echo "$peer" | awk '/numpy_cpu_seconds/ {print $2}')
/usr/bin/python3 -c "print('processor time: ours %.4f s, numpy %.4f s, ratio numpy/ours %.2f' % ($oc_s, $pc_s, $pc_s / $oc_s))"
