#!/usr/bin/python3
"""bench_arithmetic side by side with numpy.

Runs the C++ program (which generates two signals and adds the second, aligned to the first one's
times), reads the same doubles with numpy.fromfile, computes the same sums with numpy.interp (0 outside
the second signal's span) and numpy.searchsorted (last value), checks that the results agree (1e-12
relative) and prints the speed ratios (numpy time / C++ time) and the C++ times of the other steps.

    /usr/bin/python3 bench/arithmetic_vs_numpy.py --bench BUILD/bench/bench_arithmetic [--points N]

Exit status 1 when the results disagree.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np


def best_of(repeat, f):
    best, result = None, None
    for _ in range(repeat):
        t0 = time.process_time()
        result = f()
        elapsed = time.process_time() - t0
        best = elapsed if best is None else min(best, elapsed)
    return best, result


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--repeat", type=int, default=3)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([a.bench, "--points", str(a.points), "--out", d, "--repeat", str(a.repeat)],
                             check=True, capture_output=True, text=True).stdout
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        at, av, bt, bv = (np.fromfile(os.path.join(d, "arith_%s.f64" % k)) for k in ("at", "av", "bt", "bv"))
        interp_cpp = np.fromfile(os.path.join(d, "arith_interp.f64"))
        last_cpp = np.fromfile(os.path.join(d, "arith_last.f64"))
    # Times are whole milliseconds (1.16e-8 day, above the sameness tolerance of 1e-8 day), so the same
    # time is the equal day number and numpy's comparisons decide as the program does.
    t_interp, ref_interp = best_of(a.repeat, lambda: av + np.interp(at, bt, bv, left=0.0, right=0.0))
    t_last, ref_last = best_of(
        a.repeat, lambda: av + bv[np.clip(np.searchsorted(bt, at, side="right") - 1, 0, None)])
    ok = True
    for name, ours, ref in (("interpolate", interp_cpp, ref_interp), ("last value", last_cpp, ref_last)):
        err = np.max(np.abs(ours - ref)) / np.max(np.abs(ref))
        print("%s: max relative difference %.3g" % (name, err))
        ok = ok and err <= 1e-12
    ci, cl = float(values["interp_seconds"]), float(values["last_seconds"])
    print("points=%d" % a.points)
    print("add interpolate: C++ %.4f s, numpy.interp %.4f s, ratio %.2f" % (ci, t_interp, t_interp / ci))
    print("add last value:  C++ %.4f s, numpy.searchsorted %.4f s, ratio %.2f" % (cl, t_last, t_last / cl))
    for k in ("match", "derivative8", "pearson", "spearman", "kendall", "correlate", "add_action"):
        print("%s: C++ %.4f s" % (k, float(values[k + "_seconds"])))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
