#!/usr/bin/python3
"""Runs bench_histogram_events and the same work in pandas/numpy on the same data, printing the ratio.

Peer: the histogram as numpy statistics plus pandas.cut counts over 20 equal bins; the event
statistics as a groupby of the amplitudes on the minute of their start, and the durations split over
minutes (each occurrence exploded into its minutes, clipped, grouped).
Usage: histogram_events_vs_pandas.py BENCH_PROGRAM [WORKDIR]
"""
import os
import subprocess
import sys
import time

import numpy as np
import pandas as pd
from scipy import stats

program = sys.argv[1]
work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/histogram_events_bench"
out = subprocess.run([program, "--out", work], capture_output=True, text=True, check=True).stdout
print(out.strip())
mine = dict(line.split("=", 1) for line in out.split() if "=" in line)


def best(f, repeat=3):
    b = float("inf")
    for _ in range(repeat):
        t = time.perf_counter()
        f()
        b = min(b, time.perf_counter() - t)
    return b


v = np.fromfile(os.path.join(work, "hist_values.f64"))


def histogram():
    lo, hi = v.min(), v.max()
    edges = [lo]
    for _ in range(19):
        edges.append(edges[-1] + (hi - lo) / 20)
    edges.append(hi)
    pd.Series(pd.cut(v, edges, right=True, include_lowest=True)).value_counts(sort=False)
    (v.mean(), np.median(v), v.std(), v.var(), stats.skew(v, bias=False), stats.kurtosis(v, bias=False))


s = np.fromfile(os.path.join(work, "event_starts.f64"))
e = np.fromfile(os.path.join(work, "event_ends.f64"))
a = np.fromfile(os.path.join(work, "event_amplitudes.f64"))


def events():
    minute = np.floor(s * 1440 + 1e-9)
    pd.DataFrame({"m": minute, "a": a}).groupby("m")["a"].agg(["count", "sum", "max", "min", "mean", "median", "std", "var"])
    first, last = np.floor(s * 1440 + 1e-9).astype(np.int64), np.ceil(e * 1440 - 1e-9).astype(np.int64)
    n = np.maximum(last - first, 1)
    idx = np.repeat(np.arange(len(s)), n)
    m = np.repeat(first, n) + (np.arange(idx.size) - np.repeat(np.cumsum(n) - n, n))
    k = np.round((np.minimum(e[idx], (m + 1) / 1440) - np.maximum(s[idx], m / 1440)) * 86400)
    keep = k > 0
    pd.DataFrame({"m": m[keep], "k": k[keep]}).groupby("m")["k"].agg(["count", "sum", "max", "min", "mean", "median", "std", "var"])


peer_h, peer_e = best(histogram), best(events)
print(f"pandas histogram_seconds={peer_h:.6f} ratio={peer_h / float(mine['histogram_seconds']):.2f}x")
print(f"histogram dialog: open {float(mine['histogram_open_seconds']):.3f} s (aim < 1 s), "
      f"recompute after an edit {float(mine['histogram_seconds']):.3f} s (aim < 0.3 s)")
print(f"pandas events_seconds={peer_e:.6f} ratio={peer_e / float(mine['events_seconds']):.2f}x")
