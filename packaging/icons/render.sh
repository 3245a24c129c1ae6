#!/usr/bin/env bash
# Renders the application icon's PNG sizes from wavesifter.svg (needs rsvg-convert, Debian librsvg2-bin).
# The PNGs are kept in the source tree so that building needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" wavesifter.svg -o "wavesifter-$size.png"
done
