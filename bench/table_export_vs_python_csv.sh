#!/usr/bin/env bash
# Exports the table of a 10,000,000-point chart (one channel, a point a second) with our table export,
# then writes the same rows with Python's csv.writer(delimiter=',', quoting=QUOTE_ALL,
# lineterminator='\r\n'): the rows are read back from our file in blocks and only the writing is
# timed. The two files must be the same bytes. Prints both times and the ratio.
# Usage: bench/table_export_vs_python_csv.sh [BUILD_DIR] [POINTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-10000000}
cmake --build "$build" --target bench_table_export wavesifter-cli >/dev/null
bin=$build/bench/bench_table_export
cli=$build/wavesifter-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chart=$work/bench.DAT

"$cli" make-sample "$chart" --points "$points" --channels temp --interval 1 --seed 1 >/dev/null
ours=$("$bin" "$chart" "$work/ours.csv")
echo "$ours"
ours_s=$(echo "$ours" | awk '/export_seconds/ {print $2}')

python_s=$(/usr/bin/python3 - "$work/ours.csv" "$work/python.csv" <<'PY'
import csv, itertools, sys, time
source, target = sys.argv[1], sys.argv[2]
spent = 0.0
with open(source, encoding="cp1252", newline="") as f, open(target, "w", encoding="cp1252", newline="") as out:
    writer = csv.writer(out, delimiter=",", quoting=csv.QUOTE_ALL, lineterminator="\r\n")
    reader = csv.reader(f, delimiter=",")
    while True:
        block = list(itertools.islice(reader, 1000000))
        if not block:
            break
        t0 = time.perf_counter()
        writer.writerows(block)
        out.flush()
        spent += time.perf_counter() - t0
print(f"{spent:.6f}", end="")
PY
)
if cmp -s "$work/ours.csv" "$work/python.csv"; then echo "files: same bytes"; else echo "files: DIFFER"; exit 1; fi
printf "ours   %.3f s\n" "$ours_s"
printf "python %.3f s (csv.writer)\n" "$python_s"
printf "ratio python/ours %.2f\n" "$(echo "$python_s / $ours_s" | bc -l)"
