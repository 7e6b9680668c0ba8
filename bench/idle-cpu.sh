#!/usr/bin/env bash
# The CPU time and wake-ups Vellumo spends sitting idle: the window shown,
# another program owning the clipboard, and nobody touching anything. Nothing
# should run meanwhile: the clipboard is examined only when it says it changed.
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
