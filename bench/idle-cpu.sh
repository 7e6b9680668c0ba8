#!/usr/bin/env bash
# The CPU time and wake-ups Vellumo spends sitting idle: the window shown,
# another program owning the clipboard, and nobody touching anything. Nothing
# should run meanwhile: the clipboard is examined only when it says it changed,
# and the desktop's recent list (1 000 documents, unchanged) costs nothing while
# it does not change.
# With CopyQ installed, the same minute is measured for it beside Vellumo.
#
#   bench/idle-cpu.sh [BUILD_DIR] [SECONDS] [LIBRARY]   (defaults: build, 60, large)
#
# LIBRARY is "large" (the benchmark library, 17 MB) or "empty". Uses $DISPLAY
# when set, else starts its own Xvfb. Needs xclip and xdotool.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-60}
library=${3:-large}
vellumo="$build/vellumo"
make_library="$build/bench/vellumo-make-library"
[[ -x "$vellumo" && -x "$make_library" ]] || { echo "build $build first (vellumo, bench/vellumo-make-library)" >&2; exit 1; }
source "$(dirname "$0")/session.sh"

bench_display
bench_home
[[ "$library" == large ]] && "$make_library" "$XDG_DATA_HOME/Vellumo/Vellumo.mdb" >/dev/null

measure() { # NAME PID
  local hz before after ms wake
  hz=$(getconf CLK_TCK)
  before=$(bench_cpu_ticks "$2"); bench_switches "$2" >"$bench_home/switches.before"
  sleep "$seconds"
  after=$(bench_cpu_ticks "$2"); bench_switches "$2" >"$bench_home/switches.after"
  wake=$(bench_wakeups_between "$bench_home/switches.before" "$bench_home/switches.after")
  kill -0 "$2" 2>/dev/null || { echo "$1 ended during the measurement" >&2; exit 1; }
  ms=$(( (after - before) * 1000 / hz ))
  awk -v name="$1" -v ms="$ms" -v s="$seconds" -v res=$((1000 / hz)) -v wake="$wake" -v lib="$library" \
    'BEGIN { printf "%-8s idle, %s library: %d ms of CPU in %d s (%.3f%% of one core; resolution %d ms), %d wake-ups\n", name, lib, ms, s, ms / (s * 10), res, wake }'
}

# The desktop's recent list, watched the whole time: 1 000 documents, as a
# desktop that has been used for a while keeps them.
python3 - "$XDG_DATA_HOME/recently-used.xbel" "$bench_home/Documents" <<'PY'
import os, sys, urllib.parse
path, docs = sys.argv[1], sys.argv[2]
os.makedirs(docs, exist_ok=True)
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<xbel version="1.0"\n'
            '      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"\n'
            '      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"\n>\n')
    for i in range(1000):
        doc = os.path.join(docs, "document %d.txt" % i)
        when = "2024-01-%02dT%02d:%02d:00.000000Z" % (1 + i // 1440 % 28, i // 60 % 24, i % 60)
        f.write('  <bookmark href="file://%s" added="%s" modified="%s" visited="%s">\n'
                '    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>'
                '</metadata></info>\n  </bookmark>\n' % (urllib.parse.quote(doc), when, when, when))
    f.write("</xbel>\n")
PY

bench_start_vellumo "$vellumo"
# Another program owns the clipboard for the whole minute, as one usually does.
printf 'owned by another program' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
bench_pids+=($!)
# Let the start-up finish its delayed work (the recent list's seeding, the
# first captures) before the quiet minute begins.
sleep 5
measure Vellumo "$vellumo_pid"
kill -TERM "$vellumo_pid"; wait "$vellumo_pid" 2>/dev/null || true

if bench_start_copyq; then
  sleep 5
  measure CopyQ "$copyq_pid"
  copyq exit >/dev/null 2>&1 || true
else
  echo "CopyQ    not installed: no figures beside these"
fi
