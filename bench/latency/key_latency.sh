#!/usr/bin/env bash
# Keystroke to screen, side by side under Xvfb (no compositor): Sorikai, a bare QPlainTextEdit
# (bench/gui/BarePlainTextEdit.cpp) and a bare Xlib window drawing one glyph (the floor). For
# each note and key it prints the median and 95th percentile of the time from an XTest key
# press to the first X DAMAGE on the window, and Sorikai's medians over the other two.
# The notes: empty, 1 MB and 100 MB of Japanese lines (typed at the end, and in the middle),
# and one 10 MB line. Keys are paced 50 to 100 ms apart; the programs take turns each round.
# Usage: bench/latency/key_latency.sh [BUILD_DIR]   (default: build)
# Environment: ROUNDS (2), KEYS (60 per key and round), NOTES (which to run, default all:
# empty lines_1MB lines_100MB_end lines_100MB_middle single_line_10MB), NOTES_DIR
# (/tmp/sorikai-large-notes), DISPLAY_NUMBER (a free one when unset), KEEP (a file for the raw
# samples), BEFORE (another build of sorikai, e.g. of an earlier commit, measured in a column of its own).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${ROUNDS:-2}
keys=${KEYS:-60}
notes_dir=${NOTES_DIR:-/tmp/sorikai-large-notes}
notes=(${NOTES:-empty lines_1MB lines_100MB_end lines_100MB_middle single_line_10MB})
sorikai=$build/src/app/sorikai
bare=$build/bench/gui/bare_plain_text_edit
for program in "$sorikai" "$bare"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

"$root/scripts/install_packages.sh" gcc pkg-config libx11-dev libxtst-dev libxdamage-dev xvfb python3
bin=$build/bench/latency
mkdir -p "$bin"
cc -O2 -o "$bin/key_latency" "$here/KeyLatency.c" $(pkg-config --cflags --libs x11 xtst xdamage)
cc -O2 -o "$bin/glyph_window" "$here/GlyphWindow.c" $(pkg-config --cflags --libs x11)

mkdir -p "$notes_dir"
: >"$notes_dir/empty.txt"
for note in "${notes[@]}"; do
    case $note in
        lines_*MB*) name=${note%_end}; name=${name%_middle}; args=() ;;
        single_line_*MB) name=$note; args=(--single-line) ;;
        *) continue ;;
    esac
    size=${name//[!0-9]/}
    [ -s "$notes_dir/$name.txt" ] || python3 "$root/bench/large/make_note.py" $((size * 1000000)) "${args[@]}" "$notes_dir/$name.txt"
done

scratch=$(mktemp -d)
if [ -n "${DISPLAY_NUMBER:-}" ]; then
    Xvfb ":$DISPLAY_NUMBER" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    echo "$DISPLAY_NUMBER" >"$scratch/display"
else
    exec 3>"$scratch/display"
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
fi
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$scratch"' EXIT
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
sleep 0.5
export DISPLAY=:$(head -n1 "$scratch/display")
export XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data XDG_CACHE_HOME=$scratch/cache
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 -p "$XDG_RUNTIME_DIR"

samples=${KEEP:-$scratch/samples}
: >"$samples"
for note in "${notes[@]}"; do
    file=$notes_dir/${note%_end}; file=${file%_middle}.txt
    n=$keys timeout=5000
    case $note in
        empty) script=end,letters,backspace,return ;;
        *_middle) script=middle,letters,backspace,return,pagedown ;;
        single_line_*) script=end,letters,backspace,return n=$(((keys + 5) / 6)) timeout=20000 ;;
        *) script=end,letters,backspace,return,home,pagedown ;;
    esac
    for ((round = 0; round < rounds; ++round)); do
        for program in sorikai ${BEFORE:+before} bare xlib; do
            case $program in
                sorikai) command=("$sorikai" "$file") ;;
                before) command=("$BEFORE" "$file") ;;
                bare) command=("$bare" "$file") ;;
                xlib) command=("$bin/glyph_window") ;;
            esac
            "$bin/key_latency" -k "$n" -t "$timeout" "$script" -- "${command[@]}" |
                sed "s/^/$note $program /" >>"$samples" || echo "$note $program failed" >&2
        done
    done
done

python3 - "$samples" <<'PY'
import sys
from collections import defaultdict

samples = defaultdict(list)
timeouts = set()
order = []
for line in open(sys.argv[1]):
    note, program, key, value = line.split()
    if (note, key) not in order:
        order.append((note, key))
    if value == "timeout":
        timeouts.add((note, key, program))
    else:
        samples[(note, key, program)].append(float(value))

def stat(values, q):
    values = sorted(values)
    return values[min(len(values) - 1, int(q * len(values)))] if q != 0.5 else (
        values[len(values) // 2] if len(values) % 2 else (values[len(values) // 2 - 1] + values[len(values) // 2]) / 2)

def cell(note, key, program):
    values = samples.get((note, key, program))
    if not values:
        return "       -        - ", None
    suffix = "+" if (note, key, program) in timeouts else " "
    return f"{stat(values, 0.5):8.2f} {stat(values, 0.95):8.2f}{suffix}", stat(values, 0.5)

before = any(k[2] == "before" for k in samples)
programs = ["sorikai"] + (["before"] if before else []) + ["bare", "xlib"]
titles = {"sorikai": "Sorikai", "before": "Sorikai before", "bare": "QPlainTextEdit", "xlib": "Xlib glyph"}
print("Keystroke to first DAMAGE, ms: median p95 (+ = a key timed out); n keys of Sorikai")
print(f"{'note':<20}{'key':<10}| " + "| ".join(f"{titles[p]:^18}" for p in programs) + "| /bare  /Xlib   n")
for note, key in order:
    cells = {p: cell(note, key, p) for p in programs}
    ours, bare, floor = (cells[p][1] for p in ("sorikai", "bare", "xlib"))
    ratio = lambda a, b: f"{a / b:6.2f}" if a and b else "     -"
    count = len(samples.get((note, key, "sorikai"), []))
    print(f"{note:<20}{key:<10}| " + "| ".join(cells[p][0] for p in programs) + f"| {ratio(ours, bare)} {ratio(ours, floor)} {count:4d}")
PY
