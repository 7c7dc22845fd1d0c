#!/usr/bin/env bash
# Starts the editor on an X display and checks that its window has the class that the desktop
# entry's StartupWMClass names, and an icon: a task switcher shows both from there.
# Usage, under xvfb-run: test_window_class.sh SORIKAI DESKTOP_ENTRY
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
expected=$(sed -n 's/^StartupWMClass=//p' "$2")
[ -n "$expected" ] || fail "the desktop entry has no StartupWMClass"

QT_QPA_PLATFORM=xcb "$1" &
pid=$!
trap 'kill $pid' EXIT
window=$("$(dirname "$0")/main_window.sh")

class=$(xprop -id "$window" WM_CLASS)
[[ $class == *", \"$expected\"" ]] || fail "window class: $class; StartupWMClass=$expected"
icon=$(xprop -id "$window" _NET_WM_ICON)
[[ $icon == *"Icon ("* ]] || fail "the window has no icon: $icon"
echo "window $window: $class"
