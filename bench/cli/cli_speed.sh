#!/usr/bin/env bash
# Times sorikai-cli on a 100 MB note against the floor program beside this script (read,
# derive the key once, AES-256-GCM with OpenSSL, check the UTF-8, write), against
# gpg --symmetric --cipher-algo AES256 and its decrypt, against openssl enc (AES-256-CTR, as its
# command line has no GCM, and PBKDF2 of the same iterations), and against cat, and prints the
# medians over RUNS runs of the wall time and of the CPU time (user + system), which a
# machine busy with other work disturbs less. Installs gnupg when it is missing.
# Usage: bench/cli/cli_speed.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (5); WORK_DIR (where the files go, default /tmp/sorikai-cli-bench);
# SIZE_MB (100).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cli=$build/src/cli/sorikai-cli
floor=$build/bench/cli/cli_floor
runs=${RUNS:-5}
work=${WORK_DIR:-/tmp/sorikai-cli-bench}
size_mb=${SIZE_MB:-100}

for program in "$cli" "$floor"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
"$root/scripts/install_packages.sh" gnupg python3 bc time

mkdir -p "$work"
note=$work/note_${size_mb}MB.txt
[ -s "$note" ] || python3 "$root/bench/large/make_note.py" $((size_mb * 1000000)) "$note"
pw=$work/pw
printf 'ベンチ用のパスワード\n' >"$pw"
export GNUPGHOME=$work/gnupg
mkdir -p -m 700 "$GNUPGHOME"
gpg_options=(--batch --yes --quiet --pinentry-mode loopback --passphrase-file "$pw")

# Inputs made once: a note of each kind to decrypt.
"$cli" encrypt --force --password-file "$pw" -o "$work/note.enc" "$note"
gpg "${gpg_options[@]}" --symmetric --cipher-algo AES256 -o "$work/note.gpg" "$note"
openssl_options=(-aes-256-ctr -pbkdf2 -iter 120000 -md sha256 -pass "file:$pw")
openssl enc "${openssl_options[@]}" -in "$note" -out "$work/note.ossl"

# "WALL CPU": the medians in seconds of running the command RUNS times, its standard
# output going to the file OUT.
measure() {
  local out=$1; shift
  local walls=() cpus=() timing=$work/timing
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %U %S' -o "$timing" "$@" >"$out"
    read -r wall user system <"$timing"
    walls+=("$wall")
    cpus+=("$(echo "$user + $system" | bc)")
  done
  local middle=$(((runs + 1) / 2))
  echo "$(printf '%s\n' "${walls[@]}" | sort -n | sed -n "${middle}p")" \
    "$(printf '%s\n' "${cpus[@]}" | sort -n | sed -n "${middle}p")"
}

declare -A t
t[cat]=$(measure "$work/out.cat" cat "$note")
t[floor_enc]=$(measure /dev/null "$floor" encrypt "$pw" "$note" "$work/out.floor.enc")
t[cli_enc]=$(measure "$work/out.cli.enc" "$cli" encrypt --password-file "$pw" -o - "$note")
t[cli_enc_save]=$(measure /dev/null "$cli" encrypt --force --password-file "$pw" -o "$work/out.saved.enc" "$note")
t[gpg_enc]=$(measure /dev/null gpg "${gpg_options[@]}" --symmetric --cipher-algo AES256 -o "$work/out.gpg" "$note")
t[openssl_enc]=$(measure /dev/null openssl enc "${openssl_options[@]}" -in "$note" -out "$work/out.ossl")
t[floor_dec]=$(measure /dev/null "$floor" decrypt "$pw" "$work/note.enc" "$work/out.floor.txt")
t[cli_dec]=$(measure "$work/out.cli.txt" "$cli" decrypt --password-file "$pw" "$work/note.enc")
t[cli_dec_save]=$(measure /dev/null "$cli" decrypt --force --password-file "$pw" -o "$work/out.saved.txt" "$work/note.enc")
t[gpg_dec]=$(measure /dev/null gpg "${gpg_options[@]}" --decrypt -o "$work/out.gpg.txt" "$work/note.gpg")
t[openssl_dec]=$(measure /dev/null openssl enc -d "${openssl_options[@]}" -in "$work/note.ossl" -out "$work/out.ossl.txt")
# The floor again with the C library's big allocations on transparent huge pages, as
# sorikai-cli puts its note buffers there: where page faults are dear (virtual machines)
# they take most of the floor's time.
huge=(env GLIBC_TUNABLES=glibc.malloc.hugetlb=1)
t[floor_enc_huge]=$(measure /dev/null "${huge[@]}" "$floor" encrypt "$pw" "$note" "$work/out.floor.enc")
t[floor_dec_huge]=$(measure /dev/null "${huge[@]}" "$floor" decrypt "$pw" "$work/note.enc" "$work/out.floor.txt")

cmp -s "$work/out.cli.txt" "$note" && cmp -s "$work/out.floor.txt" "$note" && cmp -s "$work/out.saved.txt" "$note" \
  || { echo "FAIL: a decrypted note differs from the text" >&2; exit 1; }

echo "Note: $(stat -c %s "$note") bytes; medians of $runs runs in seconds, warm page cache;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
row() { printf '%-50s %7s %7s\n' "$1" $2; }
row "" "wall cpu"
row "cat" "${t[cat]}"
row "floor encrypt (read, key, AES-GCM, UTF-8, write)" "${t[floor_enc]}"
row "sorikai-cli encrypt -o - (into a file)" "${t[cli_enc]}"
row "sorikai-cli encrypt -o FILE (atomic save, fsync)" "${t[cli_enc_save]}"
row "gpg --symmetric --cipher-algo AES256" "${t[gpg_enc]}"
row "openssl enc -aes-256-ctr -pbkdf2" "${t[openssl_enc]}"
row "floor decrypt" "${t[floor_dec]}"
row "sorikai-cli decrypt (into a file)" "${t[cli_dec]}"
row "sorikai-cli decrypt -o FILE (atomic save, fsync)" "${t[cli_dec_save]}"
row "gpg --decrypt" "${t[gpg_dec]}"
row "openssl enc -d" "${t[openssl_dec]}"
row "floor encrypt, on huge pages" "${t[floor_enc_huge]}"
row "floor decrypt, on huge pages" "${t[floor_dec_huge]}"
echo
verdict() { [ "$(echo "$1" | bc)" -eq 1 ] && echo ok || echo MISSED; }
for op in enc dec; do
  read -r cli_wall cli_cpu <<<"${t[cli_$op]}"
  read -r floor_wall floor_cpu <<<"${t[floor_$op]}"
  read -r gpg_wall gpg_cpu <<<"${t[gpg_$op]}"
  for kind in wall cpu; do
    c=cli_$kind f=floor_$kind g=gpg_$kind
    r=$(echo "scale=2; ${!c} / ${!f}" | bc)
    h=$(echo "${t[floor_${op}_huge]}" | cut -d' ' -f$([ $kind = wall ] && echo 1 || echo 2))
    rh=$(echo "scale=2; ${!c} / $h" | bc)
    echo "${op}rypt, $kind time: sorikai-cli / floor = $r (at most 1.3: $(verdict "$r <= 1.3"));" \
      "/ floor on huge pages = $rh; below gpg: $(verdict "${!c} < ${!g}")"
  done
done
