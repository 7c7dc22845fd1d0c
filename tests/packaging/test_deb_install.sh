#!/usr/bin/env bash
# Installs the package as a user does (apt), checks that the desktop's caches took it in,
# starts the editor on a headless X server and closes its window as a close button does, then
# removes and purges it: nothing of it may be left under /usr. It changes the system while it
# runs, so it is run by hand, as root, where sorikai is not installed.
# Usage: test_deb_install.sh DEB [DISPLAY_NUMBER]   (default 99)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
deb=$(realpath "$1")
display=:${2:-99}
fail() { echo "FAIL: $*" >&2; exit 1; }
installed() { dpkg-query -W -f='${Status}' sorikai 2>/dev/null | grep -q 'install ok installed'; }
known() { dpkg-query -W sorikai >/dev/null 2>&1; }
apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o DPkg::Lock::Timeout=600 "$@" >/dev/null; }

[ "$(id -u)" -eq 0 ] || fail "run as root"
! known || fail "sorikai is installed already"
"$root/scripts/install_packages.sh" xvfb x11-utils python3-xlib
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
xvfb=
trap '[ -z "$xvfb" ] || kill $xvfb; ! known || apt_get purge sorikai' EXIT

apt_get install "$deb"
installed || fail "apt did not install $deb"
# The triggers of desktop-file-utils and shared-mime-info (and the icon cache's, where
# installed) have run.
grep -q 'io\.sorikai\.Sorikai\.desktop' /usr/share/applications/mimeinfo.cache \
  || fail "the desktop database does not list the entry"
[ -f /usr/share/mime/application/x-sorikai-note.xml ] || fail "the MIME database lacks the note type"
if [ -f /usr/share/icons/hicolor/icon-theme.cache ]; then
  grep -q io.sorikai.Sorikai /usr/share/icons/hicolor/icon-theme.cache || fail "the icon cache lacks the icon"
fi
sorikai-cli --help >/dev/null || fail "sorikai-cli does not run"

Xvfb "$display" -nolisten tcp -screen 0 1024x768x24 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
sorikai &
pid=$!
window=$("$root/tests/packaging/main_window.sh") || { kill $pid; exit 1; }
# What a window manager sends when the close button is pressed.
/usr/bin/python3 - "$window" <<'PY'
import sys
from Xlib import X, display, protocol
d = display.Display()
window = d.create_resource_object('window', int(sys.argv[1], 16))
delete = d.intern_atom('WM_DELETE_WINDOW')
window.send_event(protocol.event.ClientMessage(
    window=window, client_type=d.intern_atom('WM_PROTOCOLS'),
    data=(32, [delete, X.CurrentTime, 0, 0, 0])))
d.flush()
PY
status=0
timeout 10 tail --pid=$pid -f /dev/null || { kill $pid; fail "the window closed but the program did not end"; }
wait $pid || status=$?
[ $status -eq 0 ] || fail "the program ended with status $status"

apt_get remove sorikai
# With no configuration files, the removal leaves nothing for a purge to do.
! known || apt_get purge sorikai
! known || fail "dpkg still knows sorikai after the purge"
for file in $files; do
  [ ! -e "$file" ] && [ ! -L "$file" ] || fail "$file is left after purge"
done
! grep -rl -i sorikai /usr/share/applications/mimeinfo.cache /usr/share/mime/ || fail "the caches still name sorikai"
echo "installed, started, closed and purged: $deb"
