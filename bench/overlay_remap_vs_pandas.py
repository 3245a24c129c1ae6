#!/usr/bin/python3
"""Runs bench_overlay_remap and the weekly and daily re-mappings in pandas on the same times, printing
the ratios and checking that both give the same last time.

Peer (weekly): the Monday of each point's week from to_period('W').start_time, the week groups
split with groupby, every time moved by (reference Monday - its own Monday). Daily: the same with the
calendar day (floor('D')).
Usage: overlay_remap_vs_pandas.py BENCH_PROGRAM [WORKDIR]
"""
import os
import subprocess
import sys
import time

import numpy as np
import pandas as pd

program = sys.argv[1]
work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/overlay_remap_bench"
out = subprocess.run([program, "--out", work], capture_output=True, text=True, check=True).stdout
print(out.strip())
mine = dict(line.split("=", 1) for line in out.split() if "=" in line)

t = np.fromfile(os.path.join(work, "overlay_times.f64"))
EPOCH = pd.Timestamp("1899-12-30")


def best(f, repeat=3):
    b, r = float("inf"), None
    for _ in range(repeat):
        s = time.perf_counter()
        r = f()
        b = min(b, time.perf_counter() - s)
    return b, r


def weekly():
    ts = EPOCH + pd.to_timedelta(np.round(t * 86400000).astype(np.int64), unit="ms")
    monday = pd.Series(ts).dt.to_period("W").dt.start_time
    days = ((monday - EPOCH).dt.days).to_numpy()
    mapped = t + (days[0] - days)
    parts = [g for _, g in pd.Series(mapped).groupby(days, sort=False)]
    return len(parts), parts[-1].iloc[-1]


def daily():
    days = np.floor(np.round(t * 86400000) / 86400000)
    mapped = t + (days[0] - days)
    parts = [g for _, g in pd.Series(mapped).groupby(days, sort=False)]
    return len(parts), parts[-1].iloc[-1]


for name, f in (("weekly", weekly), ("daily", daily)):
    seconds, (parts, last) = best(f)
    ours = float(mine[name + "_seconds"])
    same = int(mine[name + "_parts"]) == parts and abs(float(mine[name + "_last"]) - last) < 1e-8
    print(f"{name}: wavesifter {ours:.3f} s, pandas {seconds:.3f} s, ratio pandas/wavesifter {seconds / ours:.1f}x,"
          f" same result: {same}")
