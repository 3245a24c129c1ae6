#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench, on the bundled sample when no file is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release wavesifter wavesifter-cli
home=${WAVESIFTER_HOME:-$root/build/home}
mkdir -p "$home"
if [ $# -eq 0 ]; then
  # The sample project: made on the first start from a generated recording (deterministic, so every
  # machine gets the same bytes) together with its signal chart, opened as it is afterwards.
  project=$home/Projects/SFP/Sample/Sample.SFP
  if [ -f "$project" ]; then
    exec "$root/build/wavesifter" --home "$home" "$project"
  fi
  sample=$home/Sample.DAT
  [ -f "$sample" ] || "$root/build/wavesifter-cli" make-sample "$sample" --points 20000 --interval 60 \
      --channels temp,depth,salinity --seed 1
  exec "$root/build/wavesifter" --home "$home" --accept-defaults "$sample"
fi
exec "$root/build/wavesifter" --home "$home" "$@"
