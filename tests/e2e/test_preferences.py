"""The preferences window of the real program under X with a window manager
(openbox) and a tray (trayer), driven from the keyboard: Ctrl+, opens it in
front with the focus, the history length and the tray option change from the
keyboard, and both are in the settings file and in effect at once, without a
restart."""

import re
import shutil
import signal
import subprocess
import time

from vellumo_e2e import VellumoTestCase, read_archive, wait_for

# Long enough for the 0.5-second clipboard poll to have looked at a copy.
TICK = 1.5


def xdotool(env, *args):
    out = subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=10)
    return out.stdout.strip()


class PreferencesTest(VellumoTestCase):
    def setUp(self):
        super().setUp()
        for tool in ("openbox", "trayer"):
            if not shutil.which(tool):
                self.skipTest(f"needs {tool} (scripts/setup installs it)")
        self.helpers = []
        env = self.session.env
        self.helpers.append(subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertTrue(wait_for(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True,
            timeout=10).stdout), "openbox did not start")
        self.helpers.append(subprocess.Popen(["trayer", "--edge", "top", "--align", "right", "--widthtype",
                                              "request", "--height", "24"], env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        # The panel's window first, then the one that owns the tray selection,
        # which icons look for.
        self.assertTrue(wait_for(lambda: len(xdotool(env, "search", "--name", "^trayer$").split()) >= 2),
                        "the tray did not start")

    def tearDown(self):
        for process in reversed(self.helpers):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
            for pipe in (process.stdin,):
                if pipe and not pipe.closed:
                    pipe.close()
        super().tearDown()

    def x(self, *args):
        return xdotool(self.session.env, *args)

    def our_windows(self, name):
        """Visible windows of the program with that name, as (id, width)."""
        ids = self.x("search", "--all", "--onlyvisible", "--pid", str(self.session.process.pid),
                     "--name", name).split()
        shown = []
        for window in ids:
            geometry = self.x("getwindowgeometry", "--shell", window)
            values = dict(line.split("=", 1) for line in geometry.splitlines() if "=" in line)
            if "WIDTH" in values:
                shown.append((window, int(values["WIDTH"])))
        return shown

    def tray_icon(self):
        """The program's small window that the tray took in, if any."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.session.env, capture_output=True,
                              text=True, timeout=10).stdout
        return [line.split()[0] for line in tree.splitlines()
                if re.search(r'"Vellumo": \("vellumo" "Vellumo"\)\s+\d\dx\d\d\+', line)]

    def focused_name(self):
        return self.x("getwindowname", self.x("getwindowfocus"))

    def setting(self, key, expected):
        wait_for(lambda: self.session.settings().get(key) == expected)
        return self.session.settings().get(key)

    def copy(self, text):
        xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], env=self.session.env,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.insert(0, xclip)
        xclip.stdin.write(text.encode())
        xclip.stdin.close()
        out = lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.session.env,
                                     capture_output=True, timeout=10).stdout.decode()
        self.assertTrue(wait_for(lambda: out() == text), f"xclip did not take {text!r}")
        time.sleep(TICK)

    def test_history_length_and_tray_option_from_the_keyboard(self):
        s = self.session
        s.write_settings({"firstStartEver": 1})
        s.start()
        self.assertTrue(wait_for(self.tray_icon), "no tray icon at start")
        self.assertTrue(wait_for(lambda: self.focused_name() == "Vellumo"), "the main window has no focus")

        self.x("key", "ctrl+comma")
        self.assertTrue(wait_for(lambda: self.focused_name().startswith("General")),
                        f"Ctrl+, did not bring the preferences forward; {self.focused_name()!r} has the focus")

        # Alt+H goes to the history length; Down chooses the next length.
        self.x("key", "alt+h")
        self.x("key", "Down")
        self.assertEqual(self.setting("prefsSelectedRememberTag", 1), 1)

        # Alt+T unticks the tray option; the warning comes up with the focus,
        # and Return answers its default button, "Disable".
        self.x("key", "alt+t")
        self.assertTrue(wait_for(lambda: self.focused_name() == "Vellumo" and not any(
            w == self.x("getwindowfocus") for w, width in self.our_windows("^Vellumo$") if width > 600)),
            "the warning did not take the focus")
        self.x("key", "Return")
        self.assertIs(self.setting("useMenubar", True), True)
        self.assertTrue(wait_for(lambda: not self.tray_icon()), "the tray icon stayed")

        # Twelve copies: more than the nine clippings the shortest history keeps.
        for i in range(12):
            self.copy(f"copy {i}")
        self.assertEqual(s.stop(), 0, s.stderr())
        clippings = read_archive(s.data_file)["mailboxes"]
        # A copy that two polls under load saw as one would leave fewer, never nine.
        self.assertGreater(len(clippings), 9)
        self.assertIn("copy 11", [c["properties"]["bodystring"] for c in clippings])
        self.assertEqual(s.stderr(), "")


if __name__ == "__main__":
    import unittest
    unittest.main()
