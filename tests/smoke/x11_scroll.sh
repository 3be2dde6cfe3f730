#!/usr/bin/env bash
# Scrolling the help page on an X server that keeps nothing of covered
# windows (no backing store), with another client's window over the bottom
# of the page: the server has no pixels to copy from there and says so with
# graphics exposures.  After the scroll and the covering window's going,
# the page must show what a full repaint shows (taken after xrefresh makes
# every window put all of itself back), and the scroll must have moved the
# page at all.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_scroll

BIN="$(readlink -f "$1")"
SHOT="$(readlink -f "$2")"
FLOOR="$(readlink -f "$3")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
HELP="Telvane Help"

require_tools Xvfb xdotool xwininfo xrefresh

unset WAYLAND_DISPLAY TELVANE_DESKTOP
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit COVER APP XV

# No window manager: nothing but our windows and the covering one.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -bs 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$WORK/display")"

cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!
main_shown() { [ -n "$(window_named "$TITLE")" ]; }
help_shown() { [ -n "$(window_named "$HELP")" ]; }
if ! wait_for main_shown; then
  echo "x11_scroll: no main window appeared"; cat "$WORK/out.log"; exit 1
fi
sleep 0.3
xdotool key F1
wait_for help_shown || { echo "x11_scroll: F1 showed no help window"; exit 1; }
sleep 0.3
xdotool key F9
sleep 0.3
H="$(window_named "$HELP")"
xdotool windowsize "$H" 640 320
sleep 0.5
read -r hx hy hw hh <<<"$(geometry "$H")"
# The page without the title bar, menu bar and frame.
px=$((hx + 8)) py=$((hy + 60)) pw=$((hw - 40)) ph=$((hh - 70))

"$SHOT" grab $px $py $pw $ph "$WORK/top.ppm"
# Another client's window over the bottom of the page; the pointer on the
# page, where the keys go without a window manager.
"$FLOOR" $((hx + 40)) $((hy + hh - 90)) 300 80 &
COVER=$!
xdotool mousemove $((hx + 100)) $((hy + 120))
sleep 0.5
for _ in 1 2 3; do xdotool key Down; sleep 0.15; done
sleep 0.4
kill "$COVER"; wait "$COVER" 2>/dev/null; COVER=""
sleep 0.5
"$SHOT" grab $px $py $pw $ph "$WORK/scrolled.ppm"
xrefresh
sleep 0.6
"$SHOT" grab $px $py $pw $ph "$WORK/repainted.ppm"

passed=0 failures=0
fail() { echo "x11_scroll: FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "x11_scroll: ok: $*"; passed=$((passed + 1)); }
if "$SHOT" same "$WORK/top.ppm" "$WORK/scrolled.ppm" 8 >/dev/null; then
  fail "Down did not scroll the keys page"
else
  pass "Down scrolled the keys page"
fi
if out="$("$SHOT" same "$WORK/scrolled.ppm" "$WORK/repainted.ppm" 8)"; then
  pass "the scrolled page is what a full repaint shows"
else
  fail "the scrolled page differs from a full repaint: $out"
fi
if kill -0 "$APP" 2>/dev/null; then pass "the program runs on"; else fail "the program ended"; fi
echo "x11_scroll: $passed passed, $failures failed"
[ "$failures" -eq 0 ]
