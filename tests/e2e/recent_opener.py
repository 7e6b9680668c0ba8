"""Opens documents the way a desktop program does: through GTK's own recent
manager, which keeps $XDG_DATA_HOME/recently-used.xbel. Each document is
written to the list before the next one is opened.

    recent_opener.py PATH...     (exit status 0 once all are in the list)
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main(paths):
    manager = Gtk.RecentManager.get_default()
    loop = GLib.MainLoop()
    pending = list(paths)
    failures = []

    def open_next():
        path = pending.pop(0)
        if not manager.add_item(GLib.filename_to_uri(path, None)):
            failures.append(path)
            loop.quit()

    # The manager writes its file just before it announces the change.
    def changed(_manager):
        if pending:
            open_next()
        else:
            loop.quit()

    def give_up():
        failures.append("no change announced within the time limit")
        loop.quit()
        return False

    manager.connect("changed", changed)
    GLib.timeout_add_seconds(20, give_up)
    open_next()
    loop.run()
    for failure in failures:
        print("recent_opener:", failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
