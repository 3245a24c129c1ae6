#!/usr/bin/python3
"""bench_filters side by side with scipy.signal.lfilter and pandas rolling means.

Runs the C++ program (which generates the signal and filters it), reads the same doubles with
numpy.fromfile, filters them with scipy.signal.lfilter (the same coefficients, zero initial state) and
with pandas rolling(101, center=True, min_periods=1).mean() three times, checks that the results agree
(1e-9 and 1e-12 relative to the largest value) and prints the speed ratios (Python time / C++ time).

    /usr/bin/python3 bench/filters_vs_scipy.py --bench BUILD/bench/bench_filters [--points N]

Exit status 1 when the results disagree, the band pass is slower than lfilter, or the moving average is
less than --min-ma-ratio (default 5) times faster than pandas.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd
from scipy import signal


def best_of(repeat, f):
    best, result = None, None
    for _ in range(repeat):
        t0 = time.perf_counter()
        result = f()
        elapsed = time.perf_counter() - t0
        best = elapsed if best is None else min(best, elapsed)
    return best, result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--min-ma-ratio", type=float, default=5.0)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([a.bench, "--points", str(a.points), "--out", d, "--repeat", str(a.repeat)],
                             check=True, capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in out.split() if "=" in line)
        band_cpp, ma_cpp = float(values["band_seconds"]), float(values["ma_seconds"])
        x = np.fromfile(os.path.join(d, "filters_in.f64"))
        band = np.fromfile(os.path.join(d, "filters_band.f64"))
        ma = np.fromfile(os.path.join(d, "filters_ma.f64"))
        ba = np.fromfile(os.path.join(d, "filters_ba.f64"))
    b, aa = ba[: len(ba) // 2], ba[len(ba) // 2:]
    sb, sa = signal.butter(4, [0.1, 0.3], btype="bandpass")
    ok = True
    design = max(np.max(np.abs(b - sb)) / np.max(np.abs(sb)), np.max(np.abs(aa - sa)) / np.max(np.abs(sa)))
    band_py, ref_band = best_of(a.repeat, lambda: signal.lfilter(b, aa, x))

    def pandas_ma():
        s = pd.Series(x)
        for _ in range(3):
            s = s.rolling(101, center=True, min_periods=1).mean()
        return s.to_numpy()

    ma_py, ref_ma = best_of(a.repeat, pandas_ma)
    band_err = np.max(np.abs(band - ref_band)) / np.max(np.abs(ref_band))
    ma_err = np.max(np.abs(ma - ref_ma)) / np.max(np.abs(ref_ma))
    print("points: %d" % len(x))
    print("butterworth design vs scipy.signal.butter: relative %.3g" % design)
    print("band pass order 4: C++ %.3f s, lfilter %.3f s, ratio %.2f, relative difference %.3g"
          % (band_cpp, band_py, band_py / band_cpp, band_err))
    print("central MA W=101 R=3: C++ %.3f s, pandas %.3f s, ratio %.2f, relative difference %.3g"
          % (ma_cpp, ma_py, ma_py / ma_cpp, ma_err))
    if design > 1e-12 or band_err > 1e-9 or ma_err > 1e-12:
        print("results disagree")
        ok = False
    if band_py / band_cpp < 1:
        print("band pass slower than lfilter")
        ok = False
    if ma_py / ma_cpp < a.min_ma_ratio:
        print("moving average less than %.1f times faster than pandas" % a.min_ma_ratio)
        ok = False
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
