#!/usr/bin/env bash
# Text import of 1,000,000 lines x 3 channels against reading the same data as a logger DAT file: the
# sample recording's data lines (tab separated, decimal dots) are the text file, the recording itself
# the DAT file. Goal: the import within 2x of the DAT reader. Prints both times and the ratio.
# Usage: bench/text_import_vs_dat_read.sh [BUILD_DIR] [LINES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
lines=${2:-1000000}
cmake --build "$build" --target bench_text_import wavesifter-cli >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/wavesifter-cli" make-sample "$work/same.DAT" --points "$lines" --channels temp,depth,salinity --interval 1 \
    --seed 1 >/dev/null
grep -v '^#' "$work/same.DAT" >"$work/lines.txt"
ls -l "$work/same.DAT" "$work/lines.txt"
"$build/bench/bench_text_import" "$work/lines.txt" 3 "$work/same.DAT" 3
