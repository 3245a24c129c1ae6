#!/usr/bin/env bash
# Installs what is missing, builds, and starts the workbench, on the bundled sample when no file is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release wavesifter wavesifter-cli
home=${WAVESIFTER_HOME:-$root/build/home}
mkdir -p "$home"
if [ $# -eq 0 ]; then
  sample=$root/samples/Sample.DAT
  exec "$root/build/wavesifter" --home "$home" "$sample"
fi
exec "$root/build/wavesifter" --home "$home" "$@"
