#!/usr/bin/env bash
# Checks debian/ against the project without building the package: the version the package
# gets, the description as lintian wants it wrapped, and the licence it installs.
# Usage: check_debian_sources.sh SOURCE_DIR PROJECT_VERSION
set -euo pipefail
debian=$1/debian
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

version=$(dpkg-parsechangelog -l "$debian/changelog" -S Version)
[ "$version" = "$2" ] || fail "debian/changelog is at $version, the project at $2"
[ "$(dpkg-parsechangelog -l "$debian/changelog" -S Source)" = sorikai ] \
  || fail "debian/changelog is not sorikai's"

# The binary package's stanza, as dpkg reads it.
stanza=$(awk '/^Package: sorikai$/ { on = 1 } on' "$debian/control")
[ -n "$stanza" ] || fail "debian/control has no package sorikai"
summary=$(sed -n 's/^Description: //p' <<<"$stanza")
[ -n "$summary" ] && [ ${#summary} -le 80 ] || fail "short description empty or too long: $summary"
[[ ${summary,,} != sorikai* ]] || fail "the short description repeats the package name"
# The extended description: at most 80 columns a line, and no tabs.
awk '/^Description:/ { on = 1; next } on && /^ / { print } on && !/^ / { exit }' <<<"$stanza" |
  while IFS= read -r line; do
    [ ${#line} -le 80 ] && [[ $line != *$'\t'* ]] || { echo "FAIL: description line: $line" >&2; exit 1; }
  done || failed=1

# The copyright file dh installs is the one the install rules install.
[ "$(readlink -f "$debian/copyright")" = "$(readlink -f "$1/packaging/copyright")" ] \
  || fail "debian/copyright is not packaging/copyright"
exit $failed
