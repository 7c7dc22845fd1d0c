#!/usr/bin/env bash
# Builds the Debian package from the install rules and inspects it: its control fields, its
# files, and the unpacked tree with the same checks as an install.
# Usage: test_deb.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
debs=("$work"/sorikai_*.deb)
[ -f "${debs[0]}" ] || fail "cpack made no sorikai_*.deb"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -I "$deb" control

[ "$(field Package)" = sorikai ] || fail "package name is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"

# Each library the program links comes from a package that Depends names, besides the
# fonts and translations that it only loads.
depends=" $(field Depends | sed 's/([^)]*)//g; s/,/ /g') "
needs=(fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-color-emoji qt6-translations-l10n)
libdir=/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/
for lib in $(readelf -d "$build/src/app/sorikai" "$build/src/cli/sorikai-cli" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
  owner=$(dpkg -S "*/$lib" | awk -F': ' -v dir="$libdir" 'index($2, dir) { sub(/:.*/, "", $1); print $1; exit }')
  [ -n "$owner" ] || fail "no package owns $lib"
  needs+=("$owner")
done
for package in "${needs[@]}"; do
  [[ $depends == *" $package "* ]] || fail "Depends lacks $package: $(field Depends)"
done

# Everything under /usr, owned by root, and the program on the PATH.
listing=$(dpkg-deb -c "$deb")
grep -v ' root/root ' <<<"$listing" && fail "files not owned by root"
grep -Ev ' \./usr/' <<<"$listing" | grep -v ' \./$' && fail "files outside /usr"
for program in sorikai sorikai-cli; do
  grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$listing" || fail "no executable /usr/bin/$program"
done

dpkg-deb -x "$deb" "$work/root"
"$here/check_installed_tree.sh" "$work/root/usr"
