#!/usr/bin/env bash
# Peak memory (maximum resident set size) and wall time of each sorikai-cli command on a large
# note, made with the tool itself, and on an earlier-format note of the same text, made with
# Python's crypto. Every command reads its file a piece at a time (encrypt in two passes, the
# first deciding the encoding), so its peak should not grow with the note; gpg and openssl are
# measured beside them.
# Usage: bench/cli/cli_memory.sh [BUILD_DIR]   (default: build)
# Environment: SIZE_MB (2000; a note is at most 2 GiB); WORK_DIR (where the files go, default
# /tmp/sorikai-cli-memory, removed afterwards unless KEEP=1); CLI (another sorikai-cli to
# measure, e.g. an older build, on the same note).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cli=${CLI:-$build/src/cli/sorikai-cli}
size_mb=${SIZE_MB:-2000}
work=${WORK_DIR:-/tmp/sorikai-cli-memory}

[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
"$root/scripts/install_packages.sh" python3 python3-cryptography time gnupg
mkdir -p "$work"
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
text=$work/note.txt
[ -s "$text" ] || python3 "$root/bench/large/make_note.py" $((size_mb * 1000000)) "$text"
printf 'ベンチ用のパスワード\n' >"$work/pw"
printf '別のパスワード\n' >"$work/pw2"
mkdir -p -m 700 "$work/gnupg"

# "PEAK_MB WALL_S" of running the command, its standard output going to /dev/null.
measure() {
  /usr/bin/time -f '%M %e' -o "$work/timing" "$@" >/dev/null
  read -r kb wall <"$work/timing"
  echo "$((kb / 1024)) $wall"
}
row() { printf '%-44s %8s %8s\n' "$1" $2; }

echo "Note: $(stat -c %s "$text") bytes of text; $cli"
row "" "peak_MB wall_s"
row "encrypt -o FILE" "$(measure "$cli" encrypt --force --password-file "$work/pw" -o "$work/note.enc" "$text")"
row "gpg --symmetric --cipher-algo AES256" "$(measure gpg --batch --yes --quiet --pinentry-mode loopback \
  --passphrase-file "$work/pw" --homedir "$work/gnupg" --symmetric --cipher-algo AES256 -o "$work/note.gpg" "$text")"
row "openssl enc -aes-256-ctr -pbkdf2" "$(measure openssl enc -aes-256-ctr -pbkdf2 -iter 120000 -md sha256 -pass "file:$work/pw" \
  -in "$text" -out "$work/note.ossl")"
rm -f "$work/note.gpg" "$work/note.ossl"
row "verify" "$(measure "$cli" verify --password-file "$work/pw" "$work/note.enc")"
row "decrypt (to standard output)" "$(measure "$cli" decrypt --password-file "$work/pw" "$work/note.enc")"
row "decrypt -o FILE" "$(measure "$cli" decrypt --force --password-file "$work/pw" -o "$work/out.txt" "$work/note.enc")"
cmp -s "$work/out.txt" "$text" || { echo "FAIL: the decrypted note differs from the text" >&2; exit 1; }
rm -f "$work/out.txt"
python3 "$here/make_earlier_note.py" "$work/pw" "$text" "$work/note.srk"
row "decrypt -o FILE (earlier note)" "$(measure "$cli" decrypt --force --password-file "$work/pw" -o "$work/out.txt" "$work/note.srk")"
cmp -s "$work/out.txt" "$text" || { echo "FAIL: the decrypted earlier note differs from the text" >&2; exit 1; }
rm -f "$work/out.txt"
row "convert (earlier note)" "$(measure "$cli" convert --force --password-file "$work/pw" -o "$work/converted.enc" "$work/note.srk")"
"$cli" decrypt --password-file "$work/pw" "$work/converted.enc" | cmp -s - "$text" \
  || { echo "FAIL: the converted note differs from the text" >&2; exit 1; }
rm -f "$work/note.srk" "$work/converted.enc"
row "passwd" "$(measure "$cli" passwd --password-file "$work/pw" --new-password-file "$work/pw2" "$work/note.enc")"
