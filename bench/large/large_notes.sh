#!/usr/bin/env bash
# Opens generated large notes at start-up in Sorikai, in KWrite and in a bare plain-text edit
# field (bench/gui/BarePlainTextEdit.cpp) under Xvfb and prints, side by side, the medians over
# RUNS runs of: the time until the window shows the file and the
# program is idle, the CPU time it used by then, and its peak memory. The notes are Japanese
# lines of 80 characters with CR LF breaks (1, 10 and 100 MB) and one 100 MB line; NOTES may
# also name single lines of other sizes (single_line_10MB).
# Usage: bench/large/large_notes.sh [BUILD_DIR]   (default: build)
# Environment: RUNS (3); LIMIT_S (120; a run that reaches it is not repeated); NOTES_DIR
# (where the notes are written, default /tmp/sorikai-large-notes); NOTES (which to run).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
sorikai=$build/src/app/sorikai
bare=$build/bench/gui/bare_plain_text_edit
runs=${RUNS:-3}
limit_s=${LIMIT_S:-120}
notes_dir=${NOTES_DIR:-/tmp/sorikai-large-notes}
notes=(${NOTES:-lines_1MB lines_10MB lines_100MB single_line_100MB})

for program in "$sorikai" "$bare"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
editors=(sorikai kwrite bare)
declare -A commands=([sorikai]=$sorikai [kwrite]=kwrite [bare]=$bare)

packages=(kwrite xvfb xauth xdotool python3)
"$root/scripts/install_packages.sh" "${packages[@]}"

mkdir -p "$notes_dir"
for note in "${notes[@]}"; do
    file=$notes_dir/$note.txt
    [ -s "$file" ] && continue
    case $note in
        lines_*MB) python3 "$here/make_note.py" $((${note//[!0-9]/} * 1000000)) "$file" ;;
        single_line_*MB) python3 "$here/make_note.py" $((${note//[!0-9]/} * 1000000)) --single-line "$file" ;;
        *) echo "unknown note $note" >&2; exit 1 ;;
    esac
done

# A display and settings of their own, so that no desktop session or earlier run takes part.
scratch=$(mktemp -d)
exec 3>"$scratch/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$scratch/display")
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

# Median of one column of "SECONDS CPU_S PEAK_MB" lines; a time that reached the limit stays ">N".
median() {
    sort -t' ' -k"$1","$1" -g | awk -v c="$1" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

printf '%-17s | %-26s | %-26s | %-26s\n' "note" "to idle, s" "CPU, s" "peak memory, MB"
printf '%-17s |%s |%s |%s\n' "" " Sorikai   KWrite     bare" " Sorikai   KWrite     bare" " Sorikai   KWrite     bare"
for note in "${notes[@]}"; do
    file=$notes_dir/$note.txt
    declare -A results=([sorikai]="" [kwrite]="" [bare]="")
    declare -A stopped=([sorikai]=0 [kwrite]=0 [bare]=0)
    for ((run = 0; run < runs; ++run)); do
        # The editors take turns, so that a change in the machine's load meets both.
        for editor in "${editors[@]}"; do
            ((stopped[$editor])) && continue
            line=$("$here/measure_open.sh" "$limit_s" "$file" "${commands[$editor]}")
            results[$editor]+="$line"$'\n'
            [[ $line == '>'* ]] && stopped[$editor]=1
        done
    done
    row=()
    for column in 1 2 3; do
        for editor in "${editors[@]}"; do
            row+=("$(printf '%s' "${results[$editor]}" | median "$column")")
        done
    done
    printf '%-17s |%8s %8s %8s |%8s %8s %8s |%8s %8s %8s\n' "$note" "${row[@]}"
done
