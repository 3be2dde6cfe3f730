#!/usr/bin/env bash
# The program in a Wayland-only session (WAYLAND_DISPLAY set, no DISPLAY):
# weston with its X11 output on an Xvfb screen, which is where the test looks
# at what weston shows and sends the pointer and the keys from.  The desktop
# window must show (a buffer attached to its surface, the main window on
# weston's screen), take a click and a key, paint back exactly what it
# showed before, drop a tooltip when the pointer leaves it, and follow
# weston's maximising it.  Where no window can be
# had (no compositor; a compositor without a seat; one that never answers)
# it must end with one line and exit code 1.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=wayland_smoke

BIN="$(readlink -f "$1")"
SHOT="$(readlink -f "$2")"  # x11_shot

require_tools Xvfb weston xdotool

unset DISPLAY TELVANE_DESKTOP SDL_VIDEODRIVER
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
# weston and its clients meet in a runtime folder of the test's own.
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
stop_at_exit APP WESTON HEADLESS XV
wait_for() {  # retries for up to 10 s: weston and its clients start slower
  for _ in $(seq 200); do "$@" && return 0; sleep 0.05; done
  return 1
}

# refused NAME WHAT PATTERN [VAR=VALUE...]: one line matching PATTERN, exit 1.
refused() {
  local name="$1" what="$2" pattern="$3"
  shift 3
  timeout -k 5 30 env -u DISPLAY "$@" "$BIN" >"$WORK/$name.out" 2>"$WORK/$name.err"
  local rc=$?
  if [ "$rc" -eq 1 ] && [ "$(wc -l <"$WORK/$name.err")" -eq 1 ] && grep -q -- "$pattern" "$WORK/$name.err"; then
    pass "$what: $(cat "$WORK/$name.err")"
  else
    fail "$what gave exit code $rc and: $(cat "$WORK/$name.err")"
  fi
}

cd "$(dirname "$(readlink -f "$0")")/../.."

refused none "no compositor at WAYLAND_DISPLAY" "WAYLAND_DISPLAY=wl-nobody does not answer" WAYLAND_DISPLAY=wl-nobody

# weston's headless output has no seat: nothing could type into the window.
weston --backend=headless-backend.so --socket=wl-headless --idle-time=0 >"$WORK/headless.log" 2>&1 &
HEADLESS=$!
if wait_for test -S "$XDG_RUNTIME_DIR/wl-headless"; then
  refused seatless "a compositor without a seat" "without keyboard or pointer (wl_seat)" WAYLAND_DISPLAY=wl-headless
else
  fail "headless weston did not start: $(tail -3 "$WORK/headless.log")"
fi
# A compositor that takes the connection and then never answers (stopped):
# after a while, one line and exit code 1, not a program waiting unseen.
# A fresh one, stopped before any client came: weston has been seen to end
# on a hangup some time after the last client left.
kill -KILL "$HEADLESS" 2>/dev/null
wait "$HEADLESS" 2>/dev/null
weston --backend=headless-backend.so --socket=wl-stopped --idle-time=0 >"$WORK/stopped.log" 2>&1 &
HEADLESS=$!
wait_for test -S "$XDG_RUNTIME_DIR/wl-stopped" || fail "headless weston did not start again: $(tail -3 "$WORK/stopped.log")"
kill -STOP "$HEADLESS"
started=$SECONDS
refused stopped "a compositor that never answers" "gave no window within" WAYLAND_DISPLAY=wl-stopped
[ $((SECONDS - started)) -le 25 ] || fail "the stopped compositor was given up on only after $((SECONDS - started)) s"
kill -KILL "$HEADLESS"
wait "$HEADLESS" 2>/dev/null
HEADLESS=

# Xvfb picks a free display itself and names it when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$WORK/display")"
weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=wl-test --idle-time=0 \
  >"$WORK/weston.log" 2>&1 &
WESTON=$!
wait_for test -S "$XDG_RUNTIME_DIR/wl-test" || { echo "wayland_smoke: FAIL: weston did not start: $(tail -3 "$WORK/weston.log")"; exit 1; }

env -u DISPLAY WAYLAND_DISPLAY=wl-test WAYLAND_DEBUG=client TELVANE_DESKTOP=640x480 "$BIN" >"$WORK/app.out" 2>"$WORK/app.err" &
APP=$!

attached() { grep -q -E 'wl_surface@[0-9]+\.attach\(wl_buffer@' "$WORK/app.err"; }
shot() { "$SHOT" grab 0 0 1024 768 "$WORK/$1.ppm"; }
# The PM desktop's colour, then, once the window has weston's focus, the
# active title bar's: the main window shows on weston's screen.
desktop_shown() { shot shown && "$SHOT" find "$WORK/shown.ppm" 008080 >"$WORK/desktop"; }
title_shown() { shot shown && "$SHOT" find "$WORK/shown.ppm" 000080 >"$WORK/title"; }
if wait_for attached; then
  pass "a buffer is attached to the window's surface"
else
  fail "no buffer was attached to the window's surface"
fi
if wait_for desktop_shown; then
  read -r dx dy _ <"$WORK/desktop"
  pass "the desktop window shows on weston's screen (from $dx,$dy)"
else
  fail "the desktop window does not show on weston's screen"
  dx=0 dy=40
fi
# weston follows the pointer from the moment it enters its window, so the
# pointer comes in from outside (weston's screen is 1024 x 768 of 1280 x
# 1024); a click on the PM desktop beside the main frame gives the window
# weston's focus.
xdotool mousemove 1200 1000
sleep 0.2
xdotool mousemove $((dx + 600)) $((dy + 440))
sleep 0.2
xdotool mousemove $((dx + 601)) $((dy + 441))
sleep 0.2
xdotool click 1
if wait_for title_shown; then
  read -r tx ty count <"$WORK/title"
  pass "the main window shows on weston's screen (title bar at $tx,$ty, $count pixels)"
else
  fail "the main window does not show on weston's screen"
  tx=44 ty=60
fi
kill -0 "$APP" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$WORK/app.err" | tail -3)"

# A click on "Episodes" in the menu bar opens its pull-down; Esc closes it,
# and what was beneath shows again as it was.  The pointer rests before the
# picture to compare with is taken, weston's pointer in it.
xdotool mousemove $((tx + 52)) $((ty + 32))
sleep 0.2
xdotool mousemove $((tx + 53)) $((ty + 33))
# The main frame only: weston's panel, its clock and its tooltips may change
# meanwhile.
body() { "$SHOT" grab "$tx" "$ty" 440 320 "$WORK/$1.ppm"; }
settled() { body a && sleep 0.3 && body b && cmp -s "$WORK/a.ppm" "$WORK/b.ppm"; }
wait_for settled
cp "$WORK/a.ppm" "$WORK/before.ppm"
xdotool click 1
changed() { body now && ! cmp -s "$WORK/before.ppm" "$WORK/now.ppm"; }
if wait_for changed; then pass "a click opens the Episodes pull-down"; else fail "a click changed nothing"; fi
xdotool key Escape
sleep 0.2
xdotool key Escape
restored() { body now && cmp -s "$WORK/before.ppm" "$WORK/now.ppm"; }
if wait_for restored; then
  pass "Esc closes it and the window shows as before"
else
  fail "after Esc the window differs from before: $("$SHOT" same "$WORK/before.ppm" "$WORK/now.ppm" 8 | tr '\n' ' ')"
fi

# A tooltip, then the pointer straight off the window onto weston's
# desktop: no more moves come from there, only the window's pointer leaving,
# and the tooltip goes.  (The first toolbar button is 10 px left of the
# title bar's blue and 62 px below its top.)
strip() { "$SHOT" grab $((tx - 30)) $((ty + 45)) 250 80 "$WORK/$1.ppm"; }
xdotool mousemove $((tx + 200)) $((ty + 200))
strip_settled() { strip a && sleep 0.3 && strip b && cmp -s "$WORK/a.ppm" "$WORK/b.ppm"; }
wait_for strip_settled
cp "$WORK/a.ppm" "$WORK/no_tip.ppm"
xdotool mousemove $((tx - 10)) $((ty + 62))
sleep 0.1
xdotool mousemove $((tx - 9)) $((ty + 63))
tip_shown() { strip now && ! cmp -s "$WORK/no_tip.ppm" "$WORK/now.ppm"; }
if wait_for tip_shown; then
  outside=$((dx + 680))
  [ "$outside" -lt 1010 ] || outside=$((dx - 30))
  xdotool mousemove "$outside" $((dy + 240))
  tip_gone() { strip now && cmp -s "$WORK/no_tip.ppm" "$WORK/now.ppm"; }
  if wait_for tip_gone; then pass "the tooltip went when the pointer left the window"
  else fail "the tooltip stayed after the pointer left the window for ($outside,$((dy + 240)))"; fi
else
  fail "resting on the first toolbar button showed no tooltip"
fi

# Maximised by weston (Super+Shift+M) the window gets buffers of the new
# size, and the PM desktop fills them: its colour in the bottom right corner
# of weston's screen, which the 640 x 480 window did not reach.
corner_teal() { "$SHOT" grab 1000 740 16 16 "$WORK/corner.ppm" && "$SHOT" find "$WORK/corner.ppm" 008080 | grep -q ' 256$'; }
corner_teal && fail "the PM desktop reached the corner before the window was maximised"
xdotool key super+shift+m
if wait_for corner_teal; then
  pass "maximised, the desktop window fills weston's screen"
else
  fail "maximised, the corner of weston's screen does not show the PM desktop"
fi
# Our buffers are XRGB (format 1); the pointer's are ARGB.
grep -E 'create_buffer\(.*, 1\)$' "$WORK/app.err" | grep -q -v ', 640, 480, ' ||
  fail "no buffer of the maximised size was made"
kill -0 "$APP" 2>/dev/null || fail "the program ended: $(grep -v '^\[' "$WORK/app.err" | tail -3)"

kill "$APP"
wait "$APP" 2>/dev/null
APP=

[ "$failures" -eq 0 ] || { echo "wayland_smoke: $failures failure(s)"; exit 1; }
echo "wayland_smoke: all passed"
