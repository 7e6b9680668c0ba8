"""From opening to pasting with the keyboard alone, in the real program under
X: another program is in front, `vellumo --toggle` (what the desktop's shortcut
or the hot key runs) opens the window, a few keys choose the clipping, and
Return pastes it into the program that was in front, a small receiving window
of the test's own."""

import os
import subprocess
import unittest

import test_clipboard as clip
from vellumo_e2e import wait_for

OLDER = "zebra crossing"
NEWEST = "the newest clipping"


class KeyboardPasteTest(clip.ClipboardTestCase):
    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.session.env, capture_output=True, text=True,
                              check=True, timeout=10).stdout.strip()

    def paste_by_keyboard(self, settings, keys, expected):
        s = self.session
        s.write_settings({"firstStartEver": 1, **settings})
        s.start()
        main = s.window_ids()[0]
        self.copy(OLDER)
        self.copy(NEWEST)
        out = os.path.join(s.home, "received.txt")
        receiver = self.other([clip.RECEIVER, "--place", "880,880,360,80", out], wait_line="ready")
        found = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--pid", str(receiver.pid),
                                              "--name", "^Paste receiver$").split())
        self.assertTrue(found, "the receiving window did not appear")
        # The user works in the other program; the window steps aside.
        self.xdotool("windowfocus", "--sync", found[0])
        self.assertTrue(wait_for(lambda: not s.window_ids()), "the window stayed open behind the other program")

        toggled = s.run("--toggle")
        self.assertEqual(toggled.returncode, 0, toggled.stderr)
        self.assertTrue(wait_for(lambda: self.xdotool("getwindowfocus") == main), "the opened window has no focus")
        for key in keys:
            if key.startswith("type:"):
                self.xdotool("type", "--delay", "30", key[len("type:"):])
            else:
                self.xdotool("key", key)
        # Without a window manager the focus falls back to the root window if
        # the hand-back does not take, and keys then go to the window under the
        # pointer: the user's hand moves to the receiver, as it would.
        self.xdotool("mousemove", "1060", "920")

        self.assertTrue(wait_for(lambda: self.received(out) == expected, timeout=10),
                        f"the receiver holds {self.received(out)!r}")
        self.assertFalse(s.window_ids(), "Vellumo's window is still shown")

    @staticmethod
    def received(path):
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return None

    def test_return_on_the_list_the_window_opens_with(self):
        self.paste_by_keyboard({}, ["Return"], NEWEST)

    def test_down_from_the_search_field_then_return(self):
        self.paste_by_keyboard({"prefsSelectSearch": 1}, ["Down", "Return"], NEWEST)

    def test_typing_into_the_list_searches_and_return_pastes_the_first_found(self):
        self.paste_by_keyboard({}, ["type:zeb", "Return"], OLDER)

    def test_down_on_the_list_chooses_the_next_clipping(self):
        self.paste_by_keyboard({}, ["Down", "Return"], OLDER)


if __name__ == "__main__":
    unittest.main()
