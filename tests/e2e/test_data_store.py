import os
import stat
import subprocess
import tempfile
import time
import unittest

from vellumo_e2e import VellumoSession, VellumoTestCase, read_archive, wait_for


class FirstStartTest(VellumoTestCase):
    def test_first_start_then_sigterm_saves_everything(self):
        s = self.session
        s.start()
        self.assertEqual(s.stop(), 0, s.stderr())

        root = read_archive(s.data_file)
        self.assertEqual(sorted(root), ["archives", "files", "mailboxes", "recents"])
        self.assertEqual(len(root["mailboxes"]), 1)
        welcome = root["mailboxes"][0]
        self.assertEqual(welcome["$classname"], "Mailbox")
        self.assertEqual(welcome["properties"]["title"], "Welcome to Vellumo")
        self.assertTrue(welcome["properties"]["body"])
        self.assertEqual(welcome["properties"]["body"], welcome["properties"]["bodystring"])

        settings = s.settings()
        for key, value in {"firstStartEver": 1, "prefsAutoSave": 1, "update0.9.6": True,
                           "prefsFont": "Monaco", "prefsSize": "11",
                           "selectedTabIndex": 0, "allowInsert": 0}.items():
            self.assertEqual(settings.get(key), value, key)

        self.assertEqual(stat.S_IMODE(os.stat(s.data_file).st_mode), 0o600)
        self.assertEqual(stat.S_IMODE(os.stat(os.path.dirname(s.data_file)).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(s.settings_file).st_mode), 0o600)
        import plistlib
        with open(s.used_docs_file, "rb") as f:
            self.assertEqual(plistlib.load(f), [])

    def test_second_start_adds_no_second_welcome_and_resets_process_state(self):
        s = self.session
        s.start()
        s.stop()
        settings = s.settings()
        settings.update(selectedTabIndex=2, allowInsert=1, prefsFont="Courier")
        s.write_settings(settings)

        s.start()
        s.stop()
        root = read_archive(s.data_file)
        self.assertEqual(len(root["mailboxes"]), 1)
        settings = s.settings()
        self.assertEqual(settings["selectedTabIndex"], 0)
        self.assertEqual(settings["allowInsert"], 0)
        self.assertEqual(settings["prefsFont"], "Courier")

    def test_unreadable_data_file_is_set_aside_not_overwritten(self):
        s = self.session
        os.makedirs(os.path.dirname(s.data_file))
        with open(s.data_file, "wb") as f:
            f.write(b"not an archive at all")
        s.write_settings({"firstStartEver": 1})
        s.start(wait_window=False)
        # The alert that says where the file went holds up nothing else.
        from vellumo_e2e import wait_for
        aside = wait_for(lambda: [n for n in os.listdir(os.path.dirname(s.data_file))
                                  if n.startswith("Vellumo.mdb.unreadable-")])
        self.assertEqual(len(aside), 1)
        with open(os.path.join(os.path.dirname(s.data_file), aside[0]), "rb") as f:
            self.assertEqual(f.read(), b"not an archive at all")
        s.stop()
        root = read_archive(s.data_file)
        self.assertEqual(root["mailboxes"], [])

    def test_sigint_also_saves(self):
        import signal
        s = self.session
        s.start()
        s.stop(signal.SIGINT)
        self.assertTrue(os.path.exists(s.data_file))


class LeftoversOfInterruptedSavesTest(VellumoTestCase):
    """Saves cut short leave their temporary files beside the file they were
    to replace; the next instance removes its own, and only its own."""

    def place(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(b"half a save")
        return path

    def test_stale_temporaries_are_removed_at_start(self):
        s = self.session
        s.write_settings({"firstStartEver": 1})
        data, config = os.path.dirname(s.data_file), os.path.dirname(s.settings_file)
        ours = [self.place(os.path.join(data, ".Vellumo.mdb.a1B2c3")),
                self.place(os.path.join(data, ".Vellumo.mdb.ZZZZZZ")),
                self.place(os.path.join(data, ".usedDocs.plist.x9y8z7")),
                self.place(os.path.join(config, ".Vellumo.plist.Qw3rty"))]
        others = [self.place(os.path.join(data, ".Vellumo.mdb.bak")),
                  self.place(os.path.join(data, ".Vellumo.mdb.a1-2c3")),
                  self.place(os.path.join(data, "Vellumo.mdb.a1B2c3")),
                  self.place(os.path.join(data, ".notes.txt.a1B2c3"))]
        s.start()
        self.assertTrue(wait_for(lambda: not any(os.path.exists(p) for p in ours)),
                        [p for p in ours if os.path.exists(p)])
        self.assertEqual([p for p in others if not os.path.exists(p)], [])

        # A second start finds the lock held: the running one may be saving.
        in_flight = self.place(os.path.join(data, ".Vellumo.mdb.s4v1ng"))
        result = s.run("--toggle")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.exists(in_flight))
        self.assertEqual(s.stop(), 0, s.stderr())


class DisplayGoesAwayTest(VellumoTestCase):
    """The X server ends under the running program (a logout without a session
    manager, a crash of the display server): what was copied is on disk."""

    def test_copies_made_before_the_x_server_ends_are_kept(self):
        displayfile = tempfile.TemporaryFile()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(displayfile.fileno()), "-nolisten", "tcp", "-noreset"],
                                pass_fds=[displayfile.fileno()], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            def display():
                displayfile.seek(0)
                data = displayfile.read().decode()
                return data.strip() if data.endswith("\n") else ""
            self.assertTrue(wait_for(display), "the private X server did not start")
            s = self.session
            s.display = ":" + display()
            s.write_settings({"firstStartEver": 1})
            s.start()
            text = "copied just before the desktop ended"
            xclip = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], env=s.env,
                                     stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            xclip.stdin.write(text.encode())
            xclip.stdin.close()
            # The history looks at the clipboard at least twice a second.
            time.sleep(2.0)
        finally:
            xvfb.kill()
            xvfb.wait(timeout=10)
        s.process.wait(timeout=20)
        root = read_archive(s.data_file)
        self.assertIn(text, [m["properties"]["bodystring"] for m in root["mailboxes"]], s.stderr())


if __name__ == "__main__":
    unittest.main()
