#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need; does nothing when all are there.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ ccache clang lld pkg-config
  qt6-base-dev qt6-svg-dev libqcustomplot-dev libsqlite3-dev libcurl4-openssl-dev libpugixml-dev
  libfftw3-dev libcli11-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils xvfb xauth python3-pandas python3-numpy python3-scipy
  dpkg-dev fakeroot lintian desktop-file-utils libxml2-utils shared-mime-info libglib2.0-bin)
# R runs the geolocation track (its test runs a small R script through the process runner).
PACKAGES+=(r-base-core)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
