#!/usr/bin/env bash
# Installs the build under a prefix of its own in a temporary DESTDIR and checks the result.
# Usage: test_install.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

# An unusual prefix shows any path that does not follow it.
DESTDIR=$dest cmake --install "$1" --prefix /opt/sorikai >/dev/null
stray=$(find "$dest" -mindepth 1 -not -path "$dest/opt" -not -path "$dest/opt/sorikai" \
  -not -path "$dest/opt/sorikai/*")
[ -z "$stray" ] || { echo "FAIL: installed outside the prefix: $stray" >&2; exit 1; }
"$here/check_installed_tree.sh" "$dest/opt/sorikai"
