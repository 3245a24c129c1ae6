#!/usr/bin/python3
"""Daily regression of two 10,000,000-point signals: bench_regression against a scipy/numpy loop over
the same aligned data and periods (linregress both ways, on logs for the power and exponential models,
numpy.polyfit of degree 2 both ways). Prints both times and the ratio, and checks the B-on-A
coefficients agree.
Usage: regression_vs_scipy.py BENCH_BINARY [POINTS] [WORKDIR]
"""
import os
import subprocess
import sys
import time

import numpy as np
from scipy import stats

binary = sys.argv[1]
points = sys.argv[2] if len(sys.argv) > 2 else "10000000"
work = sys.argv[3] if len(sys.argv) > 3 else "/tmp/regression_bench"
os.makedirs(work, exist_ok=True)
run = subprocess.run([binary, "--points", points, "--out", work, "--repeat", "3"], capture_output=True, text=True, check=True)
print(run.stdout.strip())
ours = float(run.stdout.strip().splitlines()[-1].split("=")[1])

a = np.fromfile(os.path.join(work, "regression_a.f64"))
b = np.fromfile(os.path.join(work, "regression_b.f64"))
bounds = np.fromfile(os.path.join(work, "regression_bounds.f64")).astype(np.int64)

best = 1e300
for _ in range(2):
    t0 = time.perf_counter()
    rows = []
    for lo, hi in zip(bounds[:-1], bounds[1:]):
        x, y = a[lo:hi], b[lo:hi]
        lin = stats.linregress(x, y)
        stats.linregress(y, x)
        lx, ly = np.log(x), np.log(y)
        stats.linregress(lx, ly)
        stats.linregress(ly, lx)
        stats.linregress(x, np.log10(y))
        stats.linregress(y, np.log10(x))
        q = np.polyfit(x, y, 2)
        np.polyfit(y, x, 2)
        rows.append((lin.slope, lin.intercept, lin.rvalue ** 2, q[0], q[1], q[2]))
    best = min(best, time.perf_counter() - t0)

mine = np.loadtxt(os.path.join(work, "regression_ours.csv"), delimiter=",", skiprows=1, ndmin=2)
theirs = np.array(rows)
worst_linear = np.max(np.abs(mine[:, :3] - theirs[:, :3]) / np.maximum(np.abs(theirs[:, :3]), 1e-300))
print(f"periods={len(rows)} worst relative difference of slope/intercept/r2: {worst_linear:.2e}")
print(f"ours={ours:.3f}s scipy={best:.3f}s ratio(scipy/ours)={best / ours:.1f}")
sys.exit(0 if worst_linear < 1e-9 else 1)
