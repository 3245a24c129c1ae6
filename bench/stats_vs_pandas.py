#!/usr/bin/python3
"""Daily statistics of bench_stats side by side with pandas resample('1D').

Runs the C++ program (which generates the recording and writes it as raw doubles), reads the same
doubles with numpy.fromfile, computes per-day Max, Min, Mean, Std. dev. (population: ddof=0), Median
and Points with pandas, checks that both agree to 1e-9 relative, and prints the speed ratio.

    /usr/bin/python3 bench/stats_vs_pandas.py --bench BUILD/bench/bench_stats [--points N]

Exit status 1 when the results disagree or the C++ side is less than --min-ratio times faster.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

# TDateTime counts days since 1899-12-30; 1970-01-01 is day 25569.
UNIX_EPOCH_DAY = 25569
MS_PER_DAY = 86_400_000


def to_timestamps(days):
    ms = np.rint((days - UNIX_EPOCH_DAY) * MS_PER_DAY).astype(np.int64)
    return pd.to_datetime(ms, unit="ms")


def pandas_daily(series):
    r = series.resample("1D")
    return pd.DataFrame({
        "Max": r.max(),
        "Min": r.min(),
        "Mean": r.mean(),
        "Std. dev.": r.std(ddof=0),  # the kernel's deviation is the population one
        "Median": r.median(),
        "Points": r.count(),
    })


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True, help="path of the bench_stats program")
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--min-ratio", type=float, default=2.0)
    ap.add_argument("--workdir", default=None)
    args = ap.parse_args()

    workdir = args.workdir or tempfile.mkdtemp(prefix="ws_stats_")
    out = subprocess.run([args.bench, "--points", str(args.points), "--out", workdir, "--repeat", str(args.repeat)],
                         check=True, capture_output=True, text=True).stdout
    cpp_seconds = float(out.strip().splitlines()[-1].split("=", 1)[1])
    cpp_cpu = float(out.strip().splitlines()[-2].split("=", 1)[1])

    times = np.fromfile(os.path.join(workdir, "stats_times.f64"), dtype="<f8")
    values = np.fromfile(os.path.join(workdir, "stats_values.f64"), dtype="<f8")
    series = pd.Series(values, index=to_timestamps(times))

    best = best_cpu = float("inf")
    for _ in range(args.repeat):
        t0 = time.perf_counter()
        c0 = time.process_time()
        ref = pandas_daily(series)
        best = min(best, time.perf_counter() - t0)
        best_cpu = min(best_cpu, time.process_time() - c0)
    ref = ref[ref["Points"] > 0]  # pandas lists empty days; the statistics skip them unless asked

    cpp = pd.read_csv(os.path.join(workdir, "stats_daily.csv"), float_precision="round_trip")
    cpp.index = to_timestamps(cpp["time"].to_numpy())

    ok = True
    if not cpp.index.equals(ref.index):
        print(f"period starts differ: {len(cpp)} C++ periods, {len(ref)} pandas days")
        ok = False
    else:
        for name in ["Max", "Min", "Mean", "Std. dev.", "Median", "Points"]:
            a = cpp[name].to_numpy(dtype=float)
            b = ref[name].to_numpy(dtype=float)
            scale = np.maximum(np.maximum(np.abs(a), np.abs(b)), 1e-300)
            rel = np.max(np.abs(a - b) / scale)
            status = "ok" if rel <= 1e-9 else "DIFFERS"
            print(f"{name:10s} max relative difference {rel:.3e} {status}")
            ok = ok and rel <= 1e-9

    ratio = best / cpp_seconds
    print(f"points={len(values)} days={len(ref)}")
    print(f"C++ (15 statistics per day): {cpp_seconds:.3f} s; pandas resample('1D') 6 statistics: {best:.3f} s")
    print(f"ratio pandas/C++ = {ratio:.2f} (required >= {args.min_ratio})")
    print(f"processor time: C++ {cpp_cpu:.3f} s, pandas {best_cpu:.3f} s, ratio {best_cpu / cpp_cpu:.2f}")
    if ratio < args.min_ratio:
        ok = False
    print("PASS" if ok else "FAIL")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
