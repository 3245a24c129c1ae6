#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the include floors, core and GUI tests, the core
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and short fuzzing runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

# An include that points up the floors fails the run before anything is built.
python3 "$root/scripts/check_floors.py" "$root"

"$root/scripts/build.sh" release
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

"$root/scripts/build.sh" asan
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j "$jobs" -L core)

if [ -x "$root/scripts/fuzz.sh" ]; then
  "$root/scripts/fuzz.sh"
fi
