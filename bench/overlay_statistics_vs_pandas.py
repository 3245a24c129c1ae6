#!/usr/bin/python3
"""Runs bench_overlay_statistics and the same work in pandas on the same data, printing the ratio.

Peer: one Series per signal indexed by its times, an outer join of all of them (pd.concat(axis=1)),
then the row statistics (max, min, mean, median, sum, std and var with ddof=0, count, skew, kurt).
The row mode is left out of the peer (pandas' row-wise mode is orders of magnitude slower), so the
peer does less than we do.
Usage: overlay_statistics_vs_pandas.py BENCH_PROGRAM [WORKDIR]
"""
import os
import subprocess
import sys
import time

import numpy as np
import pandas as pd

program = sys.argv[1]
work = sys.argv[2] if len(sys.argv) > 2 else "/tmp/overlay_statistics_bench"
out = subprocess.run([program, "--out", work], capture_output=True, text=True, check=True).stdout
print(out.strip())
mine = dict(item.split("=", 1) for item in out.split() if "=" in item)
signals = int(mine["signals"])
series = [pd.Series(np.fromfile(os.path.join(work, f"values{k}.f64")),
                    index=np.fromfile(os.path.join(work, f"times{k}.f64"))) for k in range(signals)]


def peer():
    frame = pd.concat(series, axis=1, join="outer")
    stats = pd.DataFrame({"max": frame.max(axis=1), "min": frame.min(axis=1), "mean": frame.mean(axis=1),
                          "median": frame.median(axis=1), "sum": frame.sum(axis=1),
                          "std": frame.std(axis=1, ddof=0), "var": frame.var(axis=1, ddof=0),
                          "count": frame.count(axis=1), "skew": frame.skew(axis=1), "kurt": frame.kurt(axis=1)})
    return stats


best, best_cpu, result = float("inf"), float("inf"), None
for _ in range(2):
    t, c = time.perf_counter(), time.process_time()
    result = peer()
    best, best_cpu = min(best, time.perf_counter() - t), min(best_cpu, time.process_time() - c)
rows = len(result)
print(f"pandas rows={rows} mean_sum={result['mean'].sum():.6f} seconds={best:.4f} cpu_seconds={best_cpu:.4f}")
if rows != int(mine["rows"]):
    sys.exit(f"row counts differ: ours {mine['rows']}, pandas {rows}")
ours, ours_cpu = float(mine["overlay_statistics_seconds"]), float(mine["overlay_statistics_cpu_seconds"])
print(f"overlay statistics, {signals} signals: ours {ours:.3f} s ({ours_cpu:.3f} s processor), "
      f"pandas {best:.3f} s ({best_cpu:.3f} s processor): {best / ours:.2f}x wall, {best_cpu / ours_cpu:.2f}x processor")
