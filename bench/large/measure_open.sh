#!/usr/bin/env bash
# Starts one editor on a file on the current X display and prints "SECONDS CPU_S PEAK_MB":
# the time from start until its window, titled with the file's name, is mapped and the
# process has used no CPU for QUIET_MS, the CPU time it used by then, and its peak resident
# memory (VmHWM). After LIMIT_S seconds the time reads ">LIMIT_S". The editor is then killed.
# Usage: measure_open.sh LIMIT_S FILE COMMAND [ARG...]   (FILE is appended to the command)
set -euo pipefail
limit_s=$1 file=$2
shift 2
quiet_ms=${QUIET_MS:-300}
poll_ms=50
name=$(basename "$file")

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo -1; }
peak_mb() { awk '/^VmHWM:/ { printf "%.0f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo "?"; }

start=$(now_ms)
"$@" "$file" >/dev/null 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

mapped=0 last_ticks=-1 last_change=$start
while :; do
    sleep "0.0$poll_ms"
    t=$(now_ms)
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "exited ? ?"
        exit 0
    fi
    ticks=$(cpu_ticks "$pid")
    if [ "$ticks" != "$last_ticks" ]; then
        last_ticks=$ticks last_change=$t
    fi
    if [ "$mapped" -eq 0 ] && xdotool search --onlyvisible --pid "$pid" --name "$name" >/dev/null 2>&1; then
        mapped=$t
    fi
    if [ "$mapped" -ne 0 ] && [ $((t - last_change)) -ge "$quiet_ms" ]; then
        idle=$((last_change > mapped ? last_change : mapped))
        awk -v ms=$((idle - start)) -v cpu="$ticks" -v hz="$(getconf CLK_TCK)" -v mb="$(peak_mb "$pid")" \
            'BEGIN { printf "%.2f %.2f %s\n", ms / 1000, cpu / hz, mb }'
        exit 0
    fi
    if [ $((t - start)) -ge $((limit_s * 1000)) ]; then
        awk -v cpu="$ticks" -v hz="$(getconf CLK_TCK)" -v mb="$(peak_mb "$pid")" -v lim="$limit_s" \
            'BEGIN { printf ">%s %.2f %s\n", lim, cpu / hz, mb }'
        exit 0
    fi
done
