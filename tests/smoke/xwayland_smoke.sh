#!/usr/bin/env bash
# The program's seamless windows on XWayland: weston (its X11 output on an
# Xvfb screen, which is where the test looks at what weston shows and sends
# the pointer from) started with --xwayland, the program on XWayland's
# DISPLAY.  The main window must show and paint on weston's screen, and an
# open pull-down must close when the program loses the focus or the grab: to
# a native Wayland program clicked beside it, to another X client taking the
# keyboard, and to another X client's window that weston activates.
#   xwayland_smoke.sh TELVANE X11_SHOT X11_FLOOR X11_POKE
#
# Not covered, because no X client can see it: a click on weston's own
# desktop background.  XWayland keeps the X pointer grab, weston keeps our
# window active, and the program hears of nothing but the pointer leaving.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"

BIN="$(readlink -f "$1")"
SHOT="$(readlink -f "$2")"
FLOOR="$(readlink -f "$3")"  # another X client's window
POKE="$(readlink -f "$4")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
ME=xwayland_smoke
SMOKE_NAME="$ME"

require_tools Xvfb weston weston-eventdemo xdotool xwininfo xprop
if ! command -v Xwayland >/dev/null; then
  echo "$ME: SKIP: Xwayland is not installed (package xwayland; run scripts/bootstrap.sh)"; exit 77
fi

unset DISPLAY WAYLAND_DISPLAY TELVANE_DESKTOP SDL_VIDEODRIVER
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
stop_at_exit APP NATIVE OTHER WESTON XV

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
HOST=":$(head -1 "$WORK/display")"
DISPLAY="$HOST" weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --xwayland \
  --socket=wl-xw --idle-time=0 >"$WORK/weston.log" 2>&1 &
WESTON=$!
xwayland_up() { grep -q "xserver listening on display" "$WORK/weston.log"; }
for _ in $(seq 200); do xwayland_up && break; kill -0 "$WESTON" 2>/dev/null || break; sleep 0.05; done
if ! xwayland_up; then
  kill -0 "$WESTON" 2>/dev/null && { echo "$ME: SKIP: weston started no XWayland: $(tail -3 "$WORK/weston.log")"; exit 77; }
  echo "$ME: FAIL: weston did not start: $(tail -3 "$WORK/weston.log")"; exit 1
fi
XWD="$(grep -o 'listening on display :[0-9]*' "$WORK/weston.log" | grep -o ':[0-9]*$')"
# Everything below speaks to XWayland, but the pointer is moved and the
# screen is looked at on the host, as a user's hand and eye would.
export DISPLAY="$XWD"
on_host() { DISPLAY="$HOST" "$@"; }
# XWayland starts when its first client connects.
for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done

cd "$(dirname "$(readlink -f "$0")")/../.."
# A native Wayland program nearly as large as weston's screen: wherever
# weston puts it, it holds (900, 400), which the main window (768 x 576
# near the top left) does not reach.  It shows first, so that the main
# window comes above it.
spot() { on_host "$SHOT" grab 890 390 20 20 "$WORK/$1.ppm"; }
spot desktop
WAYLAND_DISPLAY=wl-xw weston-eventdemo --width=1000 --height=700 --log-focus >"$WORK/native.log" 2>&1 &
NATIVE=$!
native_shown() { spot now && ! cmp -s "$WORK/desktop.ppm" "$WORK/now.ppm"; }
wait_for native_shown || fail "the native Wayland program did not show at (900, 400)"
# Done with its first frames (it may show twice as it settles its size).
screen_settled() {
  on_host "$SHOT" grab 0 0 1024 768 "$WORK/s1.ppm" && sleep 0.5 && on_host "$SHOT" grab 0 0 1024 768 "$WORK/s2.ppm" &&
    cmp -s "$WORK/s1.ppm" "$WORK/s2.ppm"
}
wait_for screen_settled
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

main_viewable() { viewable "$TITLE"; }
if ! wait_for main_viewable; then
  echo "$ME: FAIL: no main window on XWayland"; cat "$WORK/out.log"; exit 1
fi
MAIN="$(window_named "$TITLE")"
read -r mx my mw mh < <(geometry "$MAIN")
pass "the main window is on XWayland at ${mw}x$mh+$mx+$my"

# Rootless XWayland shows through weston: X coordinates are weston's.  The
# pointer comes in from outside weston's window, then a click inside the
# main window gives it weston's focus.
click_at() {
  on_host xdotool mousemove "$1" "$2"; sleep 0.2
  on_host xdotool mousemove $(($1 + 1)) $(($2 + 1)); sleep 0.2
  on_host xdotool click 1
}
on_host xdotool mousemove 1200 1000; sleep 0.2
click_at $((mx + mw / 2)) $((my + mh / 2))
title_shown() {
  on_host "$SHOT" grab "$mx" "$my" "$mw" 40 "$WORK/title.ppm" && "$SHOT" find "$WORK/title.ppm" 000080 >"$WORK/found"
}
if wait_for title_shown; then pass "weston shows the main window painted, its title bar active ($(cut -d' ' -f3 "$WORK/found") pixels)"
else fail "weston's screen does not show the main window's active title bar"; fi
on_host "$SHOT" grab 0 0 1024 768 "$WORK/screen.ppm"
[ "$("$SHOT" colours "$WORK/screen.ppm")" -gt 8 ] || fail "weston's screen is nearly blank"

# "Episodes" in the menu bar, relative to the window's corner: a click there
# raises the window, gives it the focus and opens the pull-down (weston puts
# the native program below the height of the menu bar).
open_menu() {
  no_popup || return 1
  click_at $((mx + 81)) $((my + 38))
  wait_for has_popup
}
ours_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$((MAIN))" ]; }

# 1. A click on the native Wayland program.
if open_menu; then
  click_at 900 400
  if wait_for no_popup; then pass "the pull-down closed at a click on a native Wayland program"
  else fail "the pull-down stayed open after a click on a native Wayland program"; fi
  ours_focused && fail "the program kept the X focus (the click missed the Wayland program?)"
else
  fail "a click on Episodes opened no pull-down"
fi

# 2. Another X client takes the keyboard while the pull-down is open.
if open_menu; then
  "$POKE" grab keyboard 600 >"$WORK/grab.out" &
  POKER=$!
  if wait_for no_popup; then pass "the pull-down closed when another X client grabbed the keyboard"
  else fail "the pull-down stayed open under another X client's keyboard grab ($(cat "$WORK/grab.out"))"; fi
  wait "$POKER"
else
  fail "no pull-down opened the second time"
fi

# 3. Another X client on the same XWayland shows a window, which weston
#    activates.
if open_menu; then
  "$FLOOR" 100 100 400 300 &
  OTHER=$!
  floor_viewable() { viewable floor; }
  wait_for floor_viewable || fail "the other X client's window did not show"
  if wait_for no_popup; then pass "the pull-down closed when another X client's window took the focus"
  else fail "the pull-down stayed open after another X client's window took the focus"; fi
  ours_focused && fail "the program kept the X focus after another X client's window showed"
else
  fail "no pull-down opened the third time"
fi

kill -0 "$APP" 2>/dev/null || fail "the program ended: $(tail -3 "$WORK/out.log")"
[ "$failures" -eq 0 ] || { echo "$ME: $failures failure(s)"; cat "$WORK/out.log"; exit 1; }
echo "$ME: all passed"
