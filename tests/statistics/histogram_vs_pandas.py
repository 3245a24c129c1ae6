#!/usr/bin/python3
"""Cross-check of `wavesifter-cli histogram` against pandas and scipy on a generated logger file.

Counts: pandas.cut(v, edges, right=True, include_lowest=True), which puts a value on an inner edge in
the lower bin as the histogram does (numpy.histogram would put it in the upper one); the equal-width
edges are built by the same repeated addition. Statistics: numpy/scipy with ddof=0 and
skew/kurtosis(bias=False). Exits 77 (skipped) when pandas or scipy is missing.
Usage: histogram_vs_pandas.py CLI WORKDIR
"""
import json
import os
import subprocess
import sys

try:
    import numpy as np
    import pandas as pd
    from scipy import stats
except ImportError:
    print("pandas/scipy missing: skipped")
    sys.exit(77)

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
dat = os.path.join(work, "h.DAT")

# A depth recording: values at two decimals, so many of them sit exactly on typed bin edges.
rng = np.random.default_rng(7)
n = 20000
values = np.round(np.concatenate([rng.normal(12.0, 3.0, n // 2), rng.gamma(2.0, 2.0, n - n // 2)]), 2)
times = pd.Timestamp("2009-06-01 12:00:00") + pd.to_timedelta(np.arange(n) * 10, unit="s")
with open(dat, "w", encoding="cp1252", newline="\r\n") as f:
    f.write("#0\tDate:\t01.06.2009\n#1\tRecorder:\tDEPTHLOG S7\n#2\tFile type:\t1\n#3\tColumns:\t3\n"
            "#4\tChannels:\t1\n#5\tField Separation:\t0\n#6\tDecimal point:\t1\n#7\tDate def.:\t0\t0\n"
            "#8\tTime def.:\t0\n#98\tDescription:\tcross-check\n#99\tMeter\tDepth(m)\tDepth(m)\t2\t1\n")
    for i in range(n):
        f.write(f"{i + 1}\t{times[i].strftime('%d.%m.%Y %H:%M:%S')}\t{values[i]:.2f}\n")

failures = []


def check(label, got, want, rel=1e-9, abs_=1e-12):
    if not np.isclose(got, want, rtol=rel, atol=abs_):
        failures.append(f"{label}: got {got!r}, want {want!r}")


def run(*args):
    out = subprocess.run([cli, "histogram", dat, "--signal", "0", "--json", *args], capture_output=True, text=True)
    if out.returncode != 0:
        failures.append(f"{args}: exit {out.returncode}: {out.stderr}")
        return None
    return json.loads(out.stdout)


def compare(label, got, v, edges):
    counts = pd.cut(pd.Series(v), edges, right=True, include_lowest=True).value_counts(sort=False).to_numpy()
    mine = [b["count"] for b in got["bins"]]
    if list(counts) != mine:
        failures.append(f"{label}: counts {mine} != pandas {list(counts)}")
    inside = int(counts.sum())
    if got["notCounted"] != len(v) - inside:
        failures.append(f"{label}: notCounted {got['notCounted']} != {len(v) - inside}")
    s = got["statistics"]
    check(label + " max", s["max"], v.max())
    check(label + " min", s["min"], v.min())
    check(label + " mean", s["mean"], v.mean())
    check(label + " total", s["total"], v.sum())
    check(label + " median", s["median"], np.median(v))
    check(label + " variance", s["variance"], v.var(ddof=0))
    check(label + " stdDev", s["stdDev"], v.std(ddof=0))
    check(label + " skewness", s["skewness"], stats.skew(v, bias=False), rel=1e-8)
    check(label + " kurtosis", s["kurtosis"], stats.kurtosis(v, bias=False), rel=1e-8)
    if s["points"] != len(v):
        failures.append(f"{label}: points {s['points']} != {len(v)}")


def equal_width_edges(v, count):
    lo, hi = float(v.min()), float(v.max())
    width = (hi - lo) / count
    edges = [lo]
    for _ in range(count - 1):
        edges.append(edges[-1] + width)  # the same repeated addition
    edges.append(hi)
    return edges


for count in (1, 5, 7, 37, 100):
    got = run("--bins", str(count))
    if got:
        compare(f"{count} bins", got, values, equal_width_edges(values, count))

# Typed edges at values the data hold: inner-edge values must go to the lower bin.
typed = [2.0, 5.5, 10.0, 12.25, 15.0, 20.0]
got = run(*[f"--bin={a}:{b}" for a, b in zip(typed, typed[1:])])
if got:
    compare("typed bins", got, values, typed)

# A window: every point with from <= time <= to.
lo_t, hi_t = times[1234], times[15000]
window = values[(times >= lo_t) & (times <= hi_t)]
got = run("--from", lo_t.strftime("%Y-%m-%dT%H:%M:%S"), "--to", hi_t.strftime("%Y-%m-%dT%H:%M:%S"), "--bins", "9")
if got:
    compare("window", got, window, equal_width_edges(window, 9))

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("histogram counts and statistics agree with pandas and scipy")
