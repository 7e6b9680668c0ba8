#!/usr/bin/env bash
# The CPU time Vellumo spends sitting idle: the large library loaded, the window
# shown, another program owning the clipboard, and nobody touching anything.
# What runs meanwhile is the clipboard poll twice a second (which must not ask
# the clipboard's owner anything while nothing changes), the watch on the
# desktop's recent list (1 000 documents, unchanged) and whatever else wakes.
#
#   bench/idle-cpu.sh [BUILD_DIR] [SECONDS]      (defaults: build, 60)
#
# Uses $DISPLAY when set, else starts its own Xvfb. Needs xclip and xdotool.
set -euo pipefail
build=$(realpath "${1:-build}")
seconds=${2:-60}
vellumo="$build/vellumo"
make_library="$build/bench/vellumo-make-library"
[[ -x "$vellumo" && -x "$make_library" ]] || { echo "build $build first (vellumo, bench/vellumo-make-library)" >&2; exit 1; }

home=$(mktemp -d /tmp/vellumo-idle-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$home"
}
trap cleanup EXIT

if [[ -z "${DISPLAY:-}" ]]; then
  for n in $(seq 150 199); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=":$n"; break; fi
  done
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 50); do [[ -e /tmp/.X11-unix/X${display#:} ]] && break; sleep 0.1; done
  export DISPLAY="$display"
fi

export HOME="$home" QT_QPA_PLATFORM=xcb
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export XDG_STATE_HOME="$home/.local/state" XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_CONFIG_HOME/Vellumo" "$XDG_DATA_HOME/Vellumo" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
cat >"$XDG_CONFIG_HOME/Vellumo/Vellumo.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>firstStartEver</key><integer>1</integer></dict></plist>
PLIST
"$make_library" "$XDG_DATA_HOME/Vellumo/Vellumo.mdb" >/dev/null
# The desktop's recent list, watched the whole time: 1 000 documents, as a
# desktop that has been used for a while keeps them.
python3 - "$XDG_DATA_HOME/recently-used.xbel" "$home/Documents" <<'PY'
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

"$vellumo" >/dev/null 2>"$home/stderr.log" &
pid=$!
pids+=("$pid")
xdotool search --sync --onlyvisible --pid "$pid" --name '^Vellumo$' >/dev/null
# Another program owns the clipboard for the whole minute, as one usually does.
printf 'owned by another program' | xclip -selection clipboard -quiet >/dev/null 2>&1 &
pids+=($!)
# Let the start-up finish its delayed work (the recent list's seeding, the
# first captures) before the quiet minute begins.
sleep 5

cpu_ticks() { # utime + stime of a process, in clock ticks
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}
hz=$(getconf CLK_TCK)
before=$(cpu_ticks "$pid")
sleep "$seconds"
after=$(cpu_ticks "$pid")
kill -0 "$pid" 2>/dev/null || { echo "vellumo ended during the measurement:" >&2; cat "$home/stderr.log" >&2; exit 1; }

ms=$(( (after - before) * 1000 / hz ))
awk -v ms="$ms" -v s="$seconds" -v res=$((1000 / hz)) \
  'BEGIN { printf "idle with the large library: %d ms of CPU in %d s (%.3f%% of one core; resolution %d ms)\n", ms, s, ms / (s * 10), res }'
kill -TERM "$pid"
wait "$pid" 2>/dev/null || true
