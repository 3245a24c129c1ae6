#!/usr/bin/python3
"""Cross-check of `wavesifter-cli event-stats` (amplitude mode) against a pandas groupby of the
occurrences on the period holding their start: per hour the count, sum, max, min and mean of the
amplitudes, and all zeros for hours without occurrences. Exits 77 (skipped) without pandas.
Usage: event_stats_vs_pandas.py CLI WORKDIR
"""
import io
import os
import subprocess
import sys

try:
    import numpy as np
    import pandas as pd
except ImportError:
    print("pandas missing: skipped")
    sys.exit(77)

cli, work = sys.argv[1], sys.argv[2]
os.makedirs(work, exist_ok=True)


def run(*args):
    r = subprocess.run([cli, *args], capture_output=True, text=True)
    if r.returncode != 0:
        print(args, r.stderr)
        sys.exit(1)


dat, esx = os.path.join(work, "e.DAT"), os.path.join(work, "e.ESX")
run("make-sample", "--points", "20000", "--interval", "30", dat)
run("events", dat, "--signal", "1", "--slope", "--min-amplitude", "0.5", "-o", esx)
listing = os.path.join(work, "events.csv")
run("export-events", esx, "--csv", listing)
text = open(listing, encoding="cp1252").read()
types = pd.read_csv(io.StringIO(text.split("\n\n")[0]))
events = pd.read_csv(io.StringIO(text.split("\n\n")[1]))
# Midnight is written as the date alone.
events["Start"] = pd.to_datetime(events["Start"], dayfirst=True)

failures = []
for _, t in types.iterrows():
    name, ident = t["Name"], t["Identifier"]
    mine = os.path.join(work, f"{ident}.csv")
    run("event-stats", esx, "--type", name, "--period", "1 Hour", "-o", os.path.join(work, f"{ident}.STE"), "--csv", mine)
    got = pd.read_csv(mine, parse_dates=["Period start"]).set_index("Period start")
    of_type = events[events["Type"] == ident].copy()
    of_type["Period"] = of_type["Start"].dt.floor("h")
    want = of_type.groupby("Period")["Amplitude"].agg(["count", "sum", "max", "min", "mean"])
    want = want.reindex(got.index, fill_value=0)
    for mine_col, col in [("Occurrences", "count"), ("Total", "sum"), ("Max", "max"), ("Min", "min"), ("Mean", "mean")]:
        if not np.allclose(got[mine_col].to_numpy(), want[col].to_numpy(), rtol=1e-9, atol=1e-9):
            bad = np.flatnonzero(~np.isclose(got[mine_col].to_numpy(), want[col].to_numpy(), rtol=1e-9, atol=1e-9))
            failures.append(f"{name} {mine_col}: {len(bad)} period(s) differ, first {got.index[bad[0]]}: "
                            f"{got[mine_col].iloc[bad[0]]} != {want[col].iloc[bad[0]]}")
    if int(got["Occurrences"].sum()) != len(of_type):
        failures.append(f"{name}: {int(got['Occurrences'].sum())} occurrences counted, {len(of_type)} exist")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("event statistics agree with the pandas groupby")
