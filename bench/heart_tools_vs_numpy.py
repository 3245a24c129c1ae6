#!/usr/bin/python3
"""bench_heart_tools side by side with vectorised numpy.

Runs the C++ program (which generates a heart recording in bursts and runs pulse detection, beats per
minute, burst overlay and re-timing), reads the same doubles with numpy.fromfile and does the same work
with numpy: a block threshold h = min(mean + (max - mean) * 0.7, max) with runs found by numpy.diff,
rates per block from the first and last marker (timed to the microsecond), bursts from numpy.diff of the sample numbers, and the
re-timed grid with numpy.interp in whole milliseconds. Checks that the results agree (markers exactly,
rates and re-timed values to 1e-12 relative) and prints the speed ratios (numpy time / C++ time).

    /usr/bin/python3 bench/heart_tools_vs_numpy.py --bench BUILD/bench/bench_heart_tools [--points N]

Exit status 1 when the results disagree or a tool takes more than --max-seconds (default 0.3) of
processor time.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import numpy as np


def best_of(repeat, f):
    """Best wall-clock and processor seconds of repeat runs, and the result."""
    best, cpu, result = None, None, None
    for _ in range(repeat):
        t0, c0 = time.perf_counter(), time.process_time()
        result = f()
        elapsed, used = time.perf_counter() - t0, time.process_time() - c0
        best = elapsed if best is None else min(best, elapsed)
        cpu = used if cpu is None else min(cpu, used)
    return (best, cpu), result


def pulses(x, block, p):
    b = x.reshape(-1, block)
    m = (b / block).sum(axis=1)
    top = b.max(axis=1)
    h = np.minimum(m + (top - m) * p, top)
    above = b >= h[:, None]
    pad = np.zeros((b.shape[0], block + 2), dtype=np.int8)
    pad[:, 1:-1] = above
    d = np.diff(pad, axis=1)
    starts = np.argwhere(d == 1)
    ends = np.argwhere(d == -1)
    out = np.zeros(x.size)
    out[starts[:, 0] * block + (starts[:, 1] + ends[:, 1]) // 2] = 1
    return out


def bpm(markers, times, block):
    on = markers.reshape(-1, block) > 0
    t = times.reshape(-1, block)
    count = on.sum(axis=1)
    first = on.argmax(axis=1)
    last = block - 1 - on[:, ::-1].argmax(axis=1)
    rows = np.arange(on.shape[0])
    with np.errstate(divide="ignore", invalid="ignore"):
        rate = (count - 1) * 60.0 / (np.round((t[rows, last] - t[rows, first]) * 86400e6) / 1e6)
    return np.where(count == 0, 0.0, np.where(count == 1, 60.0, rate))


def bursts(times, numbers):
    starts = np.concatenate(([0], np.flatnonzero(np.diff(numbers)) + 1))
    lengths = np.diff(np.concatenate((starts, [numbers.size])))
    retimed = times[0] + (times - np.repeat(times[starts], lengths))
    return starts.size, retimed


def resample(values, times, start, interval_ms):
    ms = np.rint(times * 86400000.0).astype(np.int64)
    grid = np.arange(ms[0], ms.max() + 1, interval_ms)
    return np.interp(grid, ms, values)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bench", required=True)
    ap.add_argument("--points", type=int, default=10_000_000)
    ap.add_argument("--block", type=int, default=1000)
    ap.add_argument("--repeat", type=int, default=3)
    ap.add_argument("--max-seconds", type=float, default=0.3)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as d:
        out = subprocess.run([a.bench, "--points", str(a.points), "--block", str(a.block), "--out", d,
                              "--repeat", str(a.repeat)], check=True, capture_output=True, text=True).stdout
        cpp = dict(line.split("=") for line in out.split() if "=" in line)
        load = lambda name: np.fromfile(os.path.join(d, name))
        x, times, numbers = load("heart_in.f64"), load("heart_times.f64"), load("heart_numbers.f64")
        markers, rates, resampled = load("heart_markers.f64"), load("heart_bpm.f64"), load("heart_resampled.f64")
    ok = True
    py = {}
    py["pulses"], ref_markers = best_of(a.repeat, lambda: pulses(x, a.block, 0.7))
    py["bpm"], ref_rates = best_of(a.repeat, lambda: bpm(markers, times, a.block))
    py["burst"], (count, _) = best_of(a.repeat, lambda: bursts(times, numbers))
    py["resample"], ref_resampled = best_of(a.repeat, lambda: resample(x, times, 0, 10))

    mismatched = int(np.count_nonzero(ref_markers != markers))
    print(f"pulse markers: {int(markers.sum())} pulses, {mismatched} point(s) differ from numpy")
    ok &= mismatched == 0
    rate_err = float(np.max(np.abs(ref_rates - rates) / np.maximum(np.abs(ref_rates), 1)))
    print(f"rates: {rates.size} blocks, largest relative difference {rate_err:.3g}")
    ok &= rate_err <= 1e-12
    print(f"bursts: {cpp['bursts']} (numpy {count})")
    ok &= int(cpp["bursts"]) == count
    same_size = ref_resampled.size == resampled.size
    res_err = float(np.max(np.abs(ref_resampled - resampled)) / np.max(np.abs(ref_resampled))) if same_size else 1.0
    print(f"re-timed: {resampled.size} points (numpy {ref_resampled.size}), largest relative difference {res_err:.3g}")
    ok &= same_size and res_err <= 1e-12
    # Processor time decides the limit: on a shared machine the wall clock mostly says how long a run waited.
    for tool in ("pulses", "bpm", "burst", "resample"):
        wall, cpu = float(cpp[f"{tool}_seconds"]), float(cpp[f"{tool}_cpu"])
        py_wall, py_cpu = py[tool]
        print(f"{tool}: C++ {wall:.4f} s wall / {cpu:.4f} s cpu, numpy {py_wall:.4f} s wall / {py_cpu:.4f} s cpu, "
              f"ratio numpy/C++ {py_wall / wall:.2f} wall, {py_cpu / max(cpu, 1e-9):.2f} cpu")
        ok &= cpu <= a.max_seconds
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
