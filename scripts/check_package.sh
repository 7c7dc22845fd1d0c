#!/usr/bin/env bash
# CI's check of the Debian package: builds it as a maintainer does, but without the package's own
# test run (the suite runs on its own in CI) and on two cores, then fails on any lintian error or
# warning and on anything else tests/packaging/test_deb.sh finds in it. Prints how long it took.
# Usage: scripts/check_package.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
start=$SECONDS
DEB_BUILD_OPTIONS="nocheck parallel=2" DEB_BUILD_PROFILES=nocheck "$root/tests/packaging/test_deb.sh"
echo "package built and checked in $((SECONDS - start)) s"
