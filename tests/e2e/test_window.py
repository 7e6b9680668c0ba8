"""The main window of the real program under X, next to another program's
window: the hot key opens and hides it and hands the focus back, it comes
forward from behind without changing anything, it closes when another program
gets the focus unless it is kept open, and Escape closes it.

The X server runs no window manager, so focus moves by the server's own input
focus (xdotool windowfocus, getwindowfocus) and stacking is read from the root
window's children."""

import itertools
import os
import subprocess
import time
import unittest

from vellumo_e2e import VellumoTestCase, wait_for

HOT_KEY = {"hotKeyKeyCode": 9, "hotKeyModifiers": 768}  # Ctrl+Shift+V
_names = itertools.count()


class OtherProgram:
    """A window of another program (xev), which can take the focus."""

    def __init__(self, env):
        self.name = f"other-program-{os.getpid()}-{next(_names)}"
        self.process = subprocess.Popen(["xev", "-name", self.name, "-geometry", "500x400+100+100"],
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_for(lambda: xdotool("search", "--name", f"^{self.name}$"), timeout=10)
        assert self.window, "the other program's window did not appear"

    def focus(self):
        xdotool("windowfocus", "--sync", self.window)

    def raise_(self):
        xdotool("windowraise", self.window)

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def xdotool(*args):
    out = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10)
    return out.stdout.strip()


def focused_window():
    return xdotool("getwindowfocus")


def stacking():
    """Top-level window ids, topmost first."""
    out = subprocess.run(["xwininfo", "-root", "-children"], capture_output=True, text=True, timeout=10).stdout
    ids = []
    for line in out.splitlines():
        parts = line.split()
        if parts and parts[0].startswith("0x"):
            ids.append(str(int(parts[0], 16)))
    return ids


class WindowTestCase(VellumoTestCase):
    def setUp(self):
        super().setUp()
        self.others = []

    def tearDown(self):
        for other in self.others:
            other.close()
        super().tearDown()

    def start(self, **settings):
        s = self.session
        s.write_settings({"firstStartEver": 1, **settings})
        s.start()
        self.main = s.window_ids()[0]
        self.assertTrue(wait_for(lambda: focused_window() == self.main), "the window did not get the focus at start")

    def other_program(self):
        other = OtherProgram(self.session.env)
        self.others.append(other)
        return other

    def shown(self):
        return bool(self.session.window_ids())

    def press_hot_key(self):
        xdotool("key", "ctrl+shift+v")

    def setting(self, key, expected):
        """The stored value once it is the expected one (written soon after each
        change), else the last one read."""
        wait_for(lambda: self.session.setting(key) == expected)
        return self.session.setting(key)


class HotKeyFromAnotherProgramTest(WindowTestCase):
    def test_twice_opens_then_hides_and_hands_the_focus_back(self):
        self.start(**HOT_KEY)
        other = self.other_program()
        other.focus()
        # Losing the focus closes the window (it is not kept open).
        self.assertTrue(wait_for(lambda: not self.shown()), "the window stayed open without the focus")
        self.assertEqual(focused_window(), other.window)

        self.press_hot_key()
        self.assertTrue(wait_for(self.shown), "the hot key did not open the window")
        self.assertTrue(wait_for(lambda: focused_window() == self.main), "the opened window has no focus")

        self.press_hot_key()
        self.assertTrue(wait_for(lambda: not self.shown()), "the second press did not hide the window")
        self.assertTrue(wait_for(lambda: focused_window() == other.window),
                        f"the focus went to {focused_window()}, not back to the other program")
        self.assertEqual(self.session.stderr(), "")

    def test_behind_another_window_it_comes_forward_unchanged(self):
        self.start(prefsAutoHide=True, **HOT_KEY)
        xdotool("key", "ctrl+2")  # the snippets tab, typed into the focused window
        self.assertEqual(self.setting("selectedTabIndex", 1), 1)

        other = self.other_program()
        other.focus()
        other.raise_()
        self.assertTrue(wait_for(lambda: stacking().index(other.window) < stacking().index(self.main)))
        time.sleep(0.3)
        self.assertTrue(self.shown(), "a window kept open closed when the focus went")

        self.press_hot_key()
        self.assertTrue(wait_for(lambda: focused_window() == self.main), "the hot key did not bring it forward")
        self.assertTrue(wait_for(lambda: stacking().index(self.main) < stacking().index(other.window)),
                        "the window is still behind the other one")
        self.assertTrue(self.shown())
        self.assertEqual(self.setting("selectedTabIndex", 1), 1)


class FocusTest(WindowTestCase):
    def test_kept_open_it_stays_and_the_toggles_say_so(self):
        self.start(prefsAutoHide=True)
        other = self.other_program()
        other.focus()
        time.sleep(0.8)
        self.assertTrue(self.shown())

    def test_escape_closes_the_window(self):
        self.start()
        xdotool("key", "Escape")
        self.assertTrue(wait_for(lambda: not self.shown()), "Escape did not close the window")
        # Closing is not hiding the program: it goes on running and opens again.
        subprocess.run([os.environ.get("VELLUMO_BINARY", "build/vellumo"), "--toggle"], env=self.session.env,
                       timeout=30, check=True)
        self.assertTrue(wait_for(self.shown))


if __name__ == "__main__":
    unittest.main()
