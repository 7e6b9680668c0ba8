import os
import subprocess
import unittest

from vellumo_e2e import VellumoTestCase, read_archive, wait_for


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=10).stdout.strip()


class FileShelfTest(VellumoTestCase):
    def focus_main_window(self):
        window = wait_for(lambda: self.session.window_ids(), timeout=10)
        self.assertTrue(window, self.session.stderr())

        def focused():
            xdotool("windowactivate", window[0])
            xdotool("windowfocus", window[0])
            return xdotool("getwindowfocus") == window[0]
        self.assertTrue(wait_for(focused, timeout=10, interval=0.2), "the main window takes no focus")

    def dialog_open(self):
        args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.session.process.pid),
                "--name", "Choose a File or Folder"]
        return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout.split()

    def add_by_panel(self, path):
        # The window may still be on its way in (the zoom) when the first keys
        # come; the shelf's tab and its shortcut are asked for again then.
        for _ in range(5):
            self.focus_main_window()
            xdotool("key", "ctrl+4")
            xdotool("key", "ctrl+o")
            if wait_for(self.dialog_open, timeout=4):
                break
        self.assertTrue(self.dialog_open(), "the open panel did not appear")
        dialog = self.dialog_open()[0]
        xdotool("windowfocus", "--sync", dialog)
        xdotool("type", "--delay", "5", path)
        xdotool("key", "Return")
        self.assertTrue(wait_for(lambda: not self.dialog_open(), timeout=10), "the open panel stayed")

    def test_two_files_added_one_kept_survive_quitting(self):
        s = self.session
        folder = os.path.join(s.home, "shelf")
        os.makedirs(folder)
        paths = []
        for name, size in (("first report.txt", 1536), ("second.txt", 20)):
            path = os.path.join(folder, name)
            with open(path, "wb") as f:
                f.write(b"x" * size)
            paths.append(path)

        s.start()
        for path in paths:
            self.add_by_panel(path)
        # The tag field has the focus after an addition; the shelf's table is
        # the stop before it, and Space there marks the selected entry kept.
        self.focus_main_window()
        xdotool("key", "shift+Tab")
        xdotool("key", "space")
        # Quitting by the keyboard comes after the mark in the same queue of
        # events, and the program saves as it quits.
        xdotool("key", "ctrl+q")
        s.process.wait(timeout=15)
        self.assertEqual(s.stop(), 0, s.stderr())

        files = read_archive(s.data_file)["files"]
        by_path = {entry["properties"]["path"]: entry["properties"] for entry in files}
        self.assertEqual(sorted(by_path), sorted(paths), s.stderr())
        # The entry selected last keeps its size text; the refresh at that
        # selection left the other one its byte count, which the list shows as
        # the same text.
        self.assertEqual(by_path[paths[1]]["size"], "20 B")
        self.assertIn(by_path[paths[0]]["size"], ("1.5 KB", 1536))
        self.assertEqual(by_path[paths[0]]["title"], "first report")
        for properties in by_path.values():
            self.assertTrue(properties["kind"], properties)
        self.assertEqual(by_path[paths[0]]["keep"], "0")
        self.assertNotEqual(by_path[paths[1]]["keep"], "0")


if __name__ == "__main__":
    unittest.main()
