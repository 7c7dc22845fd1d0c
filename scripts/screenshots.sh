#!/usr/bin/env bash
# Takes the README's pictures of the real window from a build, on a private headless X server
# with a window manager to draw the title bars: a Japanese note (note.png) and the password
# dialog that opening an encrypted note brings up first (password.png). Text is drawn in the
# fonts the package depends on alone (IPA, and Noto's emoji for the dialog's eye), whatever else
# the machine has, so the pictures look the same on every machine. The notes lie in /tmp/メモ,
# which the title bar shows.
# Installs the tools it needs. Not part of CI.
# Usage: scripts/screenshots.sh [BUILD_DIR [OUTDIR]]   (default: build, packaging/screenshots)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$root/packaging/screenshots}
editor=$build/src/app/sorikai
cli=$build/src/cli/sorikai-cli
[ -x "$editor" ] && [ -x "$cli" ] || { echo "no sorikai and sorikai-cli in $build: build them first" >&2; exit 2; }
"$root/scripts/install_packages.sh" xvfb x11-utils xdotool openbox imagemagick optipng \
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-color-emoji
mkdir -p "$out"
notes=/tmp/メモ
mkdir "$notes" || { echo "$notes is there already: remove it first" >&2; exit 1; }

work=$(mktemp -d)
xvfb= wm= editor_pid=
cleanup() {
  [ -z "$editor_pid" ] || kill "$editor_pid" 2>/dev/null || true
  [ -z "$wm" ] || kill "$wm" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work" "$notes"
}
trap cleanup EXIT

cat >"$work/fonts.conf" <<EOF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/ipafont-gothic</dir>
  <dir>/usr/share/fonts/opentype/ipafont-mincho</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <cachedir>$work/fontconfig</cachedir>
</fontconfig>
EOF
mkdir -p "$work/home"
export FONTCONFIG_FILE=$work/fonts.conf HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
  XDG_DATA_HOME=$work/home/.local/share XDG_CACHE_HOME=$work/home/.cache \
  XDG_RUNTIME_DIR=$work/home LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS QT_IM_MODULE XMODIFIERS

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
sleep 1

# Starts the editor on FILE and waits until a window of it is shown.
start_editor() {
  "$editor" "$1" >"$work/editor.log" 2>&1 &
  editor_pid=$!
  xdotool search --sync --onlyvisible --pid "$editor_pid" --name . >/dev/null
  sleep 2
}
stop_editor() {
  kill "$editor_pid"
  wait "$editor_pid" 2>/dev/null || true
  editor_pid=
}
# The editor's window that is shown last (a dialog over the main window), title bar and frame
# included, as an optimised PNG.
shoot() {
  local window geometry frame
  window=$(xdotool search --onlyvisible --pid "$editor_pid" --name . | tail -1)
  geometry=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }')
  # The window manager's frame around it: left, right, top, bottom.
  frame=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r x y w h <<<"$geometry"
  read -r left right top bottom <<<"$frame"
  geometry=$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))
  import -window root -crop "$geometry" +repage -strip "$out/$1"
  optipng -quiet -o5 -strip all "$out/$1"
  echo "made $out/$1 ($geometry, $(stat -c %s "$out/$1") bytes)"
}

cat >"$notes/買い物と予定.txt" <<'EOF'
買い物
・牛乳、卵、食パン
・ほうじ茶（ティーバッグ）
・単三電池 4 本

12月20日（土）
忘年会 19:00〜 駅前の「さくら」
会費 5,000 円、幹事は田中さん

来週の会議資料は金曜までに共有フォルダーへ。
EOF
start_editor "$notes/買い物と予定.txt"
shoot note.png
stop_editor

printf 'correct horse\n' >"$work/password"
"$cli" encrypt --password-file "$work/password" -o "$notes/日記.enc" "$notes/買い物と予定.txt"
start_editor "$notes/日記.enc"
# A password typed in, as dots (with no focus from a click, the window under the pointer has it).
xdotool mousemove --window "$(xdotool search --onlyvisible --pid "$editor_pid" --name . | tail -1)" 20 20
xdotool type --delay 50 'secret'
sleep 1
shoot password.png
stop_editor
