#!/usr/bin/env bash
# Start-up on a real X display (Xvfb with openbox): exec until the main
# window is visible and painted, CPU used by then, and peak memory, for a
# bare Xlib window (the floor), the program on its native X11 backend and the
# program in its SDL2 desktop window.  Also checks that the X11 path maps
# nothing of SDL, GL or PulseAudio and uses no CPU while idle.
#
#   bench/startup_x11.sh [BUILD_DIR] [RUNS]
set -uo pipefail

BUILD="$(readlink -f "${1:-build}")"
RUNS="${2:-15}"
cd "$(dirname "$0")/.."
for tool in Xvfb openbox wmctrl; do
  command -v "$tool" >/dev/null || { echo "startup_x11: $tool is not installed (run scripts/bootstrap.sh)"; exit 1; }
done
for f in telvane bench/x11_floor bench/x11_measure; do
  [ -x "$BUILD/$f" ] || { echo "startup_x11: $BUILD/$f is missing (build first)"; exit 1; }
done

unset WAYLAND_DISPLAY TELVANE_DESKTOP
bench_cleanup() { [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null; }
# shellcheck source=bench/x_session.sh
. bench/x_session.sh
start_x_session 160

MEASURE="$BUILD/bench/x11_measure"
# Each program's main window covers the screen's middle with white.
floor="$("$MEASURE" "$RUNS" 400 300 ffffff "$BUILD/bench/x11_floor")" || exit 1
x11="$("$MEASURE" "$RUNS" 400 300 ffffff "$BUILD/telvane")" || exit 1
sdl="$(TELVANE_DESKTOP=1 "$MEASURE" "$RUNS" 512 384 ffffff "$BUILD/telvane")" || exit 1

field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }
printf '%-34s %12s %8s %14s\n' "" "visible (ms)" "CPU (ms)" "peak RSS (MB)"
for row in "bare Xlib window (floor)|$floor" "Telvane, X11 backend|$x11" "Telvane, SDL2 desktop window|$sdl"; do
  name="${row%%|*}"; r="${row#*|}"
  printf '%-34s %12s %8s %14s\n' "$name" "$(field "$r" visible_ms)" "$(field "$r" cpu_ms)" "$(field "$r" peak_rss_mb)"
done
ratio="$(awk -v a="$(field "$x11" visible_ms)" -v b="$(field "$floor" visible_ms)" 'BEGIN {printf "%.2f", a / b}')"
echo "X11 backend / floor: ${ratio}x (goal: at most 1.5x); median of $RUNS runs each"

# The X11 path: mapped libraries and idle CPU of a running program.
"$BUILD/telvane" >/dev/null 2>&1 &
APP=$!
sleep 1
mapped="$(grep -oE '[^/ ]*(SDL|libGL|libLLVM|pulse)[^/ ]*' "/proc/$APP/maps" | sort -u | tr '\n' ' ')"
echo "X11 backend maps of SDL, GL or PulseAudio: ${mapped:-none}"
t0=$(awk '{print $14 + $15}' "/proc/$APP/stat"); sleep 2; t1=$(awk '{print $14 + $15}' "/proc/$APP/stat")
echo "X11 backend CPU ticks while idle for 2 s: $((t1 - t0))"
# After the first paint the keymap is loaded (50 ms later, or at the first key).
echo "X11 backend peak RSS once idle, keymap loaded: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$APP/status")"
