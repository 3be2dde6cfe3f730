# Sourced by the start-up benchmarks: a fresh Xvfb (1024 x 768) with openbox
# on the first free display from $1 up, DISPLAY set to it, both ended on exit.
# A script that has more to clean up defines bench_cleanup before sourcing.
start_x_session() {
  local n="$1"
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  XV="" WM=""
  trap 'end_x_session' EXIT
  Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XV=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  WM=$!
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
}

end_x_session() {
  if declare -F bench_cleanup >/dev/null; then bench_cleanup; fi
  [ -n "${WM:-}" ] && kill "$WM" 2>/dev/null
  [ -n "${XV:-}" ] && kill "$XV" 2>/dev/null
  return 0
}
