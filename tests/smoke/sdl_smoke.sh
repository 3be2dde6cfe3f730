#!/usr/bin/env bash
# Runs the real SDL2 build, mostly under Xvfb with a window manager (openbox).
#
#   sdl_smoke.sh BINARY [CASE]
#
# Cases (all of them when none is named):
#   window       the main window appears with its exact title, keeps GL and
#                LLVM out of the process, stays under 21 MB and idle, and
#                ends with exit code 0 when the window manager closes it
#   no-display   without DISPLAY and WAYLAND_DISPLAY the program ends within
#                2 s, non-zero, saying on stderr that there is no display
#   wm-close     20 closes through the window manager in a row (Alt+F4 and
#                _NET_CLOSE_WINDOW by turns): every run exits 0, stderr empty
#   key-burst    30 "Ctrl+R, Enter" pairs and a last Ctrl+R typed 5 ms apart
#                show the same episode as the same keys typed 60 ms apart
#   x-gone       killing the X server under the running program ends it within
#                a second with exit code 1 and one line on stderr
#   term         SIGTERM right after the window shows (20 times, at varied
#                moments of the first paints) ends the program within 2 s
#                with exit code 0
#   help         F1 opens the help window (the picture changes); the program
#                still ends with exit code 0 when the window manager closes it
set -uo pipefail
# The SDL2 desktop window, chosen as a user would.
export TELVANE_DESKTOP=1

BIN="$(readlink -f "$1")"
CASE="${2:-all}"
SRC="$(cd "$(dirname "$0")/../.." && pwd)"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"

for tool in Xvfb openbox wmctrl xdotool xwd; do
  command -v "$tool" >/dev/null || { echo "sdl_smoke: $tool is not installed (run scripts/bootstrap.sh)"; exit 1; }
done

WORK="$(mktemp -d)"
APP="" WM="" XV=""
cleanup() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null
  stop_x
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() { echo "sdl_smoke[$CASE_NAME]: $*"; exit 1; }
now_ms() { date +%s%3N; }

start_x() {
  # Xvfb picks a free display itself and writes its number once it accepts
  # clients, so that runs started at the same moment never share a display.
  rm -f "$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XV=$!
  for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  local n
  n="$(head -1 "$WORK/display" 2>/dev/null)"
  [ -n "$n" ] || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
  export DISPLAY=":$n"
  openbox >"$WORK/wm.log" 2>&1 &
  WM=$!
  # openbox is ready once it has claimed the screen.
  for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.05; done
}

stop_x() {
  [ -n "$WM" ] && { kill "$WM" 2>/dev/null; wait "$WM" 2>/dev/null; }
  [ -n "$XV" ] && { kill "$XV" 2>/dev/null; wait "$XV" 2>/dev/null; }
  WM="" XV=""
}

# Starts the program in $WORK (with the episode data) and waits for its window.
launch() {
  local attempt
  for attempt in 1 2; do
    cd "$WORK" || exit 1
    "$BIN" >"$WORK/out.log" 2>"$WORK/err.log" &
    APP=$!
    for _ in $(seq 200); do
      wmctrl -l 2>/dev/null | grep -qF "$TITLE" && return 0
      kill -0 "$APP" 2>/dev/null || break
      sleep 0.05
    done
    local state="ended"
    if kill -0 "$APP" 2>/dev/null; then
      state="still running: $(ps -o stat=,pcpu=,etimes= -p "$APP")"
      # A rare stall before the first window on a loaded machine: keep its
      # stacks in the log, then give the start one more chance.
      command -v gdb >/dev/null && timeout 20 gdb -p "$APP" -batch -ex 'thread apply all bt 12' 2>/dev/null | grep '^#' | head -40
      kill -KILL "$APP" 2>/dev/null
      wait "$APP" 2>/dev/null
      APP=""
      echo "sdl_smoke[$CASE_NAME]: start $attempt showed no window in 10 s; the program was $state"
      continue
    fi
    wait "$APP"; state="ended with exit code $?"
    APP=""
    fail "no window titled '$TITLE' appeared; the program $state: $(cat "$WORK/err.log")"
  done
  fail "no window titled '$TITLE' appeared in two starts"
}

# Waits up to $1 tenths of a second for the program to end; sets RC.
await_exit() {
  for _ in $(seq "$1"); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$APP" 2>/dev/null; then return 1; fi
  wait "$APP"
  RC=$?
  APP=""
  return 0
}

case_window() {
  start_x
  launch
  local name
  name="$(xdotool search --name "$TITLE" getwindowname 2>/dev/null | head -1)"
  [ "$name" = "$TITLE" ] || fail "window title is '$name'"
  if grep -qE 'libGL|libLLVM' "/proc/$APP/maps"; then
    grep -E 'libGL|libLLVM' "/proc/$APP/maps" | head
    fail "GL or LLVM libraries are mapped into the program"
  fi
  sleep 0.5
  local t0 t1 rss
  t0=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  sleep 1
  t1=$(awk '{print $14 + $15}' "/proc/$APP/stat")
  rss=$(awk '/VmHWM/ {print $2}' "/proc/$APP/status")
  echo "sdl_smoke: CPU ticks used while idle for 1 s: $((t1 - t0)); peak RSS $rss kB"
  [ $((t1 - t0)) -le 1 ] || fail "the idle program used $((t1 - t0)) CPU ticks in one second"
  # The sanitizer build sets SMOKE_NO_RSS_BOUND: its shadow memory says nothing about ours.
  [ -n "${SMOKE_NO_RSS_BOUND:-}" ] || [ "$rss" -le 20480 ] || fail "peak RSS is $rss kB, above 20 MB"
  wmctrl -c "$TITLE"
  await_exit 50 || fail "the program did not end after the close request"
  [ "$RC" -eq 0 ] || fail "exit code $RC: $(cat "$WORK/err.log")"
  stop_x
  echo "sdl_smoke: window appeared, closed through the window manager, exit code 0"
}

case_no_display() {
  local t0 t1 rc
  t0=$(now_ms)
  (cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout -s KILL 10 "$BIN" \
     >"$WORK/out.log" 2>"$WORK/err.log")
  rc=$?
  t1=$(now_ms)
  echo "sdl_smoke: without a display: exit code $rc after $((t1 - t0)) ms: $(cat "$WORK/err.log")"
  [ $((t1 - t0)) -lt 2000 ] || fail "the program ran for $((t1 - t0)) ms without a display"
  [ "$rc" -ne 0 ] || fail "exit code 0 without a display"
  [ "$(wc -l <"$WORK/err.log")" -eq 1 ] || fail "stderr is not one line: $(cat "$WORK/err.log")"
  grep -q "DISPLAY" "$WORK/err.log" || fail "stderr does not name the display problem"
}

case_wm_close() {
  start_x
  local i
  for i in $(seq 20); do
    launch
    # Closing at once, while the program may still be starting, is the hard case.
    if [ $((i % 2)) -eq 1 ]; then xdotool key alt+F4; else wmctrl -c "$TITLE"; fi
    await_exit 50 || fail "run $i: the program did not end after the close request"
    [ "$RC" -eq 0 ] || fail "run $i: exit code $RC: $(cat "$WORK/err.log")"
    [ -s "$WORK/err.log" ] && fail "run $i: stderr is not empty: $(cat "$WORK/err.log")"
  done
  stop_x
  echo "sdl_smoke: 20 closes through the window manager, every one exit code 0 with nothing on stderr"
}

case_term() {
  start_x
  local i
  for i in $(seq 20); do
    launch
    sleep "0.0$((i % 10))"
    kill -TERM "$APP"
    await_exit 20 || fail "run $i: the program did not end within 2 s of SIGTERM"
    [ "$RC" -eq 0 ] || fail "run $i: exit code $RC after SIGTERM: $(cat "$WORK/err.log")"
  done
  stop_x
  echo "sdl_smoke: 20 SIGTERMs during the first paints, every one exit code 0 within 2 s"
}

# Types the burst with the given delay and prints a digest of the host window.
burst_shot() {
  launch
  local win keys=() i
  win="$(xdotool search --name "$TITLE" | head -1)"
  for i in $(seq "$2"); do keys+=(ctrl+r Return); done
  keys+=(ctrl+r)
  xdotool windowactivate --sync "$win" >/dev/null 2>&1
  xdotool key --delay "$1" "${keys[@]}"
  # A loaded machine may take a while to work through the keys: the picture
  # counts once it has stayed the same for half a second.
  local last="" shot i
  for i in $(seq 40); do
    sleep 0.5
    shot="$(xwd -silent -id "$win" | md5sum | cut -d' ' -f1)"
    [ "$shot" = "$last" ] && break
    last="$shot"
  done
  echo "$shot"
  kill "$APP"
  wait "$APP" 2>/dev/null
  APP=""
}

case_key_burst() {
  start_x
  cp -r "$SRC/kvlpmdt" "$WORK/"
  local fast slow fewer
  slow="$(burst_shot 60 30)"
  fewer="$(burst_shot 60 29)"
  [ "$slow" != "$fewer" ] || fail "the episode shown cannot be told apart (30 and 29 steps look alike)"
  fast="$(burst_shot 5 30)"
  [ "$fast" = "$slow" ] || fail "keys typed 5 ms apart show another episode than the same keys 60 ms apart"
  stop_x
  echo "sdl_smoke: 61 keys typed 5 ms apart reach the same episode as typed 60 ms apart"
}

case_x_gone() {
  start_x
  launch
  sleep 0.3
  local t0 t1
  kill "$XV"
  t0=$(now_ms)
  if ! await_exit 10; then
    echo "sdl_smoke: state after the X server went away: $(ps -o stat=,pcpu= -p "$APP")"
    fail "the program still runs a second after the X server went away"
  fi
  t1=$(now_ms)
  XV=""
  echo "sdl_smoke: X server gone: exit code $RC after $((t1 - t0)) ms: $(cat "$WORK/err.log")"
  [ "$RC" -eq 1 ] || fail "exit code $RC after the X server went away"
  [ "$(wc -l <"$WORK/err.log")" -eq 1 ] || fail "stderr is not one line: $(cat "$WORK/err.log")"
  grep -qF "$DISPLAY" "$WORK/err.log" || fail "stderr does not name the display"
  stop_x
}

# F1 in the main window opens the help window inside the host window: the
# picture changes, and the program still closes with exit code 0.
case_help() {
  start_x
  launch
  local win before after
  win="$(xdotool search --name "$TITLE" | head -1)"
  sleep 0.5
  before="$(xwd -silent -id "$win" | md5sum | cut -d' ' -f1)"
  xdotool windowactivate --sync "$win" key F1
  sleep 0.5
  kill -0 "$APP" 2>/dev/null || fail "the program ended after F1: $(cat "$WORK/err.log")"
  after="$(xwd -silent -id "$win" | md5sum | cut -d' ' -f1)"
  [ "$before" != "$after" ] || fail "F1 changed nothing on the screen"
  wmctrl -c "$TITLE"
  await_exit 50 || fail "the program did not end after the close request"
  [ "$RC" -eq 0 ] || fail "exit code $RC: $(cat "$WORK/err.log")"
  stop_x
  echo "sdl_smoke: F1 showed the help window; closed with exit code 0"
}

run_case() {
  CASE_NAME="$1"
  "case_${1//-/_}"
}

if [ "$CASE" = all ]; then
  for c in no-display window wm-close term key-burst x-gone help; do run_case "$c"; done
else
  run_case "$CASE"
fi
