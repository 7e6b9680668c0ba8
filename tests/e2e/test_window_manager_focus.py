"""The main window under a window manager (openbox): after the hot key hid
and showed it in quick succession, the window that has the keyboard focus is
the one in front, whatever the toolkit's own focus bookkeeping believes, so
`vellumo --toggle` hides it and the next one shows it again."""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import time

from test_window import HOT_KEY
from vellumo_e2e import VELLUMO, VellumoTestCase, wait_for

FOCUS_OUT = 10
NOTIFY_NONLINEAR = 3
FOCUS_CHANGE_MASK = 1 << 21


class _FocusChange(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("mode", ctypes.c_int),
                ("detail", ctypes.c_int)]


class _Event(ctypes.Union):
    _fields_ = [("focus", _FocusChange), ("pad", ctypes.c_long * 24)]


def tell_focus_went(display_name, window):
    """Sends the window a report that it lost the focus, while the server keeps
    the focus in it: the kind of stray, late report that leaves a toolkit out
    of step with the server."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(display_name.encode())
    assert display, "no connection to the X server"
    try:
        event = _Event()
        event.focus.type = FOCUS_OUT
        event.focus.window = int(window)
        event.focus.detail = NOTIFY_NONLINEAR
        assert x11.XSendEvent(display, int(window), 0, FOCUS_CHANGE_MASK, ctypes.byref(event))
        x11.XSync(display, 0)
    finally:
        x11.XCloseDisplay(display)


class WindowManagerFocusTest(VellumoTestCase):
    def setUp(self):
        super().setUp()
        if not shutil.which("openbox"):
            self.skipTest("needs openbox (scripts/setup installs it)")
        env = self.session.env
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertTrue(wait_for(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True,
            timeout=10).stdout), "openbox did not start")

    def tearDown(self):
        if self.wm.poll() is None:
            self.wm.send_signal(signal.SIGTERM)
            try:
                self.wm.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.wm.kill()
                self.wm.wait()
        super().tearDown()

    def x(self, *args):
        return subprocess.run(["xdotool", *args], env=self.session.env, capture_output=True, text=True,
                              timeout=10).stdout.strip()

    def shown(self):
        return bool(self.session.window_ids())

    def focused(self):
        ids = self.session.window_ids()
        return bool(ids) and self.x("getwindowfocus") == ids[0]

    def toggle(self):
        result = subprocess.run([VELLUMO, "--toggle"], env=self.session.env, capture_output=True, text=True,
                                timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_toggle_hides_the_focused_window_after_a_quick_hide_and_show(self):
        s = self.session
        s.write_settings({"firstStartEver": 1, **HOT_KEY})
        s.start()
        self.assertTrue(wait_for(self.focused), "the window did not get the focus at start")

        # Hide and show within a tenth of a second.
        self.x("key", "--delay", "50", "ctrl+shift+v", "ctrl+shift+v")
        self.assertTrue(wait_for(self.focused), "the window is not shown with the focus")
        tell_focus_went(s.env["DISPLAY"], s.window_ids()[0])
        # The stray report is not the user leaving: the window stays, with the focus.
        time.sleep(0.5)
        self.assertTrue(self.shown(), "a focus loss the server never saw closed the window")
        self.assertTrue(self.focused())

        self.toggle()
        self.assertTrue(wait_for(lambda: not self.shown()), "--toggle brought the focused window forward")
        self.toggle()
        self.assertTrue(wait_for(self.focused), "--toggle did not show the window again")
        self.toggle()
        self.assertTrue(wait_for(lambda: not self.shown()), "--toggle did not hide the window again")
        self.assertEqual(s.stderr(), "")


if __name__ == "__main__":
    import unittest
    unittest.main()
