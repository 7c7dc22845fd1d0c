#!/usr/bin/env bash
# Keystroke to screen, side by side under Xvfb (no compositor): Sorikai, KWrite, a bare
# QPlainTextEdit (bench/gui/BarePlainTextEdit.cpp) and a bare Xlib window drawing one glyph (the
# floor), every window made the same size (SIZE). For each note and key it prints the median and
# 95th percentile of the time from an XTest key press to the first X DAMAGE on the window, and
# Sorikai's median over KWrite's, the bare field's and the floor's.
# The notes and keys:
#   empty                letters, Backspace and Return typed into an empty note;
#   lines_1MB, lines_100MB_end   1 and 100 MB of Japanese lines of 80 characters: at the end of
#                        the note letters, Backspace and Return (each a new line), then PageDown
#                        from its start;
#   lines_100MB_middle   in the middle of the note, at the end of a line wider than the window,
#                        so that the caret stands at the right edge and letters scroll sideways;
#                        then Backspace, Return and PageDown;
#   single_line_10MB     one 10 MB line: letters and Backspace at its end, then "split": each
#                        Return splits the long line again eight characters before its end (the
#                        caret put there by keys that are not measured).
# Before the first measured key each program types a letter and takes it back, waited for
# however long it takes: a first edit may do once what later keys do not.
# How to read it: a median is what a key usually costs, p95 the slow keys; a + marks a program
# that timed out on a key and was not asked again. Compare columns of one run only: the programs
# take turns each round, so a change of the machine's load meets all of them, while two runs on
# a shared machine differ by about 20 %. The floor is what X and the bench cost by themselves.
# KWrite runs with lines unwrapped, no mini map and no swap file; it opens a line as long as
# single_line_10MB wrapped and read-only (beyond its line length limit), so it does not take
# part there. Keys are paced 50 to 100 ms apart.
# Usage: bench/latency/key_latency.sh [BUILD_DIR]   (default: build)
# Environment: ROUNDS (2), KEYS (60 per key and round), NOTES (which to run, default all:
# empty lines_1MB lines_100MB_end lines_100MB_middle single_line_10MB), PROGRAMS (which peers
# run beside Sorikai, default all: kwrite bare xlib), SIZE (every window's, 800x600), NOTES_DIR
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
size=${SIZE:-800x600}
programs=(sorikai ${BEFORE:+before} ${PROGRAMS:-kwrite bare xlib})
sorikai=$build/src/app/sorikai
bare=$build/bench/gui/bare_plain_text_edit
for program in "$sorikai" "$bare"; do
    [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done

packages=(gcc pkg-config libx11-dev libxtst-dev libxdamage-dev xvfb python3)
[[ " ${programs[*]} " == *" kwrite "* ]] && packages+=(kwrite)
"$root/scripts/install_packages.sh" "${packages[@]}"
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
    megabytes=${name//[!0-9]/}
    [ -s "$notes_dir/$name.txt" ] || python3 "$root/bench/large/make_note.py" $((megabytes * 1000000)) "${args[@]}" "$notes_dir/$name.txt"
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
# KWrite as the other programs are: lines not wrapped to the window, no mini map in the scroll
# bar, and no swap file (one left by a run that was stopped would show a message bar).
mkdir -p "$XDG_CONFIG_HOME"
cat >"$XDG_CONFIG_HOME/kwriterc" <<'KWRITERC'
[KTextEditor Document]
Swap File Mode=0

[KTextEditor View]
Dynamic Word Wrap=false
Scroll Bar MiniMap=false
KWRITERC
rm -f "$notes_dir"/.*.kate-swp

samples=${KEEP:-$scratch/samples}
: >"$samples"
for note in "${notes[@]}"; do
    file=$notes_dir/${note%_end}; file=${file%_middle}.txt
    n=$keys timeout=5000
    case $note in
        empty) script=end,warmup,letters,backspace,return ;;
        *_middle) script=middle,lineend,warmup,letters,backspace,return,pagedown ;;
        single_line_*) script=end,warmup,letters,backspace,split n=$(((keys + 5) / 6)) timeout=20000 ;;
        *) script=end,warmup,letters,backspace,return,home,pagedown ;;
    esac
    for ((round = 0; round < rounds; ++round)); do
        for program in "${programs[@]}"; do
            case $program in
                sorikai) command=("$sorikai" "$file") ;;
                before) command=("$BEFORE" "$file") ;;
                kwrite) [[ $note == single_line_* ]] && continue
                        command=(kwrite "$file") ;;
                bare) command=("$bare" "$file") ;;
                xlib) command=("$bin/glyph_window") ;;
            esac
            "$bin/key_latency" -s "$size" -k "$n" -t "$timeout" "$script" -- "${command[@]}" |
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
programs = [p for p in ("sorikai", "before", "kwrite", "bare", "xlib") if any(k[2] == p for k in samples)]
titles = {"sorikai": "Sorikai", "before": "Sorikai before", "kwrite": "KWrite", "bare": "QPlainTextEdit",
          "xlib": "Xlib glyph"}
peers = [p for p in ("before", "kwrite", "bare", "xlib") if p in programs]
short = {"before": "before", "kwrite": "KWrite", "bare": "bare", "xlib": "floor"}
print("Keystroke to first DAMAGE, ms: median p95 (+ = a key timed out); Sorikai's median over each other's; n keys of Sorikai")
print(f"{'note':<20}{'key':<10}| " + "| ".join(f"{titles[p]:^18}" for p in programs) + "| "
      + " ".join(f"{'/' + short[p]:>7}" for p in peers) + "    n")
for note, key in order:
    cells = {p: cell(note, key, p) for p in programs}
    ours = cells.get("sorikai", (None, None))[1]
    ratio = lambda a, b: f"{a / b:7.2f}" if a and b else "      -"
    count = len(samples.get((note, key, "sorikai"), []))
    print(f"{note:<20}{key:<10}| " + "| ".join(cells[p][0] for p in programs) + "| "
          + " ".join(ratio(ours, cells[p][1]) for p in peers) + f" {count:4d}")
PY
