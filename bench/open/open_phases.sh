#!/usr/bin/env bash
# Opening a 100 MB note, phase by phase, against the floor of this machine in the same run
# (bench/open/OpenPhases.cpp): the Japanese note of bench/large's kind as text and encrypted,
# then a mostly-ASCII note as text. Runs on
# its own X display when Xvfb is there, else on Qt's offscreen platform.
# Usage: bench/open/open_phases.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (5); NOTES_DIR (default /tmp/sorikai-large-notes); SIZE_MB (100).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
probe=$build/bench/open/sorikai_open_phases
cli=$build/src/cli/sorikai-cli
for program in "$probe" "$cli"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
size_mb=${SIZE_MB:-100}
notes_dir=${NOTES_DIR:-/tmp/sorikai-large-notes}
note=$notes_dir/lines_${size_mb}MB.txt
ascii_note=$notes_dir/ascii_lines_${size_mb}MB.txt
password=pw

mkdir -p "$notes_dir"
[ -s "$note" ] || python3 "$root/bench/large/make_note.py" $((size_mb * 1000000)) "$note"
[ -s "$ascii_note" ] || python3 "$root/bench/large/make_note.py" $((size_mb * 1000000)) --ascii "$ascii_note"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf '%s\n' "$password" > "$scratch/password"
[ -s "$note.enc" ] || "$cli" encrypt --password-file "$scratch/password" -o "$note.enc" "$note"

if command -v Xvfb >/dev/null; then
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
    for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$scratch/display") QT_QPA_PLATFORM=xcb
else
    export QT_QPA_PLATFORM=offscreen
fi
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
"$probe" "$note" "$note.enc" "$password" "${RUNS:-5}"
echo
echo "== mostly ASCII"
"$probe" "$ascii_note" "${RUNS:-5}"
