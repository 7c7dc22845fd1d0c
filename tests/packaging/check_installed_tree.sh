#!/usr/bin/env bash
# Checks an installed Sorikai the way a desktop uses it: the validators, the icons, the MIME
# database, and a double-click on a note going through the desktop entry.
# Usage: check_installed_tree.sh PREFIX_DIR   (the folder that holds bin/ and share/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(cd "$1" && pwd)
share=$prefix/share
id=io.sorikai.Sorikai
desktop=$share/applications/$id.desktop
mime=$share/mime/packages/$id.xml
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for program in sorikai sorikai-cli; do
  [ -x "$prefix/bin/$program" ] || fail "bin/$program is not installed"
  page=$share/man/man1/$program.1.gz
  gzip -t "$page" || fail "no man page $page"
  "$here/check_man_pages.sh" "$page"
done
"$prefix/bin/sorikai-cli" --help | grep -q 'sorikai-cli' || fail "the installed sorikai-cli does not run"
desktop-file-validate "$desktop"
# The listing as a software centre's checks see it: nothing from the validator's pedantic run but
# the uppercase in the id (the metainfo says why), and a short English summary.
metainfo=$share/metainfo/$id.metainfo.xml
listing=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo") || fail "$listing"
! grep -E '^[EWIP]: ' <<<"$listing" | grep -v ': cid-contains-uppercase-letter ' \
  || fail "appstreamcli finds the issues above"
summary=$(sed -n 's:^ *<summary>\(.*\)</summary>$:\1:p' "$metainfo")
[ -n "$summary" ] && [ ${#summary} -le 35 ] || fail "the English summary is empty or over 35 characters: $summary"

# The licence, where AppStream and Debian look for it.
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
  || fail "the metainfo names no project licence"
copyright=$share/doc/sorikai/copyright
[ -f "$copyright" ] || fail "no doc/sorikai/copyright"
grep -q '^License: GPL-3.0+$' "$copyright" || fail "the copyright file names no GPL-3.0+ licence"

# Every icon that the entry and the note types name, at each size a PNG of that size.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }
icons=$(sed -n 's/^Icon=//p' "$desktop"; sed -n 's/.*<icon name="\([^"]*\)".*/\1/p' "$mime")
[ "$(wc -w <<<"$icons")" -eq 3 ] || fail "expected three icon names, found: $icons"
for name in $icons; do
  for size in 16 22 24 32 48 64 128 256; do
    png=$(echo "$share/icons/hicolor/${size}x$size/"*/"$name.png")
    [ -f "$png" ] || fail "no ${size}px icon $name"
    [ "$(png_size "$png")" = "${size}x$size" ] || fail "$png is $(png_size "$png")"
  done
  [ -f "$(echo "$share/icons/hicolor/scalable/"*/"$name.svg")" ] || fail "no scalable icon $name"
done

# A desktop's view of the installed files: the system's base types plus ours, and the
# application index that Debian's triggers would build.
data=$work/data
mkdir -p "$data/mime/packages" "$work/home" "$work/bin" "$work/my notes"
cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$data/mime/packages/"
cp -r "$share/applications" "$data/"
export XDG_DATA_DIRS=$data XDG_DATA_HOME=$work/home XDG_CONFIG_HOME=$work/home \
  XDG_CONFIG_DIRS=$work/home GIO_USE_VFS=local
update-mime-database "$data/mime"
update-desktop-database "$data/applications"

# A note starts with random salt; an earlier one with "SRK1", which must find it without a name.
bin=$'\x01\x9f\xfe\x02\x80\x07\x1b\xc3\x28\xff'
while read -r name head expected; do
  printf '%s%s' "$head" "$bin" >"$work/my notes/$name"
  got=$(gio info -a standard::content-type "$work/my notes/$name" | sed -n 's/^ *standard::content-type: //p')
  [ "$got" = "$expected" ] || fail "$name (starting $head) is '$got', not $expected"
done <<'EOF'
note.enc Salt application/x-sorikai-note
NOTE.ENC Salt application/x-sorikai-note
old.srk  SRK1 application/x-sorikai-legacy-note
old      SRK1 application/x-sorikai-legacy-note
other    SRK2 application/octet-stream
EOF

# Opening a note the way a file manager does must start the program with the note's path as
# its one argument. A stand-in for the program records the arguments it gets.
cat >"$work/bin/sorikai" <<EOF
#!/bin/sh
printf '%s\n' "\$#" "\$@" >"$work/args.part" && mv "$work/args.part" "$work/args"
EOF
chmod +x "$work/bin/sorikai"
for name in note.enc old.srk; do
  rm -f "$work/args"
  PATH=$work/bin:$PATH gio open "$work/my notes/$name"
  for _ in $(seq 100); do [ -f "$work/args" ] && break; sleep 0.1; done
  [ "$(cat "$work/args" 2>/dev/null)" = "1
$work/my notes/$name" ] || fail "opening $name ran sorikai with: $(cat "$work/args" 2>/dev/null)"
done
echo "installed tree is fine: $prefix"
