"""The clipboard history and paste-back of the real program under X: other
programs copy with xclip (or, for a password manager's secret, with a small Qt
program that offers the secret marker beside the text), and a small window of
the test's own receives what Vellumo pastes back."""

import ctypes
import ctypes.util
import os
import subprocess
import time
import unittest

from vellumo_e2e import VellumoTestCase, read_archive, read_line, wait_for

BUILD = os.path.dirname(os.path.abspath(os.environ.get("VELLUMO_BINARY", "build/vellumo")))
OWNER = os.environ.get("VELLUMO_CLIPBOARD_OWNER",
                       os.path.join(BUILD, "tests/e2e/clipboard/vellumo-clipboard-owner"))
RECEIVER = os.environ.get("VELLUMO_PASTE_RECEIVER",
                          os.path.join(BUILD, "tests/e2e/clipboard/vellumo-paste-receiver"))

# Long enough for the 0.5-second poll to have looked at a change.
TICK = 1.2


class ClipboardTestCase(VellumoTestCase):
    def setUp(self):
        super().setUp()
        self.others = []

    def tearDown(self):
        for process in self.others:
            if process.poll() is None:
                process.kill()
                process.wait()
            for pipe in (process.stdin, process.stdout):
                if pipe and not pipe.closed:
                    pipe.close()
        super().tearDown()

    def other(self, args, wait_line=None):
        process = subprocess.Popen(args, env=self.session.env, stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE if wait_line else subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.others.append(process)
        if wait_line:
            line = read_line(process.stdout)
            self.assertEqual(line, wait_line, f"{args[0]} did not start")
        return process

    def clipboard(self):
        """What another program reads from the clipboard, or None when it is empty."""
        out = subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.session.env,
                             capture_output=True, timeout=10)
        return out.stdout.decode() if out.returncode == 0 else None

    def copy(self, text):
        """Another program copies text; xclip keeps it until someone else takes over."""
        xclip = self.other(["xclip", "-selection", "clipboard", "-quiet"])
        xclip.stdin.write(text.encode())
        xclip.stdin.close()
        self.assertTrue(wait_for(lambda: self.clipboard() == text), f"xclip did not take {text!r}")
        time.sleep(TICK)

    def copy_secret(self, text):
        self.other([OWNER, "--secret", text], wait_line="owned")
        time.sleep(TICK)

    def recorded(self):
        """The clippings' texts in the order of the collection, after a quit."""
        self.assertEqual(self.session.stop(), 0, self.session.stderr())
        root = read_archive(self.session.data_file)
        return [m["properties"]["bodystring"] for m in root["mailboxes"]]


class ClipboardHistoryTest(ClipboardTestCase):
    def test_copies_of_other_programs_become_clippings(self):
        s = self.session
        self.copy("copied before the launch")
        s.start()
        # The launch empties the clipboard: what it held is neither kept nor recorded.
        self.assertTrue(wait_for(lambda: self.clipboard() is None), self.clipboard())

        for text in ("alpha", "alpha", "beta", "alpha"):
            self.copy(text)
        self.copy_secret("hunter2-never-stored")
        self.copy("after the secret")

        texts = self.recorded()
        self.assertEqual(texts[1:], ["alpha", "beta", "alpha", "after the secret"])  # after the welcome clipping
        with open(s.data_file, "rb") as f:
            data = f.read()
        for secret in ("hunter2-never-stored", "copied before the launch"):
            self.assertNotIn(secret.encode("utf-8"), data)
            self.assertNotIn(secret.encode("utf-16-be"), data)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


def selected_row(window, width, height):
    """The window-relative y of the middle of the first highlighted (selected)
    row in the window, read from its pixels with Xlib's XGetImage; None when
    there is none. A line counts as highlighted when half of its left half or
    more is the selection's blue, whatever text is drawn on it."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.POINTER(_XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    try:
        image = x11.XGetImage(display, int(window), 0, 0, width, height, 0xFFFFFFFF, 2)  # ZPixmap
        if not image or image.contents.bits_per_pixel != 32:
            return None
        img = image.contents
        rows = []
        for y in range(height):
            line = ctypes.string_at(ctypes.addressof(img.data.contents) + y * img.bytes_per_line, width * 2)
            blue = sum(1 for x in range(0, len(line), 4) if line[x] > line[x + 2] + 60)
            if blue > width // 4:
                rows.append(y)
            elif rows:
                break
        return (rows[0] + rows[-1]) // 2 if rows else None
    finally:
        x11.XCloseDisplay(display)


class PasteBackTest(ClipboardTestCase):
    TEXT = "pasted back \u2713 50\u00a0km"

    def setUp(self):
        super().setUp()
        # The window stays open while the receiver has the focus, as with the
        # keep-open toggle on; otherwise it would close the moment it lost it.
        self.session.write_settings({"prefsAutoHide": True})

    def start_receiver(self):
        out = os.path.join(self.session.home, "received.txt")
        receiver = self.other([RECEIVER, "--place", "880,880,360,80", out], wait_line="ready")
        wid = wait_for(lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(receiver.pid), "--name", "^Paste receiver$"],
            capture_output=True, text=True, timeout=10).stdout.split())
        self.assertTrue(wid, "the receiving window did not appear")
        return out

    @staticmethod
    def received(path):
        try:
            with open(path, encoding="utf-8") as f:
                return f.read()
        except OSError:
            return None

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.session.env, check=True, timeout=10)

    def paste_back_with(self, gesture):
        s = self.session
        s.start()
        self.copy(self.TEXT)
        out = self.start_receiver()

        # The user comes back to Vellumo and points at the clipping just
        # recorded, which is the selected one.
        ids = s.window_ids()
        self.assertEqual(len(ids), 1, "Vellumo's window is not shown")
        window = ids[0]
        self.xdotool("windowfocus", "--sync", window)
        geometry = dict(line.split("=") for line in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", window], env=s.env,
            capture_output=True, text=True, check=True, timeout=10).stdout.split())
        x, y = int(geometry["X"]), int(geometry["Y"])
        row = selected_row(window, int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
        self.assertIsNotNone(row, "no selected row to be seen")
        self.xdotool("mousemove", str(x + 40), str(y + row))
        gesture()
        # Without a window manager the keyboard focus falls back to the root
        # window when Vellumo hides, and keys then go to the window under the
        # pointer: the user's hand moves to the receiver, as it would.
        self.xdotool("mousemove", "1060", "920")

        self.assertTrue(wait_for(lambda: self.received(out) == self.TEXT, timeout=10),
                        f"the receiver holds {self.received(out)!r}")
        self.assertFalse(s.window_ids(), "Vellumo's window is still shown")
        self.assertEqual(self.clipboard(), self.TEXT)
        # The watcher comes back, finds its own text equal to the selected
        # clipping and records nothing.
        time.sleep(TICK)
        self.assertEqual(self.recorded()[1:], [self.TEXT])

    def test_return_on_the_selected_clipping_pastes_it_into_the_program_before(self):
        def click_then_return():
            self.xdotool("click", "1")
            self.xdotool("key", "Return")
        self.paste_back_with(click_then_return)

    def test_double_click_on_a_clipping_pastes_it_into_the_program_before(self):
        self.paste_back_with(lambda: self.xdotool("click", "--repeat", "2", "--delay", "80", "1"))


if __name__ == "__main__":
    unittest.main()
