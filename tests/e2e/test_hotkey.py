"""The global hot key and the commands of a second start, on the real program
under X: the stored combination works from the first moment, with Num Lock on
too; a combination another program holds leaves the program running quietly;
`vellumo --toggle`, `vellumo --quit` and a plain second start reach the running
program."""

import ctypes
import ctypes.util
import os
import subprocess
import time
import unittest

from test_window import HOT_KEY, focused_window, xdotool
from vellumo_e2e import VellumoTestCase, read_archive, wait_for

VELLUMO = os.environ.get("VELLUMO_BINARY", "build/vellumo")


class HotKeyTestCase(VellumoTestCase):
    def start(self, **settings):
        self.session.write_settings({"firstStartEver": 1, **settings})
        self.session.start()
        main = self.session.window_ids()[0]
        # A press before the window has the focus brings it forward instead of hiding it.
        self.assertTrue(wait_for(lambda: focused_window() == main), "the window did not get the focus at start")

    def shown(self):
        return bool(self.session.window_ids())

    def command(self, *args):
        return subprocess.run([VELLUMO, *args], env=self.session.env, capture_output=True, text=True, timeout=30)


class HotKeyTest(HotKeyTestCase):
    def test_stored_combination_hides_and_shows_the_window(self):
        self.start(**HOT_KEY)
        xdotool("key", "ctrl+shift+v")
        self.assertTrue(wait_for(lambda: not self.shown()), "Ctrl+Shift+V did not hide the window")
        xdotool("key", "ctrl+shift+v")
        self.assertTrue(wait_for(self.shown), "Ctrl+Shift+V did not show the window again")
        # Another combination with the same key is not the hot key: had it
        # toggled, the next press of the real one would show instead of hide.
        xdotool("key", "ctrl+v")
        xdotool("key", "ctrl+shift+v")
        self.assertTrue(wait_for(lambda: not self.shown()), "Ctrl+V acted as the hot key")
        self.assertEqual(self.session.stderr(), "")

    def test_num_lock_does_not_matter(self):
        self.start(**HOT_KEY)
        xdotool("key", "Num_Lock")
        try:
            xdotool("key", "ctrl+shift+v")
            self.assertTrue(wait_for(lambda: not self.shown()), "the hot key failed with Num Lock on")
        finally:
            xdotool("key", "Num_Lock")

    def test_no_hot_key_on_a_first_start(self):
        self.session.start()
        main = self.session.window_ids()[0]
        self.assertTrue(wait_for(lambda: focused_window() == main))
        xdotool("key", "ctrl+shift+v")
        # The window takes its keys in order: once the tab key that follows has
        # arrived, the combination before it has had its chance to hide it.
        xdotool("key", "ctrl+2")
        self.assertTrue(wait_for(lambda: self.session.setting("selectedTabIndex") == 1),
                        "the window stopped taking keys")
        self.assertTrue(self.shown())
        settings = self.session.settings()
        self.assertNotIn("hotKeyKeyCode", settings)

    def test_combination_held_elsewhere_is_silently_inactive(self):
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XGrabKey.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                                 ctypes.c_int, ctypes.c_int]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
        self.assertTrue(display)
        try:
            keycode = x11.XKeysymToKeycode(display, x11.XStringToKeysym(b"v"))
            control_shift = 4 | 1
            x11.XGrabKey(display, keycode, control_shift, x11.XDefaultRootWindow(display), 1, 1, 1)
            x11.XSync(display, 0)

            self.start(**HOT_KEY)
            xdotool("key", "ctrl+shift+v")
            xdotool("key", "ctrl+2")
            self.assertTrue(wait_for(lambda: self.session.setting("selectedTabIndex") == 1),
                            "the window stopped taking keys")
            self.assertTrue(self.shown(), "a hot key held by another program still toggled the window")
            self.assertEqual(self.session.stderr(), "", "the refused grab was reported")
            self.assertEqual(self.session.settings().get("hotKeyKeyCode"), 9)
        finally:
            x11.XCloseDisplay(display)


class SecondStartTest(HotKeyTestCase):
    def test_toggle_hides_and_shows_the_running_window(self):
        self.start()
        self.assertEqual(self.command("--toggle").returncode, 0)
        self.assertTrue(wait_for(lambda: not self.shown()), "--toggle did not hide the window")
        self.assertEqual(self.command("--toggle").returncode, 0)
        self.assertTrue(wait_for(self.shown), "--toggle did not show the window")

    def test_plain_second_start_shows_the_running_window_and_ends(self):
        self.start()
        self.command("--toggle")
        self.assertTrue(wait_for(lambda: not self.shown()))
        second = self.command()
        self.assertEqual(second.returncode, 0, second.stderr)
        self.assertTrue(wait_for(self.shown), "the running program did not show its window")
        # Asked again while it is in front, it stays.
        self.assertTrue(wait_for(lambda: focused_window() == self.session.window_ids()[0]))
        self.command()
        # Commands are taken in the order they come: had "show" hidden the
        # window, this toggle would bring it back.
        self.command("--toggle")
        self.assertTrue(wait_for(lambda: not self.shown()), "a plain start hid the window in front")
        self.assertEqual(self.session.process.poll(), None)

    def test_quit_saves_and_ends_the_running_program(self):
        self.start()
        result = self.command("--quit")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.session.process.wait(timeout=15), 0)
        self.assertIn("mailboxes", read_archive(self.session.data_file))
        # With nothing running, --quit says so and starts nothing.
        alone = self.command("--quit")
        self.assertNotEqual(alone.returncode, 0)
        self.assertIn("not running", alone.stderr)


if __name__ == "__main__":
    unittest.main()
