#!/usr/bin/env bash
# Runs the same command sequence with two builds of wavesifter-cli and compares everything they give:
# exit codes, standard output and error, and every file written. For refactors that must not change
# what the tool does. Chart and project files hold the time of writing, so the clock is fixed with
# faketime (Debian package faketime).
# Usage: scripts/compare_cli_outputs.sh OLD_CLI NEW_CLI [--large]
#   --large adds a 500,000-point recording run through the analyses.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
old=$(realpath "$1"); new=$(realpath "$2"); large=${3:-}
command -v faketime >/dev/null || { echo "faketime is missing (apt-get install faketime)" >&2; exit 2; }
TD=$root/tests/data
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every run happens in the same folder, since paths show up in output and in project files.
sequence() {
  set +e  # failing commands are part of the sequence
  local CLI=$1 n=0
  rm -rf "$work/run"; mkdir -p "$work/run/w"; cd "$work/run/w"
  run() {
    local rc=0
    n=$((n+1))
    faketime -f "2024-01-02 03:04:05" "$CLI" "$@" > "../$n.out" 2> "../$n.err" || rc=$?
    echo "$rc :: $*" > "../$n.rc"
  }
  run make-sample s.DAT --points 3000 --channels temp,depth,salinity --seed 7
  run make-sample m.DAT --points 500 --channels temp,depth --missing 0.05 --seed 3
  run info s.DAT; run info s.DAT --json; run info s.DAT --json --summary
  run new-project s.DAT --name Demo --description 'A trip' --home home
  run new-project s.DAT --name Demo --home home
  run new-project s.DAT --name Demo --overwrite --home home
  run new-project nothing.DAT --home home
  run info home/Projects/SFP/Demo/Demo.SFP --json
  run signal s.DAT -o s.SDX; run signal s.DAT --signal 1 -o d.SDX; run signal s.DAT --signal 7 -o x.SDX
  run signal home/Projects/SFP/Demo/Demo.SFP; run signal home/Projects/SFP/Demo/Demo.SFP -o Chosen.SDX
  run info home/Projects/SFP/Demo/Demo.SFP --json
  run info s.SDX --json; run info s.SDX
  run extract s.SDX --signal 0 --from 2021-03-14T12:00 --to 2021-03-15T06:00:00.000 -o w0.SDX
  run extract s.SDX --signal 0 --from 2009-06-01T13:00 --to 2009-06-01T15:30:00.000 -o w.SDX
  run extract s.SDX --signal 0 -o all.SDX
  run stats s.SDX --signal 0 --period '1 Day' -o st.STA --csv st.csv
  run stats s.SDX --signal 0 --period '6 Hours' --time-weighted --interpolate --show-empty -o st6.STA --csv st6.csv
  run stats d.SDX --signal 0 --period '100 Points' -o stp.STA
  run stats s.SDX --signal 0 --period 'Week Sunday' -o stw.STA
  run info st.STA --json
  run events d.SDX --signal 0 --levels 0:3,3:10,10:100 -o a.ESX
  run events s.DAT --signal 1 --slope --levels 0:3,3:10 --min-amplitude 2 -o sl.ESX
  run events s.DAT --signal 1 --levels 0:5,5:10 --save-template Warm --template-description two --home home -o t1.ESX
  run events s.DAT --signal 1 --template Warm --home home -o t2.ESX
  run events s.DAT --signal 1 --template Nope --home home -o t3.ESX
  run events d.SDX --levels 13:0 -o bad.ESX
  run info a.ESX --json
  run export-events a.ESX --csv a.csv
  run export-events a.ESX --csv b.csv --decimal-separator ,
  run export-events sl.ESX --theme sl.ERG
  run multi-event a.ESX sl.ESX -o m.MEX
  run multi-event a.ESX -o one.MEX
  run info m.MEX --json
  run event-edit a.ESX --new-type Dive,Depth,clRed --add 'Dive,2021-03-14T12:02:00,@5' -o e.ESX
  run event-edit a.ESX --remove 1 --remove 99 -o e2.ESX
  run event-edit a.ESX --new-type Dive,Depth,clRed --add 'Dive,2009-06-01T12:02:00,2009-06-01T12:09:00' --remove 3 -o e3.ESX
  run event-edit e3.ESX --rename-type Dive,Plunge -o e4.ESX
  run info e3.ESX --json
  run extract a.ESX --signal 1 --insert max -o ev.SDX
  run extract a.ESX --signal 1 --on-off -o evo.SDX
  run patterns a.ESX -o p.PSX --report
  run patterns a.ESX --min-length 3 --max-length 3 --per-page 1 --page 2 --json -o p2.PSX
  run patterns a.ESX --limit 0 -o p0.PSX
  run pattern-op p.PSX --union --types 3,4 --name All --combine-adjacent --json -o u.PSX
  run pattern-op p.PSX --union --types 1,2 --name All --combine-adjacent --json -o u2.PSX
  run pattern-op p.PSX --filter --types 1 --duration 0 10 -o f.PSX
  run info p.PSX --json
  run template-search s.SDX --signal 0 --from 101 --to 150 --correlation --threshold 90 --json -o ts.PSX
  run template-search s.SDX --signal 0 --from 101 --to 150 --envelope 20 --threshold 95 --name Env --json -o te.PSX
  run template-search s.SDX --signal 0 --from 150 --to 101 --correlation -o bad.PSX
  run info ts.PSX --json
  for f in $TD/dat/*.dat $TD/container/* $TD/xml/* $TD/project/*; do [ -f "$f" ] && run info "$f" --json; done
  run info $TD/dat; run bogus-command; run events
  if [ "$large" = --large ]; then
    run make-sample big.DAT --points 500000 --channels temp,depth,salinity --seed 11
    run signal big.DAT --signal 1 -o d.SDX
    run signal big.DAT -o t.SDX
    run stats t.SDX --signal 0 --period '1 Hours' --time-weighted -o h.STA --csv h.csv
    run stats d.SDX --signal 0 --period '1000 Points' -o p.STA --csv p.csv
    run events d.SDX --signal 0 --levels 0:3,3:20,20:100 -o e.ESX
    run events d.SDX --signal 0 --slope --levels 0:3,3:20 --min-amplitude 2 -o s.ESX
    run multi-event e.ESX s.ESX -o m.MEX
    run export-events e.ESX --csv e.csv
    run patterns e.ESX -o pp.PSX --report
    run template-search d.SDX --signal 0 --from 1001 --to 1200 --correlation --threshold 90 -o ts.PSX
    run extract e.ESX --signal 1 --insert max -o x.SDX
  fi
  cd "$root"
  set -e
}

sequence "$old"; mv "$work/run" "$work/old"
sequence "$new"; mv "$work/run" "$work/new"
runs=$(ls "$work/old"/*.rc | wc -l); files=$(find "$work/old/w" -type f | wc -l)
if diff -r "$work/old" "$work/new"; then
  echo "identical: $runs runs, $files files written"
else
  echo "the two builds differ (above)" >&2; exit 1
fi
