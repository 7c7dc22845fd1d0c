#!/usr/bin/env python3
# Prints text-changed and caret events of the sorikai app for N seconds.
import sys

import pyatspi
from gi.repository import GLib


def cb(e):
    if e.source and "sorikai" in (e.host_application.name or "").lower():
        print(e.type, e.detail1, e.detail2, repr(e.any_data), flush=True)
pyatspi.Registry.registerEventListener(cb, "object:text-changed", "object:text-caret-moved", "object:text-selection-changed")
GLib.timeout_add(int(float(sys.argv[1]) * 1000), pyatspi.Registry.stop)
pyatspi.Registry.start()
