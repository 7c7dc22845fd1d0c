#!/usr/bin/env bash
# Starts Xvfb, a D-Bus session, the AT-SPI bus and IBus with Mozc, then writes the variables a
# program needs to join them to /tmp/trial-env-N.   Usage (as an ordinary user): session.sh N
set -e
d=${1:-77}
export DISPLAY=:$d
Xvfb :$d -screen 0 1280x800x24 -nolisten tcp >/tmp/xvfb-$d.log 2>&1 &
sleep 1
eval "$(dbus-launch --sh-syntax)"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/libexec/at-spi-bus-launcher --launch-immediately >/tmp/atspi-$d.log 2>&1 &
ibus-daemon --daemonize --xim --replace
sleep 4
# It may report a failure and switch all the same.
ibus engine mozc-jp || true
{
  echo "export DISPLAY=$DISPLAY"
  echo "export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'"
  echo "export QT_IM_MODULE=ibus XMODIFIERS=@im=ibus GTK_IM_MODULE=ibus"
  echo "export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"
} > /tmp/trial-env-$d
ibus engine
