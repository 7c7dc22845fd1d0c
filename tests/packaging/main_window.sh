#!/usr/bin/env bash
# Prints the id of the editor's main window on the current X display once it appears (within
# ten seconds); fails when none does. xwininfo shows a window's class in parentheses, and only
# the program's main window has one.
set -euo pipefail
for _ in $(seq 100); do
  window=$(xwininfo -root -tree | awk '/\("/ { print $1; exit }')
  [ -n "$window" ] && { echo "$window"; exit 0; }
  sleep 0.1
done
echo "FAIL: no window appeared" >&2
exit 1
