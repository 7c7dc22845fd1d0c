#!/usr/bin/env bash
# Builds the Debian package twice from one commit and compares the .deb files byte for byte.
# The second build differs from the first in everything a distribution's rebuild may differ in:
# user and group (a build user of its own, created if missing), HOME (one that does not exist),
# time zone (UTC+14 against UTC), locale (ja_JP.UTF-8 against C.UTF-8), umask, build folder
# (another name and depth), parallelism, host name and the kernel version uname reports.
# Where a package differs it says which file inside it does, with diffoscope's report where
# diffoscope is installed, and keeps both builds for a closer look.
# A maintainer's check, not part of CI: it makes two full builds. Both skip the package's own
# test run, which changes nothing that is shipped.
# Usage: scripts/check_reproducible.sh [COMMIT]   (default HEAD; as root, or through sudo)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify "${1:-HEAD}^{commit}")
user=sorikai-build
as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! id "$user" >/dev/null 2>&1; then
  echo "Creating the build user $user"
  as_root useradd --system --user-group --home-dir /nonexistent --no-create-home \
    --shell /usr/sbin/nologin "$user"
fi
if ! locale -a | grep -qx 'ja_JP.utf8'; then
  "$root/scripts/install_packages.sh" locales
  as_root localedef -i ja_JP -c -f UTF-8 ja_JP.UTF-8
fi

work=$(mktemp -d /tmp/sorikai-reproducible.XXXXXX)
chmod 755 "$work"
keep=
trap '[ -n "$keep" ] || as_root rm -rf "$work"' EXIT

# Each build gets the commit's files (nothing uncommitted) in a folder of its own; package.sh
# copies them again under TMPDIR, so that is where the build folders differ.
prepare() {
  mkdir -p "$1/tmp" "$1/out" "$1/home"
  git -C "$root" archive --format=tar --prefix=sorikai/ "$commit" | tar -C "$1" -xf -
}
first=$work/first
second=$work/second/a/much/longer/path
prepare "$first"
prepare "$second"
as_root chown -R "$user:$user" "$work/second"
echo "Building $commit twice in $work"

start=$SECONDS
(
  umask 022
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$first/home" TMPDIR="$first/tmp" TZ=UTC \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" DEB_BUILD_PROFILES=nocheck \
    bash "$first/sorikai/scripts/package.sh" "$first/out"
) >"$work/first.log" 2>&1 || { keep=1; echo "FAIL: the first build failed: $work/first.log" >&2; exit 1; }
echo "first build: $((SECONDS - start)) s"

start=$SECONDS
as_root unshare --uts -- bash -c 'hostname sorikai-second-build && exec "$@"' - \
  runuser -u "$user" -- \
  setarch "$(uname -m)" --uname-2.6 \
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/nonexistent/second-build TMPDIR="$second/tmp" \
    TZ=Etc/GMT-14 LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 DEB_BUILD_OPTIONS="nocheck parallel=1" \
    DEB_BUILD_PROFILES=nocheck \
  bash -c 'umask 002 && exec bash "$0" "$1"' "$second/sorikai/scripts/package.sh" "$second/out" \
  >"$work/second.log" 2>&1 || { keep=1; echo "FAIL: the second build failed: $work/second.log" >&2; exit 1; }
echo "second build: $((SECONDS - start)) s"

# The .buildinfo records each build's surroundings, so only the packages are compared.
names() { (cd "$1" && ls -- *.deb); }
[ "$(names "$first/out")" = "$(names "$second/out")" ] \
  || { keep=1; echo "FAIL: the builds made different packages:" >&2; diff <(names "$first/out") <(names "$second/out") >&2; exit 1; }
differ=0
for deb in $(names "$first/out"); do
  a=$first/out/$deb b=$second/out/$deb
  if cmp -s "$a" "$b"; then
    echo "identical: $deb  sha256 $(sha256sum "$a" | cut -d' ' -f1)"
    continue
  fi
  differ=1
  echo "DIFFERS: $deb"
  for side in a b; do
    mkdir -p "$work/unpacked/$side"
    dpkg-deb -R "${!side}" "$work/unpacked/$side/$deb"
  done
  diff -rq "$work/unpacked/a/$deb" "$work/unpacked/b/$deb" | sed 's/^/  /' || true
  # Owners, modes and times, which the contents alone do not show.
  diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | sed 's/^/  /' || true
  if command -v diffoscope >/dev/null; then
    diffoscope --text "$work/$deb.diffoscope.txt" "$a" "$b" >/dev/null || true
    echo "  diffoscope's report: $work/$deb.diffoscope.txt"
  fi
done

if [ $differ -eq 1 ]; then
  keep=1
  echo "NOT reproducible: both builds are kept in $work" >&2
  exit 1
fi
echo "reproducible: both builds of $commit made the same packages"
