#!/bin/sh
# Stands in for Rscript in tests: records its arguments (NUL-separated) and environment in
# $FAKE_RSCRIPT_LOG, then behaves as $FAKE_RSCRIPT_MODE says. Called as
#   fake_rscript.sh --vanilla SCRIPT CSV OUT.kml ELEVATION
log=${FAKE_RSCRIPT_LOG:-/dev/null}
if [ "$log" != /dev/null ]; then
  printf '%s\0' "$@" > "$log.args"
  env > "$log.env"
  cp "$3" "$log.csv" 2>/dev/null
  ls -ld "$(dirname "$3")" > "$log.folder" 2>/dev/null
  ls -l /proc/self/fd > "$log.fds" 2>/dev/null
fi
out=$4
kml() {
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2"><Document><name>track</name></Document></kml>\n' > "$out"
}
case "${FAKE_RSCRIPT_MODE:-ok}" in
  ok) kml ;;
  fail) echo "Loading GeoLight" >&2; echo "Error in usePackage(\"GeoLight\") : Package not found" >&2; exit 3 ;;
  noout) exit 0 ;;
  empty) : > "$out" ;;
  notxml) echo "this is not a track" > "$out" ;;
  notkml) echo "<html><body/></html>" > "$out" ;;
  flood) head -c 10485760 /dev/zero | tr '\0' 'o' & head -c 10485760 /dev/zero | tr '\0' 'e' >&2; wait; kml ;;
  stdin) cat > "$log.stdin"; kml ;;
  sleep) sleep 60 & echo $! > "$log.child"; wait ;;
  signal) kill -KILL $$ ;;
  *) echo "unknown mode" >&2; exit 99 ;;
esac
