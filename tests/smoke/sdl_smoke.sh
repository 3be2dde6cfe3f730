#!/usr/bin/env bash
# Runs the real SDL2 build under Xvfb with a window manager: the main window
# must appear with its exact title, keep GL out of the process, and end with
# exit code 0 when the window manager asks it to close.
set -uo pipefail

BIN="$(readlink -f "$1")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"

for tool in Xvfb openbox wmctrl xdotool; do
  command -v "$tool" >/dev/null || { echo "sdl_smoke: $tool is not installed (run scripts/bootstrap.sh)"; exit 1; }
done

WORK="$(mktemp -d)"
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null
  [ -n "${WM:-}" ] && kill "$WM" 2>/dev/null
  [ -n "${XV:-}" ] && kill "$XV" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

# Xvfb picks a free display itself and writes its number once it accepts
# clients, so that runs started at the same moment never share a display.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
n="$(head -1 "$WORK/display" 2>/dev/null)"
if [ -z "$n" ]; then
  echo "sdl_smoke: Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1
fi
export DISPLAY=":$n"
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.3

cd "$WORK"
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

found=""
for _ in $(seq 200); do
  if wmctrl -l 2>/dev/null | grep -qF "$TITLE"; then found=1; break; fi
  kill -0 "$APP" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$found" ]; then
  echo "sdl_smoke: no window titled '$TITLE' appeared"; cat "$WORK/out.log"; exit 1
fi
name="$(xdotool search --name "$TITLE" getwindowname 2>/dev/null | head -1)"
if [ "$name" != "$TITLE" ]; then
  echo "sdl_smoke: window title is '$name'"; exit 1
fi
if grep -qE 'libGL|libLLVM' "/proc/$APP/maps"; then
  echo "sdl_smoke: GL or LLVM libraries are mapped into the program"; grep -E 'libGL|libLLVM' "/proc/$APP/maps" | head; exit 1
fi

# Idle CPU over one second, for the log (measured, not asserted).
t0=$(awk '{print $14 + $15}' "/proc/$APP/stat")
sleep 1
t1=$(awk '{print $14 + $15}' "/proc/$APP/stat")
echo "sdl_smoke: CPU ticks used while idle for 1 s: $((t1 - t0))"
echo "sdl_smoke: peak RSS $(grep VmHWM "/proc/$APP/status" | awk '{print $2, $3}')"

wmctrl -c "$TITLE"
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$APP" 2>/dev/null; then
  echo "sdl_smoke: the program did not end after the close request"; exit 1
fi
wait "$APP"
rc=$?
APP=""
if [ "$rc" -ne 0 ]; then
  echo "sdl_smoke: exit code $rc"; cat "$WORK/out.log"; exit 1
fi
echo "sdl_smoke: window appeared, closed through the window manager, exit code 0"
