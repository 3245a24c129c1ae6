#!/usr/bin/env bash
# Loads and saves a 10,000,000-point SDX and compares with cat and cp of the same file (page cache warm);
# also `wavesifter-cli info --json` on it against cat, both as whole processes.
# Every figure is the minimum and the median of REPEATS runs (default 9), wall clock and processor time.
# Usage: [REPEATS=N] bench/sdx_io_vs_cat.sh [BUILD_DIR] [POINTS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
points=${2:-10000000}
repeats=${REPEATS:-9}
cmake --build "$build" --target bench_sdx_io wavesifter-cli >/dev/null
bin=$build/bench/bench_sdx_io
cli=$build/wavesifter-cli
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
file=$work/bench.SDX
mkdir -p "$work/home"

"$bin" make "$file" "$points"
ls -l "$file"
cat "$file" >/dev/null  # warm the page cache

# "MIN MEDIAN CPU_MIN CPU_MEDIAN" in seconds from a bench_sdx_io line "NAME_seconds MIN median MEDIAN cpu ..."
figures() { awk '/_seconds/ {print $2, $4, $6, $8}'; }
read -r cat_s cat_m cat_c cat_cm < <("$bin" run "$repeats" cat "$file" | figures)
read -r cp_s cp_m cp_c cp_cm < <("$bin" run "$repeats" cp "$file" "$work/copy.SDX" | figures)
read -r load_s load_m load_c load_cm < <("$bin" load "$file" "$repeats" | figures)
read -r info_s info_m info_c info_cm < <("$bin" info "$file" "$repeats" | figures)
read -r cli_s cli_m cli_c cli_cm < <("$bin" run "$repeats" "$cli" info --json --home "$work/home" "$file" | figures)
read -r save_s save_m save_c save_cm < <("$bin" save "$file" "$work/saved.SDX" "$repeats" | figures)
cmp "$file" "$work/saved.SDX" && echo "saved file is identical to the original"

ratio() { echo "$1 / $2" | bc -l; }
row() {  # name, min, median, cpu min, cpu median, then the same four of the peer
    printf "%-38s %8.4f %8.4f   %8.4f %8.4f" "$1" "$2" "$3" "$4" "$5"
    if [ $# -gt 5 ]; then
        printf "   %5.2f %5.2f   %5.2f %5.2f" "$(ratio "$2" "$6")" "$(ratio "$3" "$7")" "$(ratio "$4" "$8")" "$(ratio "$5" "$9")"
    fi
    printf "\n"
}
echo "$points points, $repeats runs each; seconds; ratio = this / peer (on a busy machine the processor time says more)"
printf "%-38s %8s %8s   %8s %8s   %5s %5s   %5s %5s\n" "" "wall min" "median" "cpu min" "median" \
    "wall" "(med)" "cpu" "(med)"
cat_all=("$cat_s" "$cat_m" "$cat_c" "$cat_cm")
row "cat (process)" "${cat_all[@]}"
row "load, full (in process)" "$load_s" "$load_m" "$load_c" "$load_cm" "${cat_all[@]}"
row "info object (in process)" "$info_s" "$info_m" "$info_c" "$info_cm" "${cat_all[@]}"
row "wavesifter-cli info --json (process)" "$cli_s" "$cli_m" "$cli_c" "$cli_cm" "${cat_all[@]}"
row "cp (process)" "$cp_s" "$cp_m" "$cp_c" "$cp_cm"
row "save (in process)" "$save_s" "$save_m" "$save_c" "$save_cm" "$cp_s" "$cp_m" "$cp_c" "$cp_cm"
