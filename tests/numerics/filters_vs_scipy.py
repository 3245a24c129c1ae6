# Cross-check of the filter and moving-average kernels against scipy and pandas. Reads the cases the
# test program wrote (JSON), prints one line per failed check; exit 0 when all agree, 77 when scipy or
# pandas is missing (the test is skipped then), 1 otherwise.
import json
import sys

try:
    import numpy as np
    import pandas as pd
    from scipy import signal
except ImportError as e:
    print("skipped: %s" % e)
    sys.exit(77)

cases = json.load(open(sys.argv[1]))
failures = []


def close(name, ours, theirs, tol):
    ours, theirs = np.asarray(ours, float), np.asarray(theirs, float)
    if ours.shape != theirs.shape:
        failures.append("%s: shapes %s and %s" % (name, ours.shape, theirs.shape))
        return
    scale = max(np.max(np.abs(theirs)), 1e-300)
    err = np.max(np.abs(ours - theirs)) / scale if ours.size else 0.0
    if not err <= tol:
        failures.append("%s: relative error %.3g > %.3g" % (name, err, tol))


for c in cases:
    name, x = c["name"], np.asarray(c["x"], float)
    kind = c["kind"]
    if kind == "butter":
        wn = c["cutoff"] if c["btype"] != "bandpass" else [c["cutoff"], c["cutoff2"]]
        b, a = signal.butter(c["order"], wn, btype=c["btype"])
        close(name + " b", c["b"], b, 1e-12)
        close(name + " a", c["a"], a, 1e-12)
        close(name + " lfilter", c["y"], signal.lfilter(c["b"], c["a"], x), 1e-9)
    elif kind == "fir":
        close(name, c["y"], signal.lfilter(c["b"], [c["divisor"]], x), 1e-13)
    elif kind == "kaiser":
        taps = signal.firwin(5, c["cutoff"], window="boxcar", scale=False, fs=c["fs"],
                             pass_zero=c["pass_zero"])
        close(name + " taps", c["b"], taps, 1e-13)
    elif kind == "central":
        s = pd.Series(x)
        w = min(c["window"], 2 * len(x) - 1)
        for _ in range(c["repeat"]):
            s = s.rolling(w, center=True, min_periods=1).mean()
        close(name, c["y"], s.to_numpy(), 1e-12)
    elif kind == "trailing":
        s = pd.Series(x).rolling(c["window"], min_periods=1).mean()
        close(name, c["y"], s.to_numpy(), 1e-12)
    else:
        failures.append("unknown case kind " + kind)

for f in failures:
    print(f)
print("%d case(s), %d failure(s)" % (len(cases), len(failures)))
sys.exit(1 if failures else 0)
