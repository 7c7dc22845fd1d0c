#!/usr/bin/env bash
# Builds the Debian package the Debian way (debian/, dpkg-buildpackage: the Release build with
# Debian's hardening, every test run on the way) and leaves sorikai_VERSION_ARCH.deb in OUTDIR,
# with its debug symbols and the build's .buildinfo and .changes.
# Installs the build dependencies that are missing, as root or through sudo.
# Usage: scripts/package.sh OUTDIR   (DEB_BUILD_OPTIONS=nocheck skips the tests; parallel=N in
# DEB_BUILD_OPTIONS sets the jobs, every core by default)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)

"$root/scripts/install_packages.sh" dpkg-dev
if ! (cd "$root" && dpkg-checkbuilddeps); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "$root"
fi

# dpkg-buildpackage writes next to the source folder and leaves its work in it, so it builds a
# copy: the project's files without version control or any CMake build folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
src=$work/sorikai-$version
mkdir "$src"
tar -C "$root" --exclude-vcs --exclude-tag-all=CMakeCache.txt -cf - . | tar -C "$src" -xf -

jobs=-jauto
[[ " ${DEB_BUILD_OPTIONS:-} " == *" parallel="* ]] && jobs=
(cd "$src" && dpkg-buildpackage -us -uc -b $jobs)
mv "$work"/*.deb "$work"/*.buildinfo "$work"/*.changes "$out/"
echo "Made $out/sorikai_${version}_$(dpkg --print-architecture).deb"
