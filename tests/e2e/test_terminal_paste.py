"""Paste-back into a real xterm: terminals take Ctrl+Shift+V as paste (Ctrl+V
reaches the program inside them as a control character), and Vellumo tells the
terminal by its window class. The xterm is given the Ctrl+Shift+V binding that
its users commonly add, since xterm binds no key to the clipboard by itself;
the shell inside writes every byte it receives to a file."""

import os
import shutil
import subprocess
import unittest

from test_clipboard import ClipboardTestCase, selected_row
from vellumo_e2e import wait_for

XTERM_PASTE = ("XTerm*VT100.translations: #override \\n"
               " Ctrl Shift <Key>V: insert-selection(CLIPBOARD) \\n")


class TerminalPasteTest(ClipboardTestCase):
    TEXT = "echo pasted back \u2713"

    def setUp(self):
        super().setUp()
        if not shutil.which("xterm"):
            self.skipTest("needs xterm")
        self.session.write_settings({"prefsAutoHide": True})

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.session.env, check=True, timeout=30,
                              capture_output=True, text=True).stdout

    def start_xterm(self):
        out = os.path.join(self.session.home, "typed.bin")
        size = len(self.TEXT.encode())
        # Raw input, no echo: exactly the bytes the terminal sends, as they come.
        script = f"stty -icanon -echo min 1; head -c {size} > '{out}.part' && mv '{out}.part' '{out}'; sleep 60"
        xterm = self.other(["xterm", "-geometry", "60x5+700+800", "-xrm", XTERM_PASTE, "-en", "UTF-8",
                            "-e", "sh", "-c", script])
        wid = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(xterm.pid)],
            env=self.session.env, capture_output=True, text=True, timeout=10).stdout.split(), timeout=20)
        self.assertTrue(wid, "the xterm did not appear")
        return out, wid[0]

    def test_paste_back_into_xterm_delivers_the_text(self):
        s = self.session
        s.start()
        self.copy(self.TEXT)
        out, xterm = self.start_xterm()

        ids = s.window_ids()
        self.assertEqual(len(ids), 1, "Vellumo's window is not shown")
        window = ids[0]
        self.xdotool("windowfocus", "--sync", window)
        geometry = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        row = selected_row(window, int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        self.assertIsNotNone(row, "no selected row to be seen")
        self.xdotool("mousemove", str(int(geometry["X"]) + 40), str(int(geometry["Y"]) + row))
        self.xdotool("click", "1")
        self.xdotool("key", "Return")
        # Without a window manager the focus falls back to the root when
        # Vellumo hides, and keys go to the window under the pointer.
        xterm_geometry = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", xterm).split())
        self.xdotool("mousemove", str(int(xterm_geometry["X"]) + 40), str(int(xterm_geometry["Y"]) + 20))

        def typed():
            try:
                with open(out, "rb") as f:
                    return f.read()
            except OSError:
                return None
        self.assertTrue(wait_for(lambda: typed() is not None, timeout=10), "the xterm received nothing")
        self.assertEqual(typed().decode("utf-8", "replace"), self.TEXT)


if __name__ == "__main__":
    unittest.main()
