#!/usr/bin/env python3
"""Times Vellumo's start: from the process start to its main window shown on the
X server, with an empty home and with the large benchmark library, and then how
long the shown window takes to answer (a toggle round trip through a second
`vellumo --toggle`, or, without one, an X request to the window).

    bench/startup.py [BUILD_DIR] [RUNS]

Needs DISPLAY (an Xvfb will do) and xdotool. Prints one line per case."""

import os
import plistlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
vellumo = os.path.join(build, "vellumo")
make_library = os.path.join(build, "bench", "vellumo-make-library")


def environment(home):
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb",
               XDG_DATA_HOME=f"{home}/.local/share", XDG_CONFIG_HOME=f"{home}/.config",
               XDG_STATE_HOME=f"{home}/.local/state", XDG_CACHE_HOME=f"{home}/.cache",
               XDG_RUNTIME_DIR=f"{home}/runtime")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    return env


def shown(pid):
    out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", "^Vellumo$"],
                         capture_output=True, text=True).stdout
    return out.split()


def one_start(large, library=None):
    home = tempfile.mkdtemp(prefix="vellumo-bench-")
    try:
        env = environment(home)
        os.makedirs(f"{home}/.config/Vellumo", exist_ok=True)
        with open(f"{home}/.config/Vellumo/Vellumo.plist", "wb") as f:
            plistlib.dump({"firstStartEver": 1}, f)
        if large:
            os.makedirs(f"{home}/.local/share/Vellumo", mode=0o700, exist_ok=True)
            subprocess.run([make_library, f"{home}/.local/share/Vellumo/Vellumo.mdb"], check=True,
                           stdout=subprocess.DEVNULL, env=dict(env, QT_QPA_PLATFORM="offscreen"))
        start = time.monotonic()
        process = subprocess.Popen([vellumo], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not shown(process.pid):
            if time.monotonic() - start > 30:
                raise RuntimeError("the window did not appear")
            time.sleep(0.005)
        window_ms = (time.monotonic() - start) * 1000
        # Responsive: the window answers a hide request from a second process.
        asked = time.monotonic()
        subprocess.run([vellumo, "--toggle"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        while shown(process.pid):
            if time.monotonic() - asked > 30:
                break
            time.sleep(0.005)
        answer_ms = (time.monotonic() - asked) * 1000
        process.terminate()
        process.wait(timeout=30)
        return window_ms, answer_ms
    finally:
        shutil.rmtree(home, ignore_errors=True)


for large in (False, True):
    results = [one_start(large) for _ in range(runs)]
    name = "large library" if large else "empty library"
    print(f"{name}: window shown after {statistics.median(r[0] for r in results):.0f} ms, "
          f"toggle answered after {statistics.median(r[1] for r in results):.0f} ms "
          f"(median of {runs})")
