#!/usr/bin/env bash
# How soon a copy in another program is taken into the history: a small X11
# owner of the benchmark's own (vellumo-capture-latency) takes the clipboard
# with a new text, notes the moment, and notes when Vellumo asks for the text;
# median and worst of COPIES copies. With CopyQ installed, the same for CopyQ.
#
#   bench/capture-latency.sh [BUILD_DIR] [COPIES]     (defaults: build, 50)
#
# Uses $DISPLAY when set, else starts its own Xvfb. Needs xdotool.
set -euo pipefail
build=$(realpath "${1:-build}")
copies=${2:-50}
vellumo="$build/vellumo"
owner="$build/bench/vellumo-capture-latency"
[[ -x "$vellumo" && -x "$owner" ]] || { echo "build $build first (vellumo, bench/vellumo-capture-latency)" >&2; exit 1; }
source "$(dirname "$0")/session.sh"

bench_display
bench_home
bench_start_vellumo "$vellumo"
sleep 2
printf 'Vellumo  '; "$owner" "$copies"
kill -TERM "$vellumo_pid"; wait "$vellumo_pid" 2>/dev/null || true

if bench_start_copyq; then
  sleep 2
  printf 'CopyQ    '; "$owner" "$copies"
  copyq exit >/dev/null 2>&1 || true
else
  echo "CopyQ    not installed: no figures beside these"
fi
