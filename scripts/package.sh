#!/usr/bin/env bash
# Builds the Debian package of the workbench and the CLI: build/wavesifter_<version>_<arch>.deb.
# Usage: scripts/package.sh [--lint]   (--lint also runs lintian on the package when it is installed)
# Install it with `sudo apt install ./build/wavesifter_*.deb`, remove it with `sudo apt remove wavesifter`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" release wavesifter wavesifter-cli wavesifter_install_docs
cd "$root/build"
rm -f wavesifter_*.deb
cpack -G DEB
package=$(ls wavesifter_*.deb)
echo "Package: $root/build/$package"
if [ "${1:-}" = "--lint" ] && command -v lintian >/dev/null; then
  lintian --info "$package"
fi
