"""The clipboard on Wayland: the real program under a headless sway that the test
starts, with copies made by wl-copy and by a program that offers a password
with its hint, while another workspace has the focus. sway refuses to run as
root, so under root the compositor and every client run as the user nobody."""

import glob
import json
import os
import pwd
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from vellumo_e2e import VELLUMO, VellumoSession, read_archive, read_line, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))
OWNER = os.path.join(HERE, "wayland_owner.py")
UTF8 = "text/plain;charset=utf-8"
QT_WAYLAND_PLUGINS = "/usr/lib/*/qt6/plugins/platforms/libqwayland-*.so"


def unprivileged():
    """The command prefix that drops root, and the user it becomes; none when not root."""
    if os.getuid() != 0:
        return [], None
    try:
        user = pwd.getpwnam("nobody")
    except KeyError:
        return None, None
    return ["setpriv", f"--reuid={user.pw_uid}", f"--regid={user.pw_gid}", "--clear-groups"], user


class Sway:
    """A headless sway in a folder of its own, with no input devices and no GPU."""

    def __init__(self, root, prefix, user):
        self.root = root
        self.prefix = prefix
        self.runtime = os.path.join(root, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(root, "sway.config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
        if user:
            for path in (root, self.runtime):
                os.chown(path, user.pw_uid, user.pw_gid)
        self.log = open(os.path.join(root, "sway.log"), "w")
        env = self.base_env()
        env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.process = subprocess.Popen([*prefix, "sway", "-c", config], env=env, cwd=root,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.display = wait_for(self.find_display, timeout=20)
        self.ipc = wait_for(lambda: glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock")), timeout=20)

    def base_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.root, "XDG_RUNTIME_DIR": self.runtime,
                "LANG": "C.UTF-8"}

    def find_display(self):
        if self.process.poll() is not None:
            return None
        sockets = [p for p in glob.glob(os.path.join(self.runtime, "wayland-*")) if not p.endswith(".lock")]
        return sockets[0] if sockets else None

    @property
    def client_env(self):
        env = self.base_env()
        env["WAYLAND_DISPLAY"] = self.display
        env["SWAYSOCK"] = self.ipc[0]
        return env

    def run(self, *args, input=None):
        return subprocess.run([*self.prefix, *args], env=self.client_env, input=input, capture_output=True,
                              timeout=20)

    def focused(self):
        """The pid and name of what has the focus (no pid for a workspace), or None."""
        out = self.run("swaymsg", "-t", "get_tree", "-r")
        if out.returncode != 0:
            return None
        nodes = [json.loads(out.stdout)]
        while nodes:
            node = nodes.pop()
            if node.get("focused"):
                return node.get("pid", 0), node.get("name")
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return None

    def window_names(self, pid):
        out = self.run("swaymsg", "-t", "get_tree", "-r")
        names, nodes = [], [json.loads(out.stdout)] if out.returncode == 0 else []
        while nodes:
            node = nodes.pop()
            if node.get("pid") == pid:
                names.append(node.get("name"))
            nodes += node.get("nodes", []) + node.get("floating_nodes", [])
        return names

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class WaylandSession(VellumoSession):
    """The program as a client of the test's sway."""

    def __init__(self, sway, user):
        super().__init__(home=os.path.join(sway.root, "home"))
        os.makedirs(self.home)
        self.sway = sway
        self.user = user

    @property
    def env(self):
        env = super().env
        env.pop("DISPLAY", None)
        env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=self.sway.display,
                   XDG_RUNTIME_DIR=self.sway.runtime)
        return env

    def start(self):
        self.point_services_at_loopback()
        if self.user:
            for folder, _, files in os.walk(self.home):
                os.chown(folder, self.user.pw_uid, self.user.pw_gid)
                for name in files:
                    os.chown(os.path.join(folder, name), self.user.pw_uid, self.user.pw_gid)
        self._stderr = open(self.stderr_path, "w")
        # Copied where the unprivileged user can run it, as the owner script is.
        binary = os.path.join(self.sway.root, "vellumo")
        if not os.path.exists(binary):
            shutil.copy(VELLUMO, binary)
            os.chmod(binary, 0o755)
        self.process = subprocess.Popen([*self.sway.prefix, binary], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr)
        # The window opens with a zoom of a picture of it, a window of its own
        # that gives way to the real one.
        assert wait_for(lambda: self.sway.window_names(self.process.pid) == ["Vellumo"], timeout=20), \
            "the main window did not appear:\n" + self.stderr()
        return self


class WaylandClipboardTest(unittest.TestCase):
    def setUp(self):
        for tool in ("sway", "swaymsg", "wl-copy", "wl-paste", "setpriv"):
            if not shutil.which(tool):
                self.skipTest(f"needs {tool} (scripts/setup installs it)")
        if not glob.glob(QT_WAYLAND_PLUGINS):
            self.skipTest("needs Qt's Wayland platform plugin (qt6-wayland)")
        prefix, user = unprivileged()
        if prefix is None:
            self.skipTest("runs as root and there is no user nobody to run sway as")
        self.root = tempfile.mkdtemp(prefix="vellumo-wayland-")
        os.chmod(self.root, 0o755)
        # The user sway runs as may not reach the checkout (a root-only home),
        # so the owner script it runs is copied beside sway's own files.
        self.owner = os.path.join(self.root, "wayland_owner.py")
        shutil.copy(OWNER, self.owner)
        os.chmod(self.owner, 0o644)
        self.others = []
        self.sway = Sway(self.root, prefix, user)
        self.assertTrue(self.sway.display and self.sway.ipc, "sway did not start:\n" + self.sway_log())
        self.session = WaylandSession(self.sway, user)

    def tearDown(self):
        for process in self.others:
            if process.poll() is None:
                process.kill()
                process.wait()
            for pipe in (process.stdin, process.stdout):
                if pipe and not pipe.closed:
                    pipe.close()
        if self.session.process and self.session.process.poll() is None:
            self.session.process.kill()
            self.session.process.wait()
        self.sway.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def sway_log(self):
        with open(os.path.join(self.root, "sway.log")) as f:
            return f.read()

    def unfocused(self):
        """Whether something else than the program's window has the focus. The
        picture that zooms as the window hides counts as elsewhere: it takes no
        keys and is gone when the zoom ends."""
        focused = self.sway.focused()
        return focused is not None and focused != (self.session.process.pid, "Vellumo")

    def start_unfocused(self):
        """The program's window on the first workspace, the focus on an empty
        one. A window shown again while starting is put on the workspace in
        view, so the focus moves on until it stays away."""
        self.session.start()
        attempts = iter(range(100))

        def moved_away():
            self.assertEqual(self.sway.run("swaymsg", "workspace", f"elsewhere-{next(attempts)}").returncode, 0)
            return wait_for(self.unfocused, timeout=2)
        self.assertTrue(wait_for(moved_away, timeout=20), "Vellumo keeps the focus")

    def paste(self, kind=None):
        """What another program reads from the clipboard, or None when it is empty."""
        out = self.sway.run("wl-paste", "--no-newline", *(["--type", kind] if kind else []))
        return out.stdout.decode() if out.returncode == 0 else None

    def copy(self, text):
        """wl-copy serving text to one reader only: its quitting says that the
        program has read the copy."""
        process = subprocess.Popen([*self.sway.prefix, "wl-copy", "--foreground", "--paste-once", text],
                                   env=self.sway.client_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.others.append(process)
        self.assertTrue(wait_for(lambda: process.poll() is not None, timeout=15), f"nobody read {text!r}")

    def own(self, *contents):
        """A program that keeps contents offered in several types, and says when
        each is read."""
        process = subprocess.Popen([*self.sway.prefix, sys.executable, self.owner, *contents], env=self.sway.client_env,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                   bufsize=0)  # lines read one at a time, none held in a buffer
        self.others.append(process)
        process.said = []
        self.assertTrue(self.said(process, "owned"), "the owner did not take the clipboard")
        return process

    @staticmethod
    def said(process, line, timeout=15):
        """Whether the owner printed line, soon: a reader may come before the
        compositor's word that the owner holds the clipboard."""
        deadline = time.monotonic() + timeout
        while line not in process.said and time.monotonic() < deadline:
            heard = read_line(process.stdout, timeout=max(0.0, deadline - time.monotonic()))
            if not heard:
                break
            process.said.append(heard)
        return line in process.said

    def recorded(self):
        """The clippings' texts in the order of the collection, after a quit
        that ends a run spent without the focus."""
        self.assertTrue(self.unfocused(), "Vellumo took the focus")
        self.assertEqual(self.session.stop(), 0, self.session.stderr())
        root = read_archive(self.session.data_file)
        return [m["properties"]["bodystring"] for m in root["mailboxes"]]

    def test_copies_made_elsewhere_are_recorded_and_a_secret_is_not(self):
        self.start_unfocused()
        for text in ("alpha", "alpha", "beta \u2713"):
            self.copy(text)
        secret = self.own(UTF8, "hunter2-never-stored", "x-kde-passwordManagerHint", "secret")
        self.assertTrue(self.said(secret, "sent x-kde-passwordManagerHint"), "the hint was not read")
        self.copy("after the secret")

        texts = self.recorded()
        self.assertEqual(texts[1:], ["alpha", "beta \u2713", "after the secret"])  # after the welcome clipping
        with open(self.session.data_file, "rb") as f:
            data = f.read()
        self.assertNotIn(b"hunter2", data)
        self.assertNotIn("hunter2".encode("utf-16-be"), data)

    def test_the_text_stays_on_the_clipboard_when_its_owner_quits(self):
        self.start_unfocused()
        owner = self.own(UTF8, "kept after its owner")
        self.assertTrue(self.said(owner, f"sent {UTF8}"), "the copy was not read")
        owner.stdin.close()
        self.assertTrue(wait_for(lambda: owner.poll() is not None, timeout=10), "the owner did not quit")
        self.assertTrue(wait_for(lambda: self.paste() == "kept after its owner", timeout=10),
                        f"the clipboard holds {self.paste()!r}")
        # Put back, not copied again: one clipping.
        self.assertEqual(self.recorded()[1:], ["kept after its owner"])


if __name__ == "__main__":
    unittest.main()
