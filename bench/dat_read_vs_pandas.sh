#!/usr/bin/env bash
# Reads a 1,000,000-line, 3-channel DAT file (date and time in one column) with our reader and with
# pandas.read_csv (date-time column parsed with an explicit format), on the same file in one run, and
# against the limit the hardware sets: `wc -l` over the same bytes (page cache warm). "ours" uses
# every core; "ours, one thread" reads line by line.
# Usage: bench/dat_read_vs_pandas.sh [BUILD_DIR] [LINES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${2:-1000000}
repeats=3
cmake --build "$build" --target bench_dat_read wavesifter-cli >/dev/null
bin=$build/bench/bench_dat_read
cli=$build/wavesifter-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.DAT

t0=$(date +%s.%N)
"$cli" make-sample "$file" --points "$lines" --channels temp,depth,salinity --interval 1 --seed 1 --missing 0.01
t1=$(date +%s.%N)
printf "make-sample %.3f s\n" "$(echo "$t1 - $t0" | bc -l)"
ls -l "$file"
cat "$file" >/dev/null  # warm the page cache
header_lines=$(grep -c '^#' "$file")

ours=$("$bin" "$file" "$repeats")
echo "$ours"
ours_s=$(echo "$ours" | awk '/read_seconds/ {print $2}')
one=$("$bin" "$file" "$repeats" 1)
one_s=$(echo "$one" | awk '/read_seconds/ {print $2}')
one_cpu=$(echo "$one" | awk '/read_cpu_seconds/ {print $2}')
wc_s=999999
for _ in $(seq "$repeats"); do
  t0=$(date +%s.%N); wc -l "$file" >/dev/null; t1=$(date +%s.%N)
  d=$(echo "$t1 - $t0" | bc -l)
  if (( $(echo "$d < $wc_s" | bc -l) )); then wc_s=$d; fi
done

pandas_s=$(/usr/bin/python3 - "$file" "$header_lines" "$repeats" <<'PY'
import sys, time
import pandas as pd
path, skip, repeats = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
best = best_cpu = 1e9
for _ in range(repeats):
    t0 = time.perf_counter()
    c0 = time.process_time()
    df = pd.read_csv(path, sep="\t", skiprows=skip, header=None, names=["n", "t", "a", "b", "c"],
                     na_values=["___"], encoding="cp1252")
    df["t"] = pd.to_datetime(df["t"], format="%d.%m.%Y %H:%M:%S")
    best = min(best, time.perf_counter() - t0)
    best_cpu = min(best_cpu, time.process_time() - c0)
points = int(df[["a", "b", "c"]].count().sum())
print(f"{best:.6f} {points} {best_cpu:.6f}", end="")
PY
)
read -r pandas_time pandas_points pandas_cpu <<<"$pandas_s"
printf "ours   %.4f s (one thread %.4f s)\n" "$ours_s" "$one_s"
printf "wc -l  %.4f s, ratio ours/wc %.2f\n" "$wc_s" "$(echo "$ours_s / $wc_s" | bc -l)"
printf "pandas %.4f s (%s points)\n" "$pandas_time" "$pandas_points"
printf "ratio pandas/ours %.2f\n" "$(echo "$pandas_time / $ours_s" | bc -l)"
# On a shared machine the wall clock mostly measures waiting; one thread's processor time does not.
printf "processor time: ours one thread %.4f s, pandas %.4f s, ratio %.2f\n" "$one_cpu" "$pandas_cpu" \
  "$(echo "$pandas_cpu / $one_cpu" | bc -l)"
