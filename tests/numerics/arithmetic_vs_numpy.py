# Cross-check of the signal arithmetic kernels. Reads the cases tests/numerics/arithmetic_vs_numpy_test
# wrote (JSON: inputs and the program's results), recomputes them with numpy, pandas and scipy, prints
# one line per failed check; exit 0 when all agree, 77 when a library is missing (the test is skipped
# then), 1 otherwise. Times are days; the test's times are whole seconds, so the sameness rule (1e-8 day)
# reduces to equality here, checked on times rounded to whole milliseconds.
import json
import sys

try:
    import numpy as np
    import pandas as pd
    from scipy import signal, stats
except ImportError as e:
    print("skipped: %s" % e)
    sys.exit(77)

cases = json.load(open(sys.argv[1]))
failures = []


def ms(t):
    return np.round(np.asarray(t, float) * 86400000).astype(np.int64)


def close(name, ours, theirs, tol):
    ours = np.asarray([np.nan if v is None else v for v in np.atleast_1d(ours)], float)
    theirs = np.asarray(np.atleast_1d(theirs), float)
    if ours.shape != theirs.shape:
        failures.append("%s: shapes %s and %s" % (name, ours.shape, theirs.shape))
        return
    same_nan = np.isnan(ours) == np.isnan(theirs)
    if not same_nan.all():
        failures.append("%s: undefined values differ" % name)
        return
    ok = ~np.isnan(theirs)
    if ok.any():
        scale = max(np.max(np.abs(theirs[ok])), 1.0)
        err = np.max(np.abs(ours[ok] - theirs[ok])) / scale
        if not err <= tol:
            failures.append("%s: relative error %.3g > %.3g" % (name, err, tol))


for c in cases:
    name, kind = c["name"], c["kind"]
    if kind == "align":
        # Which points meet is decided on whole milliseconds; the arithmetic uses the day numbers as given.
        atd, btd = np.asarray(c["at"], float), np.asarray(c["bt"], float)
        at, bt, bv = ms(atd), ms(btd), np.asarray(c["bv"], float)
        # Last value: B's last point at or before t, B's first before its start.
        idx = np.searchsorted(bt, at, side="right") - 1
        close(name + " last", c["last"], bv[np.clip(idx, 0, None)], 0)
        # Interpolate: 0 outside B's span; linear between B's last point at or before t and the next
        # one (of repeated times the walk reads the last at t and the first after it).
        j = np.searchsorted(bt, at, side="right")
        expected = np.zeros(len(at))
        exact = (j > 0) & (bt[np.clip(j - 1, 0, None)] == at)
        expected[exact] = bv[j[exact] - 1]
        inside = (j > 0) & (j < len(bt)) & ~exact
        t0, t1 = btd[j[inside] - 1], btd[j[inside]]
        v0, v1 = bv[j[inside] - 1], bv[j[inside]]
        expected[inside] = v0 + (v1 - v0) / (t1 - t0) * (atd[inside] - t0)
        close(name + " interpolate", c["interp"], expected, 1e-12)
        if len(bt) > 1 and (np.diff(bt) > 0).all():
            close(name + " numpy.interp", c["interp"], np.interp(atd, btd, bv, left=0.0, right=0.0), 1e-12)
        # Match: a left merge on the time, 0 where B has none; of repeated B times the last.
        left = pd.DataFrame({"t": at})
        right = pd.DataFrame({"t": bt, "v": bv}).drop_duplicates("t", keep="last")
        merged = left.merge(right, on="t", how="left")["v"].fillna(0.0).to_numpy()
        close(name + " match", c["match"], merged, 0)
    elif kind == "correlate":
        a = pd.DataFrame({"t": ms(c["at"]), "a": c["av"]}).groupby("t", as_index=False).mean()
        b = pd.DataFrame({"t": ms(c["bt"]), "b": c["bv"]}).groupby("t", as_index=False).mean()
        m = a.merge(b, on="t", how="inner")
        x, y = m["a"].to_numpy(), m["b"].to_numpy()
        if c["pairs"] != len(x):
            failures.append("%s: %d pairs, pandas %d" % (name, c["pairs"], len(x)))
            continue
        close(name + " pairs x", c["x"], x, 1e-13)
        close(name + " pairs y", c["y"], y, 1e-13)
        close(name + " covariance", c["covariance"], np.cov(x, y, ddof=1)[0, 1], 1e-12)
        close(name + " pearson", c["pearson"], stats.pearsonr(x, y)[0], 1e-12)
        close(name + " spearman", c["spearman"], stats.spearmanr(x, y)[0], 1e-12)
        close(name + " kendall", c["kendall"], stats.kendalltau(x, y, variant="b")[0], 1e-12)
    elif kind == "derivative8":
        x, block = np.asarray(c["x"], float), c["block"]
        size = len(x) if block <= 0 else block
        expected = np.concatenate([signal.lfilter([2, 1, 0, -1, -2], [8], x[s:s + size])
                                   for s in range(0, len(x), size)])
        close(name, c["y"], expected, 1e-14)

for f in failures:
    print(f)
print("%d case(s), %d failure(s)" % (len(cases), len(failures)))
sys.exit(1 if failures else 0)
