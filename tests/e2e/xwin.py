#!/usr/bin/python3
"""Finds and closes top-level X windows, as a window manager would, for the end-to-end tests.

  xwin.py wait TITLE [SECONDS]   print the id of the first mapped window titled TITLE
  xwin.py close TITLE            ask that window to close (WM_DELETE_WINDOW)
"""
import sys
import time

from Xlib import X, display, protocol


def windows(d):
    stack = [d.screen().root]
    while stack:
        window = stack.pop()
        try:
            children = window.query_tree().children
        except Exception:
            continue
        for child in children:
            stack.append(child)
            yield child


def find(d, title):
    for window in windows(d):
        try:
            if window.get_wm_name() == title and window.get_attributes().map_state == X.IsViewable:
                return window
        except Exception:
            continue
    return None


def main():
    command, title = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
    d = display.Display()
    deadline = time.monotonic() + seconds
    window = find(d, title)
    while window is None and time.monotonic() < deadline:
        time.sleep(0.1)
        window = find(d, title)
    if window is None:
        print(f"no window titled {title!r}", file=sys.stderr)
        return 1
    if command == "wait":
        print(window.id)
    elif command == "close":
        protocols = d.intern_atom("WM_PROTOCOLS")
        delete = d.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event)
        d.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main())
