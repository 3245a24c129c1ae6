#!/usr/bin/env bash
# Daily statistics as a user runs them, whole process against whole process: `wavesifter-cli stats
# CHART --period "1 Day" -o OUT.STA --csv OUT.csv` (reads the signal chart, computes the fifteen
# statistics per day, writes the statistics chart and the CSV) against a Python process that reads the
# same points as raw doubles with numpy, computes six statistics per day with pandas resample('1D')
# and writes them as CSV. bench_stats generates the recording and the chart. Prints the best wall and
# processor (user + system) seconds of each over REPEATS runs and their ratios, and checks that the
# CLI's CSV agrees with pandas to 1e-9 relative.
# Usage: bench/stats_cli_vs_pandas.sh [BUILD_DIR] [POINTS] [REPEATS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-5000000}
repeats=${3:-5}
cmake --build "$build" --target bench_stats wavesifter-cli >/dev/null
cli=$build/wavesifter-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/bench/bench_stats" --points "$points" --out "$work" --repeat 1 --chart "$work/stats.SDX" >/dev/null
cat "$work/stats.SDX" "$work/stats_times.f64" "$work/stats_values.f64" >/dev/null  # warm the page cache

cat >"$work/peer.py" <<'PYEOF'
import sys
import numpy as np
import pandas as pd
work = sys.argv[1]
times = np.fromfile(work + "/stats_times.f64", dtype="<f8")
values = np.fromfile(work + "/stats_values.f64", dtype="<f8")
# TDateTime counts days since 1899-12-30; 1970-01-01 is day 25569.
ms = np.rint((times - 25569) * 86_400_000).astype(np.int64)
series = pd.Series(values, index=pd.to_datetime(ms, unit="ms"))
r = series.resample("1D")
out = pd.DataFrame({"Max": r.max(), "Min": r.min(), "Mean": r.mean(), "Std. dev.": r.std(ddof=0),
                    "Median": r.median(), "Points": r.count()})
out[out["Points"] > 0].to_csv(work + "/pandas.csv", float_format="%.17g")
PYEOF

# REPEATS runs: the best wall seconds and the best processor (user + system) seconds.
best_of() {
  : >"$work/runs.txt"
  for _ in $(seq "$repeats"); do
    /usr/bin/time -f "%e %U %S" -o "$work/time.txt" "$@" >/dev/null 2>&1
    tail -1 "$work/time.txt" | awk '{print $1, $2 + $3}' >>"$work/runs.txt"
  done
  awk 'NR == 1 || $1 < w {w = $1} NR == 1 || $2 < c {c = $2} END {print w, c}' "$work/runs.txt"
}

ours=$(best_of "$cli" stats "$work/stats.SDX" --period "1 Day" -o "$work/out.STA" --csv "$work/out.csv")
peer=$(best_of /usr/bin/python3 "$work/peer.py" "$work")

/usr/bin/python3 - "$work" <<'PYEOF'
import sys
import numpy as np
import pandas as pd
work = sys.argv[1]
ours = pd.read_csv(work + "/out.csv", float_precision="round_trip")
peer = pd.read_csv(work + "/pandas.csv", float_precision="round_trip")
ok = len(ours) == len(peer)
if not ok:
    print(f"period counts differ: {len(ours)} CLI, {len(peer)} pandas")
else:
    for name in ["Max", "Min", "Mean", "Std. dev.", "Median", "Points"]:
        a, b = ours[name].to_numpy(float), peer[name].to_numpy(float)
        rel = np.max(np.abs(a - b) / np.maximum(np.maximum(np.abs(a), np.abs(b)), 1e-300))
        ok = ok and rel <= 1e-9
        print(f"{name:10s} max relative difference {rel:.3e} {'ok' if rel <= 1e-9 else 'DIFFERS'}")
print("results agree" if ok else "RESULTS DIFFER")
PYEOF

read -r ow oc <<<"$ours"
read -r pw pc <<<"$peer"
echo "points=$points repeats=$repeats (best of each)"
echo "wavesifter-cli stats: wall $ow s, processor $oc s"
echo "python + pandas:      wall $pw s, processor $pc s"
/usr/bin/python3 -c "print('ratio pandas/ours: wall %.2f, processor time %.2f' % ($pw / $ow, $pc / $oc))"
