# Shared by the benchmarks that run the real program: a display (the one in
# $DISPLAY, else an Xvfb of their own), a temporary home with settings that
# skip the first-start welcome, and the figures read from /proc. Sourced.

bench_pids=()
bench_cleanup() {
  for p in "${bench_pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [[ -n "${bench_home:-}" ]] && rm -rf "$bench_home"
}
trap bench_cleanup EXIT

bench_display() {
  [[ -n "${DISPLAY:-}" ]] && return
  local displayfile
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  bench_pids+=($!)
  for _ in $(seq 1 100); do [[ -s "$displayfile" ]] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$displayfile")"
  rm -f "$displayfile"
}

bench_home() {
  bench_home=$(mktemp -d /tmp/vellumo-bench-XXXXXX)
  export HOME="$bench_home" QT_QPA_PLATFORM=xcb
  export XDG_DATA_HOME="$bench_home/.local/share" XDG_CONFIG_HOME="$bench_home/.config"
  export XDG_STATE_HOME="$bench_home/.local/state" XDG_CACHE_HOME="$bench_home/.cache"
  export XDG_RUNTIME_DIR="$bench_home/runtime"
  unset WAYLAND_DISPLAY
  mkdir -p "$XDG_CONFIG_HOME/Vellumo" "$XDG_DATA_HOME/Vellumo" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  cat >"$XDG_CONFIG_HOME/Vellumo/Vellumo.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>firstStartEver</key><integer>1</integer></dict></plist>
PLIST
}

# Starts Vellumo and waits for its window; its pid in $vellumo_pid.
bench_start_vellumo() {
  "$1" >/dev/null 2>"$bench_home/stderr.log" &
  vellumo_pid=$!
  bench_pids+=("$vellumo_pid")
  timeout 60 xdotool search --sync --onlyvisible --pid "$vellumo_pid" --name '^Vellumo$' >/dev/null
}

# Starts CopyQ in the same home, when it is installed; its pid in $copyq_pid.
bench_start_copyq() {
  command -v copyq >/dev/null 2>&1 || return 1
  copyq >/dev/null 2>&1 &
  copyq_pid=$!
  bench_pids+=("$copyq_pid")
  for _ in $(seq 1 100); do copyq eval 1 >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

bench_cpu_ticks() { # utime + stime of a process, in clock ticks
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}

# Context switches of each of the process's threads, one "tid count" a line:
# each is a wake-up or a preemption.
bench_switches() {
  local status
  for status in /proc/"$1"/task/*/status; do
    awk -v tid="$(basename "$(dirname "$status")")" \
      '/^(non)?voluntary_ctxt_switches/ { n += $2 } END { print tid, n + 0 }' "$status" 2>/dev/null || true
  done
}

# Wake-ups between two snapshots, over the threads alive at both (a thread that
# came and went in between is not seen; while idle, none should).
bench_wakeups_between() {
  awk 'NR == FNR { before[$1] = $2; next } ($1 in before) { n += $2 - before[$1] } END { print n + 0 }' "$1" "$2"
}
