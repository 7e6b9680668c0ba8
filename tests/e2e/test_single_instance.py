"""One Vellumo per data file, on the real program: while the running one holds
its lock, later starts never run beside it, even when it does not answer at
all; a lock left by a killed program is taken over."""

import os
import signal
import subprocess
import unittest

from vellumo_e2e import VELLUMO, VellumoTestCase, wait_for


class SingleInstanceTest(VellumoTestCase):
    def later(self, *args):
        return subprocess.Popen([VELLUMO, *args], env=self.session.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)

    def test_a_program_that_does_not_answer_is_never_joined(self):
        self.session.write_settings({"firstStartEver": 1})
        self.session.start()
        first = self.session.process
        # Stopped, it holds its lock and answers nobody, like one held up for long.
        os.kill(first.pid, signal.SIGSTOP)
        try:
            starts = [self.later("--toggle"), self.later()]
            for start in starts:
                _, err = start.communicate(timeout=40)
                self.assertNotEqual(start.returncode, 0)
                self.assertIn("busy", err)
        finally:
            os.kill(first.pid, signal.SIGCONT)
        # The first one runs on and still takes commands.
        self.assertEqual(self.session.run("--quit").returncode, 0)
        self.assertEqual(first.wait(timeout=15), 0)
        self.session.stop()
        self.assertTrue(os.path.exists(self.session.data_file))

    def test_the_lock_of_a_killed_program_is_taken_over(self):
        self.session.write_settings({"firstStartEver": 1})
        self.session.start()
        self.session.stop(signal.SIGKILL)
        self.assertTrue(os.path.exists(self.session.data_file + ".lock"))
        self.session.start()
        self.assertEqual(self.session.run("--quit").returncode, 0)
        self.assertTrue(wait_for(lambda: self.session.process.poll() is not None, 15))
        self.session.stop()


if __name__ == "__main__":
    unittest.main()
