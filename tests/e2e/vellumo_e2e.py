"""Drives the real build/vellumo under the X server in $DISPLAY, the way a user
would: a temporary home, copies made with xclip, keys pressed with xdotool, and
the data and settings files read from outside the process."""

import os
import plistlib
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

VELLUMO = os.environ.get("VELLUMO_BINARY", "build/vellumo")


def wait_for(predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


def read_line(pipe, timeout=10.0):
    """One line from a child's output, or "" when none comes in time: a child
    that hangs fails the test instead of holding it."""
    ready, _, _ = select.select([pipe], [], [], timeout)
    return pipe.readline().decode().strip() if ready else ""


def resolve(objects, ref):
    """Follows a keyed-archive reference to a plain Python value."""
    if isinstance(ref, plistlib.UID):
        ref = objects[ref.data]
    if ref == "$null":
        return None
    if isinstance(ref, dict) and "$class" in ref:
        cls = objects[ref["$class"].data]["$classname"]
        if cls in ("NSDictionary", "NSMutableDictionary"):
            keys = [resolve(objects, k) for k in ref["NS.keys"]]
            values = [resolve(objects, v) for v in ref["NS.objects"]]
            return dict(zip(keys, values))
        if cls in ("NSArray", "NSMutableArray"):
            return [resolve(objects, v) for v in ref["NS.objects"]]
        if cls == "NSDate":
            return ref["NS.time"]
        fields = {k: resolve(objects, v) for k, v in ref.items() if k != "$class"}
        fields["$classname"] = cls
        return fields
    return ref


def read_archive(path):
    with open(path, "rb") as f:
        top = plistlib.load(f)
    assert top["$archiver"] == "NSKeyedArchiver", top.get("$archiver")
    return resolve(top["$objects"], top["$top"]["root"])


class VellumoSession:
    """One run of the program in its own home folder."""

    def __init__(self, home=None):
        self.home = home or tempfile.mkdtemp(prefix="vellumo-e2e-")
        self.process = None
        # Another X server than the one in $DISPLAY, when a test runs its own.
        self.display = None
        self.stderr_path = os.path.join(self.home, "stderr.log")

    @property
    def env(self):
        env = dict(os.environ)
        env.update(
            HOME=self.home,
            XDG_DATA_HOME=os.path.join(self.home, ".local/share"),
            XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
            XDG_STATE_HOME=os.path.join(self.home, ".local/state"),
            XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
            XDG_RUNTIME_DIR=os.path.join(self.home, "runtime"),
            QT_QPA_PLATFORM="xcb",
        )
        env.pop("WAYLAND_DISPLAY", None)
        if self.display:
            env["DISPLAY"] = self.display
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
        return env

    @property
    def data_file(self):
        return os.path.join(self.home, ".local/share/Vellumo/Vellumo.mdb")

    @property
    def settings_file(self):
        return os.path.join(self.home, ".config/Vellumo/Vellumo.plist")

    @property
    def used_docs_file(self):
        return os.path.join(self.home, ".local/share/Vellumo/usedDocs.plist")

    def write_settings(self, values):
        os.makedirs(os.path.dirname(self.settings_file), exist_ok=True)
        with open(self.settings_file, "wb") as f:
            plistlib.dump(values, f)

    def settings(self):
        """The settings file as it is now; empty until the program first writes it,
        so that a test polling for a value waits instead of failing."""
        try:
            with open(self.settings_file, "rb") as f:
                return plistlib.load(f)
        except FileNotFoundError:
            return {}

    def setting(self, key):
        """One stored setting; None while the settings file is not written yet."""
        try:
            return self.settings().get(key)
        except FileNotFoundError:
            return None

    def run(self, *args, **kwargs):
        return subprocess.run([VELLUMO, *args], env=self.env, capture_output=True, text=True, timeout=30, **kwargs)

    # Every address the program sends to, pointed at a closed port of this
    # machine unless a test set its own: no run leaves the loopback interface.
    LOOPBACK_SERVICES = {
        key: "http://127.0.0.1:9/" + key
        for key in ("FeedbackURL", "HomePageURL", "AcknowledgementsURL", "SupportURL", "ManualURL",
                    "DownloadPageURL", "UPDATE_PLIST_URL", "CrashReporterPostToURL")
    }

    def point_services_at_loopback(self):
        settings = {}
        if os.path.exists(self.settings_file):
            try:
                settings = self.settings()
            except Exception:
                return  # a test's deliberately unreadable file stays as it is
        missing = {k: v for k, v in self.LOOPBACK_SERVICES.items() if k not in settings}
        if not missing:
            return
        settings.update(missing)
        os.makedirs(os.path.dirname(self.settings_file), mode=0o700, exist_ok=True)
        fd = os.open(self.settings_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
        with os.fdopen(fd, "wb") as f:
            plistlib.dump(settings, f)

    def start(self, *args, wait_window=True):
        self.point_services_at_loopback()
        self._stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([VELLUMO, *args], env=self.env, stdout=subprocess.DEVNULL, stderr=self._stderr)
        if wait_window:
            assert self.wait_window(), "the main window did not appear:\n" + self.stderr()
        return self

    def window_ids(self, visible=True):
        # --all: xdotool joins its conditions with "or" otherwise, and any window
        # of the process (the zoom picture, the preferences) would pass.
        args = ["xdotool", "search", "--all"]
        if visible:
            args.append("--onlyvisible")
        args += ["--pid", str(self.process.pid), "--name", "^Vellumo$"]
        out = subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=10).stdout.split()
        return out

    def wait_window(self, visible=True, timeout=15):
        return wait_for(lambda: bool(self.window_ids(visible)) == visible, timeout)

    def stop(self, sig=signal.SIGTERM, timeout=15):
        if self.process and self.process.poll() is None:
            self.process.send_signal(sig)
            self.process.wait(timeout=timeout)
        if getattr(self, "_stderr", None):
            self._stderr.close()
        return self.process.returncode

    def stderr(self):
        try:
            with open(self.stderr_path) as f:
                return f.read()
        except OSError:
            return ""

    def cleanup(self):
        if self.process and self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)


class VellumoTestCase(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DISPLAY"):
            self.skipTest("needs an X server in DISPLAY (scripts/test starts one)")
        self.session = VellumoSession()

    def tearDown(self):
        self.session.cleanup()
