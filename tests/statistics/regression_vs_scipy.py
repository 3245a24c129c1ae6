#!/usr/bin/python3
"""Cross-check of `wavesifter-cli regression` and `curve-fit` against scipy and numpy on a generated
two-channel logger file (one sample a minute over three days, daily periods).

Regression of B on A (and A on B): linear vs scipy.stats.linregress (1e-9 relative), power vs
linregress(ln x, ln y), exponential vs linregress(x, log10 y), quadratic vs numpy.polyfit(x, y, 2)
(fitted values within 1e-8). Curve fit: the same models of the value against elapsed days + 1. R's
lm gives a second opinion on the quadratic when Rscript is installed. Exits 77 (skipped) without scipy.
Usage: regression_vs_scipy.py CLI WORKDIR
"""
import json
import os
import shutil
import subprocess
import sys

try:
    import numpy as np
    from scipy import stats
except ImportError:
    print("numpy/scipy missing: skipped")
    sys.exit(77)

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)
dat = os.path.join(work, "ab.DAT")
for name in os.listdir(work):
    if name.startswith("R") and name.endswith(".txt"):
        os.remove(os.path.join(work, name))

rng = np.random.default_rng(11)
n = 3 * 1440
minutes = np.arange(n)
a = np.round(15 + 4 * np.sin(2 * np.pi * minutes / 1440) + rng.normal(0, 0.5, n), 6)
b = np.round(2 + 0.3 * a + 0.02 * a * a + rng.normal(0, 0.2, n), 6)
with open(dat, "w", encoding="cp1252", newline="\r\n") as f:
    f.write("#0\tDate:\t01.06.2009\n#1\tRecorder:\tCROSSCHECK\n#2\tFile type:\t1\n#3\tColumns:\t4\n"
            "#4\tChannels:\t2\n#5\tField Separation:\t0\n#6\tDecimal point:\t1\n#7\tDate def.:\t0\t0\n"
            "#8\tTime def.:\t0\n#99\tTemperature\tTemp(°C)\tTemp(°C)\t6\t1\n#99\tMeter\tDepth(m)\tDepth(m)\t6\t1\n")
    for i in range(n):
        d, rest = divmod(int(minutes[i]), 1440)
        f.write(f"{i + 1}\t{1 + d:02d}.06.2009 {rest // 60:02d}:{rest % 60:02d}:00\t{a[i]:.6f}\t{b[i]:.6f}\n")

failures = []


def close(label, got, want, rel):
    if got is None or not np.isclose(got, want, rtol=rel, atol=0):
        failures.append(f"{label}: got {got!r}, want {want!r}")


def cli_json(*args):
    out = subprocess.run([cli, *args, "--json"], capture_output=True, text=True)
    if out.returncode != 0:
        failures.append(f"{args}: exit {out.returncode}: {out.stderr}")
        return None
    return json.loads(out.stdout)


def check_models(label, got, x, y):
    lin = stats.linregress(x, y)
    close(label + " linear slope", got["linear"]["slope"], lin.slope, 1e-9)
    close(label + " linear intercept", got["linear"]["intercept"], lin.intercept, 1e-9)
    close(label + " linear r2", got["linear"]["r2"], lin.rvalue ** 2, 1e-9)
    pw = stats.linregress(np.log(x), np.log(y))
    close(label + " power slope", got["power"]["slope"], pw.slope, 1e-9)
    close(label + " power intercept", got["power"]["intercept"], pw.intercept, 1e-9)
    close(label + " power r2", got["power"]["r2"], pw.rvalue ** 2, 1e-9)
    ex = stats.linregress(x, np.log10(y))
    close(label + " exponential slope", got["exponential"]["slope"], ex.slope, 1e-9)
    close(label + " exponential intercept", got["exponential"]["intercept"], ex.intercept, 1e-9)
    close(label + " exponential r2", got["exponential"]["r2"], ex.rvalue ** 2, 1e-9)
    q = got["quadratic"]
    want = np.polyval(np.polyfit(x, y, 2), x)
    mine = q["c"] + q["b"] * x + q["a"] * x * x
    worst = np.max(np.abs(mine - want) / np.abs(want))
    if worst > 1e-8:
        failures.append(f"{label} quadratic fitted values: worst relative difference {worst:.2e}")
    resid = y - want
    close(label + " quadratic r2", q["r2"], 1 - np.sum(resid ** 2) / np.sum((y - y.mean()) ** 2), 1e-8)
    return q


days = [slice(d * 1440, (d + 1) * 1440) for d in range(3)]
reg = cli_json("regression", dat, dat, "--signal-a", "0", "--signal-b", "1", "--period", "1 Day",
               "-o", os.path.join(work, "ab.REA"))
if reg is not None:
    if len(reg["periods"]) != 3:
        failures.append(f"regression: {len(reg['periods'])} periods, want 3")
    for k, s in enumerate(days):
        if reg["periods"][k]["points"] != 1440:
            failures.append(f"day {k}: {reg['periods'][k]['points']} points")
        check_models(f"B on A day {k}", reg["periods"][k], a[s], b[s])
        check_models(f"A on B day {k}", reg["inverse"][k], b[s], a[s])
    if not os.path.exists(os.path.join(work, "R1.txt")):
        failures.append("R1.txt was not written")

fit = cli_json("curve-fit", dat, "--signal", "1", "--period", "1 Day", "-o", os.path.join(work, "b.FIT"))
if fit is not None:
    for k, s in enumerate(days):
        x = minutes[s] / 1440.0 - minutes[s][0] / 1440.0 + 1
        q = check_models(f"curve fit day {k}", fit["periods"][k], x, b[s])
        close(f"curve fit day {k} mean", fit["periods"][k]["mean"], b[s].mean(), 1e-12)

rscript = shutil.which("Rscript")
if rscript and reg is not None:
    # R's lm on day 0, B on A and A²: a second opinion on the quadratic coefficients.
    csv = os.path.join(work, "day0.csv")
    np.savetxt(csv, np.column_stack([a[days[0]], b[days[0]]]), delimiter=",", header="a,b", comments="", fmt="%.6f")
    out = subprocess.run([rscript, "-e", f"d<-read.csv('{csv}');m<-lm(b~a+I(a^2),data=d);cat(sprintf('%.17g',coef(m)),sep='\\n')"],
                         capture_output=True, text=True)
    if out.returncode == 0:
        c0, c1, c2 = (float(v) for v in out.stdout.split())
        q = reg["periods"][0]["quadratic"]
        close("R lm c0", q["c"], c0, 1e-7)
        close("R lm c1", q["b"], c1, 1e-7)
        close("R lm c2", q["a"], c2, 1e-7)
    else:
        failures.append("Rscript failed: " + out.stderr)

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("regression and curve fit agree with scipy/numpy" + (" and R" if rscript else ""))
