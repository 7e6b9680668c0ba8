import os
import re
import signal
import subprocess
import unittest
import urllib.parse

from loopback_http import LoopbackServer
from vellumo_e2e import VellumoTestCase, wait_for

REPORT_WINDOW = "^Problem Report for Vellumo$"


class CrashReportTest(VellumoTestCase):
    def crash_folder(self):
        return os.path.join(self.session.home, ".local/state/Vellumo/CrashReporter")

    def report_windows(self):
        args = ["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.session.process.pid),
                "--name", REPORT_WINDOW]
        return subprocess.run(args, capture_output=True, text=True, timeout=10).stdout.split()

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=10)

    def crash_once(self):
        s = self.session
        s.start()
        s.process.send_signal(signal.SIGSEGV)
        s.process.wait(timeout=15)
        # The signal still ends the process, as it would without the handler.
        self.assertEqual(s.process.returncode, -signal.SIGSEGV, s.stderr())
        s._stderr.close()
        reports = wait_for(lambda: os.listdir(self.crash_folder()) if os.path.isdir(self.crash_folder()) else [])
        self.assertEqual(len(reports), 1, reports)
        self.assertRegex(reports[0], r"^Vellumo_\d{4}-\d\d-\d\d-\d{6}_.+\.crash$")
        with open(os.path.join(self.crash_folder(), reports[0]), encoding="utf-8") as f:
            return f.read()

    def test_a_crash_is_offered_once_and_sent_whole(self):
        log = self.crash_once()
        for line in ("Process:     Vellumo", "Signal:      SIGSEGV (11)", "Version:     ", "Date/Time:   ",
                     "Backtrace:"):
            self.assertIn(line, log)
        self.assertRegex(log, r"Date/Time:   \d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC")

        comment = "paste & copy = 1+1? then 100% gone #2"
        s = self.session
        with LoopbackServer() as server:
            settings = s.settings()
            settings["CrashReporterPostToURL"] = server.url("/crash")
            settings["CrashReportEmail"] = "crash+reports@example.test"
            s.write_settings(settings)
            s.start()
            windows = wait_for(self.report_windows, timeout=15)
            self.assertTrue(windows, "no crash report window:\n" + s.stderr())
            self.xdotool("windowfocus", "--sync", windows[0])
            self.xdotool("type", "--delay", "20", comment)
            self.xdotool("key", "alt+s")
            self.assertTrue(wait_for(lambda: server.requests, timeout=20), s.stderr())
            # "Thank You", then the window closes.
            closed = wait_for(lambda: (self.xdotool("key", "Return"), not self.report_windows())[1],
                              timeout=15, interval=0.5)
            self.assertTrue(closed)

        method, path, headers, body = server.requests[0]
        self.assertEqual((method, path), ("POST", "/crash"))
        self.assertEqual(headers.get("Vellumo-Bug-Report"), "Vellumo")
        fields = urllib.parse.parse_qsl(body.decode("utf-8"), keep_blank_values=True, strict_parsing=True)
        self.assertEqual([k for k, _ in fields], ["log", "email", "description"])
        self.assertEqual(dict(fields), {"log": log, "email": "crash+reports@example.test", "description": comment})
        self.assertEqual(s.stop(), 0, s.stderr())

        # The next start offers nothing: the report was seen.
        s.start()
        self.assertEqual(self.report_windows(), [])
        self.assertEqual(s.stop(), 0, s.stderr())
        self.assertIn("CrashReporterLastCheckDateDefaultsKey", s.settings())

    def test_another_programs_report_and_none_at_all_offer_nothing(self):
        s = self.session
        os.makedirs(self.crash_folder())
        with open(os.path.join(self.crash_folder(), "VellumoHelper_2026-01-01-000000_h.crash"), "w") as f:
            f.write("not ours")
        s.start()
        self.assertEqual(self.report_windows(), [])
        self.assertEqual(s.stop(), 0, s.stderr())
        self.assertNotIn("CrashReporterLastCheckDateDefaultsKey", s.settings())


if __name__ == "__main__":
    unittest.main()
