#!/usr/bin/env bash
# Installs the Debian packages Sorikai needs (when missing), then configures and builds.
# Usage: scripts/setup.sh [build-dir [cmake-option...]]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
shift $(($# ? 1 : 0))

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n libssl-dev libicu-dev libsm-dev libice-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-color-emoji
  xvfb xauth libxcb1-dev dbus-daemon
  clang-14 libclang-rt-14-dev
  desktop-file-utils appstream shared-mime-info libglib2.0-bin x11-utils file
  strace nodejs groff-base man-db
)

"$root/scripts/install_packages.sh" "${packages[@]}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build"
