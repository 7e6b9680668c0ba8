"""The Recent tab follows what desktop programs open: documents are opened
through GTK's own recent manager, and the running Vellumo takes them in."""

import os
import plistlib
import subprocess
import sys
import unittest

from vellumo_e2e import VellumoTestCase, read_archive, wait_for

OPENER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "recent_opener.py")
PENDING_KEY = "theRecentPath]"


def gtk_python():
    """A Python that has GTK's introspection bindings (the system's, when the
    one running the tests is another)."""
    for candidate in (sys.executable, "/usr/bin/python3"):
        if not candidate or not os.path.exists(candidate):
            continue
        probe = subprocess.run([candidate, "-c", "import gi; gi.require_version('Gtk', '3.0')"],
                               capture_output=True, timeout=30)
        if probe.returncode == 0:
            return candidate
    return None


class RecentDocumentsTest(VellumoTestCase):
    def setUp(self):
        super().setUp()
        self.python = gtk_python()
        if not self.python:
            self.skipTest("needs python3-gi and gir1.2-gtk-3.0 (scripts/setup installs them)")
        self.docs = os.path.join(self.session.home, "Documents")
        os.makedirs(self.docs)

    def document(self, name):
        path = os.path.join(self.docs, name)
        with open(path, "w") as f:
            f.write(name)
        return path

    def open_in_desktop_program(self, *paths):
        result = subprocess.run([self.python, OPENER, *paths], env=self.session.env,
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)

    def pending_path(self):
        try:
            return self.session.settings().get(PENDING_KEY)
        except (OSError, plistlib.InvalidFileException):
            return None

    def used_documents(self):
        try:
            with open(self.session.used_docs_file, "rb") as f:
                return plistlib.load(f)
        except (OSError, plistlib.InvalidFileException):
            return None

    def recent_paths(self):
        return [entry["properties"]["path"] for entry in read_archive(self.session.data_file)["recents"]]

    def test_documents_opened_while_running_arrive_in_the_list(self):
        s = self.session
        s.write_settings({"firstStartEver": 1})
        s.start()
        # The seeding a second after start found the desktop's list empty.
        self.assertTrue(wait_for(lambda: self.used_documents() is not None, timeout=20), s.stderr())
        self.assertEqual(self.used_documents(), [])

        report = self.document("report.txt")
        notes = self.document("My Notes été.txt")
        self.open_in_desktop_program(report)
        self.assertTrue(wait_for(lambda: self.pending_path() == report, timeout=20), s.stderr())
        self.open_in_desktop_program(notes)
        self.assertTrue(wait_for(lambda: self.pending_path() == notes, timeout=20), s.stderr())
        # Opened again: already listed, so no second entry. The document opened
        # after it shows that the change was seen and passed over.
        self.open_in_desktop_program(report)
        later = self.document("later.txt")
        self.open_in_desktop_program(later)
        self.assertTrue(wait_for(lambda: self.pending_path() == later, timeout=20), s.stderr())

        self.assertEqual(s.stop(), 0, s.stderr())
        self.assertEqual(self.used_documents(), [later, notes, report])
        self.assertCountEqual(self.recent_paths(), [report, notes, later])

    def test_an_empty_list_is_seeded_from_the_desktops_list(self):
        s = self.session
        s.write_settings({"firstStartEver": 1})
        first, second, third = (self.document(n) for n in ("first.txt", "second.txt", "third.txt"))
        self.open_in_desktop_program(first, second, third)

        s.start()
        self.assertEqual(wait_for(self.used_documents, timeout=20), [third, second, first], s.stderr())
        self.assertEqual(s.stop(), 0, s.stderr())
        # Taken in the desktop's order, newest first, so the last taken (the
        # oldest document) is the newest entry.
        self.assertEqual(self.used_documents(), [first, second, third])
        self.assertCountEqual(self.recent_paths(), [first, second, third])


if __name__ == "__main__":
    unittest.main()
