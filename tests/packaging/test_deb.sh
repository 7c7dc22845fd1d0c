#!/usr/bin/env bash
# Builds the Debian package with scripts/package.sh (a full Release build that runs every test
# unless DEB_BUILD_OPTIONS says nocheck, so it is not part of the suite) and inspects it:
# lintian, its control fields, its files, the hardening of both programs, and the unpacked tree
# with the same checks as an install. CI runs it through scripts/check_package.sh.
# Usage: test_deb.sh [DEB]   (an already built sorikai_*.deb is inspected without a build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ $# -eq 1 ]; then
  deb=$1
else
  "$root/scripts/package.sh" "$work/out"
  deb=$(echo "$work"/out/sorikai_*.deb)
fi
[ -f "$deb" ] || fail "no package $deb"
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -I "$deb"

# lintian's errors and warnings, hardening-* included whatever its level, fail; the rest is shown.
"$root/scripts/install_packages.sh" lintian
lintian --display-info --pedantic --fail-on none "$deb" | tee "$work/lintian"
! grep -E '^[EW]: |: hardening-' "$work/lintian" || fail "lintian finds the faults above"

[ "$(field Package)" = sorikai ] || fail "package name is $(field Package)"
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
[ "$(field Version)" = "$version" ] || fail "version is $(field Version), not $version"
[ "$(basename "$deb")" = "sorikai_${version}_$(dpkg --print-architecture).deb" ] || fail "file name $deb"

dpkg-deb -x "$deb" "$work/root"
usr=$work/root/usr
programs=("$usr/bin/sorikai" "$usr/bin/sorikai-cli")

# Each library the programs link comes from a package that Depends names, besides the fonts
# and translations that the editor only loads.
depends=" $(field Depends | sed 's/([^)]*)//g; s/,/ /g') "
needs=(fonts-ipafont-mincho fonts-ipafont-gothic fonts-noto-color-emoji qt6-translations-l10n)
libdir=/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/
for lib in $(readelf -d "${programs[@]}" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort -u); do
  owner=$(dpkg -S "*/$lib" | awk -F': ' -v dir="$libdir" 'index($2, dir) { sub(/:.*/, "", $1); print $1; exit }')
  [ -n "$owner" ] || fail "no package owns $lib"
  needs+=("$owner")
done
for package in "${needs[@]}"; do
  [[ $depends == *" $package "* ]] || fail "Depends lacks $package: $(field Depends)"
done

# Everything under /usr, owned by root, and the programs on the PATH.
listing=$(dpkg-deb -c "$deb")
grep -v ' root/root ' <<<"$listing" && fail "files not owned by root"
grep -Ev ' \./usr/' <<<"$listing" | grep -v ' \./$' && fail "files outside /usr"
for program in sorikai sorikai-cli; do
  grep -Eq "^-rwxr-xr-x .* \./usr/bin/$program\$" <<<"$listing" || fail "no executable /usr/bin/$program"
done
# The desktop's caches are rebuilt by the triggers of the packages that own them: no scripts.
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'inst$|rm$' && fail "the package has maintainer scripts"

# Stripped, so without the control-flow check: the suite checks that on the programs it builds
# (and the package build's own run of it, where there is one, on these before stripping).
"$here/check_hardening.sh" "${programs[@]}"
"$here/check_installed_tree.sh" "$usr"
echo "package is fine: $deb"
