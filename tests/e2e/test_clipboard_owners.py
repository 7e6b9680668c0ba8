"""The real program against clipboard owners that answer badly or never: the
window keeps answering while a read waits, a read that fails records nothing,
and the history goes on as soon as a well-behaved program copies again."""

import os
import select
import socket
import subprocess
import time
import unittest

from test_clipboard import BUILD, ClipboardTestCase
from vellumo_e2e import wait_for

MISBEHAVING = os.environ.get("VELLUMO_MISBEHAVING_OWNER",
                             os.path.join(BUILD, "tests/e2e/clipboard/vellumo-misbehaving-owner"))


class Lines:
    """A child's output line by line, each wait bounded. Reads the pipe itself,
    so no line sits unseen in a buffer while select() says there is nothing."""

    def __init__(self, pipe):
        self.fd = pipe.fileno()
        self.buffer = b""

    def next(self, timeout):
        """The next line, or None when none comes in time or the child ended."""
        deadline = time.monotonic() + timeout
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return None
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line.decode().strip()


class MisbehavingOwnerTest(ClipboardTestCase):
    def ask(self, command):
        """Hands a command to the running program the way a second start does,
        and says how long its answer took (None: no answer within 5 s)."""
        path = os.path.join(self.session.env["XDG_RUNTIME_DIR"],
                            "vellumo-" + "".join(c if c.isalnum() or c in ".-_" else "_"
                                                 for c in os.environ["DISPLAY"]))
        started = time.monotonic()
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            s.settimeout(5)
            s.connect(path)
            s.sendall(command.encode() + b"\n")
            try:
                answer = s.makefile().readline().strip()
            except socket.timeout:
                return None
        self.assertEqual(answer, "ok")
        return time.monotonic() - started

    def window_state(self):
        ids = self.session.window_ids()
        if not ids:
            return "hidden"
        focus = subprocess.run(["xdotool", "getwindowfocus"], env=self.session.env,
                               capture_output=True, text=True, timeout=10).stdout.strip()
        return "in front" if focus in ids else "behind"

    def owned_badly(self, mode, *extra):
        """Starts the owner and returns it with its output once Vellumo has
        asked it for something, which it is not answering (in full)."""
        owner = subprocess.Popen([MISBEHAVING, mode, *extra], env=self.session.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.others.append(owner)
        lines = Lines(owner.stdout)
        self.assertEqual(lines.next(10), "owned", "the misbehaving owner did not start")
        asked = lines.next(10)
        self.assertIsNotNone(asked, "Vellumo did not ask the owner for anything")
        self.assertTrue(asked.startswith("asked "), asked)
        return owner, lines

    def check_owner(self, mode, *extra):
        s = self.session
        s.start()
        self.copy("before")
        owner, _ = self.owned_badly(mode, *extra)

        # While the read waits, the window answers, and comes forward, hides
        # and shows again.
        seen = set()
        for _ in range(4):
            before = self.window_state()
            took = self.ask("toggle")
            self.assertIsNotNone(took, "no answer to the toggle within 5 s")
            self.assertLess(took, 1.0, f"the toggle took {took:.2f} s to be answered")
            after = wait_for(lambda: self.window_state() != before and self.window_state(), timeout=10)
            self.assertTrue(after, f"the toggle changed nothing: {before}")
            seen.add(after)
        self.assertIn("hidden", seen)
        self.assertIn("in front", seen)

        # Long enough for any read of it to be given up.
        time.sleep(2.5)
        self.assertIsNotNone(self.ask("toggle"))
        owner.kill()
        owner.wait(timeout=10)
        self.copy("after")
        texts = self.recorded()
        # After the welcome clipping: nothing of the broken owner, not even an empty text.
        self.assertEqual(texts[1:], ["before", "after"])

    def test_owner_that_never_answers(self):
        self.check_owner("silent")

    def test_owner_that_answers_only_with_its_types(self):
        self.check_owner("targets-only")

    def test_owner_that_stalls_an_incremental_transfer(self):
        self.check_owner("stall-incr")

    def test_owner_that_never_answers_and_takes_the_clipboard_again_and_again(self):
        self.check_owner("silent", "--retake", "500")

    def test_owner_that_keeps_failing_is_asked_less_and_less(self):
        """An owner whose reads keep failing is left alone between its copies;
        the next program's copy is still taken at once."""
        s = self.session
        s.start()
        owner, lines = self.owned_badly("targets-only", "--retake", "1500")
        asked = 1
        deadline = time.monotonic() + 12
        while time.monotonic() < deadline:
            line = lines.next(max(0.0, deadline - time.monotonic()))
            if line and line.startswith("asked "):
                asked += 1
        # Eight copies in the 12 s: sixteen questions if each were asked for
        # its types and its text; with the growing pauses, about half.
        self.assertLess(asked, 12, f"the failing owner was asked {asked} times")
        owner.kill()
        owner.wait(timeout=10)
        self.copy("from a well-behaved program")
        self.assertEqual(self.recorded()[1:], ["from a well-behaved program"])


class OwnerThatQuitsTest(ClipboardTestCase):
    def quit_the_owner(self):
        owner = self.others[-1]
        owner.kill()
        owner.wait(timeout=10)

    def test_text_of_a_program_that_quits_stays_on_the_clipboard(self):
        self.session.start()
        self.copy("kept after its program quit")
        self.quit_the_owner()
        self.assertTrue(wait_for(lambda: self.clipboard() == "kept after its program quit"),
                        f"the clipboard holds {self.clipboard()!r}")
        self.copy("next")
        self.assertEqual(self.recorded()[1:], ["kept after its program quit", "next"])


if __name__ == "__main__":
    unittest.main()
