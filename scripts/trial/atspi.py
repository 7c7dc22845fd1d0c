#!/usr/bin/env python3
# Dumps the accessible tree of the application named argv[1] (default sorikai).
import sys

import pyatspi
name = sys.argv[1] if len(sys.argv) > 1 else "sorikai"
desk = pyatspi.Registry.getDesktop(0)
def dump(acc, depth=0):
    try:
        line = "  " * depth + f"[{acc.getRoleName()}] name={acc.name!r} desc={acc.description!r}"
        try:
            t = acc.queryText()
            n = t.characterCount
            line += f" chars={n} caret={t.caretOffset} text={t.getText(0, min(n, 60))!r}"
            if t.getNSelections():
                line += f" sel={t.getSelection(0)}"
        except NotImplementedError:
            pass
        states = [pyatspi.stateToString(s) for s in acc.getState().getStates()]
        line += " " + ",".join(s for s in states if s in ("focused", "editable", "multi-line", "focusable", "active"))
        print(line)
    except Exception as e:
        print("  " * depth + f"error {e}")
    for i in range(acc.childCount):
        dump(acc.getChildAtIndex(i), depth + 1)
for app in desk:
    if app is not None and name.lower() in (app.name or "").lower():
        dump(app)
