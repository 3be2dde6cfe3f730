#!/usr/bin/env bash
# On an X server that cannot share our memory, fills and text go to the
# server as RENDER requests (glyphs uploaded once) instead of pixels.  The
# same steps on two such servers, once so and once with every pixel put
# (TELVANE_NO_RENDER), must leave the very same screen, pixel for pixel:
# the main window, an episode dialog and the next one, About, a pull-down,
# the help window with its keys page, scrolled, and all of it put back
# after the server lost it (xrefresh).  The first program must really have
# drawn with RENDER: it holds pictures and glyph sets on the server.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_render

BIN="$(readlink -f "$1")"
SHOT="$(readlink -f "$2")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
HELP="Telvane Help"

require_tools Xvfb xdotool xwininfo xrefresh xrestop

unset WAYLAND_DISPLAY TELVANE_DESKTOP TELVANE_NO_SHM TELVANE_NO_RENDER
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
APP="" XV=""
stop_session() {
  [ -n "$APP" ] && kill "$APP" 2>/dev/null && wait "$APP" 2>/dev/null
  [ -n "$XV" ] && kill "$XV" 2>/dev/null && wait "$XV" 2>/dev/null
  APP="" XV=""
}
trap 'stop_session; rm -rf "$WORK"' EXIT
cd "$(dirname "$(readlink -f "$0")")/../.."

shot() { "$SHOT" grab 0 0 1024 768 "$1"; }
settle() { sleep "${1:-0.5}"; }
main_shown() { [ -n "$(window_named "$TITLE")" ]; }
help_shown() { [ -n "$(window_named "$HELP")" ]; }

# session NAME [VAR=VALUE...]: the steps on a fresh server without MIT-SHM
# and without a window manager, a screenshot after each into $WORK/NAME-*.ppm.
session() {
  local name="$1"
  shift
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -extension MIT-SHM 3>"$WORK/display" >"$WORK/xvfb-$name.log" 2>&1 &
  XV=$!
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$WORK/display")"
  : >"$WORK/display"
  xdotool mousemove 500 400
  env "$@" "$BIN" >"$WORK/out-$name.log" 2>&1 &
  APP=$!
  if ! wait_for main_shown; then
    fail "$name: no main window appeared"
    cat "$WORK/out-$name.log"
    stop_session
    return
  fi
  settle 0.8
  shot "$WORK/$name-1-main.ppm"
  xdotool key ctrl+r; settle
  shot "$WORK/$name-2-dialog.ppm"
  xdotool key Return; settle 0.3; xdotool key ctrl+r; settle
  shot "$WORK/$name-3-next.ppm"
  xdotool key Return; settle 0.3; xdotool key F5; settle
  shot "$WORK/$name-4-about.ppm"
  xdotool key Return; settle 0.3; xdotool key F10 Down; settle
  shot "$WORK/$name-5-menu.ppm"
  xdotool key Escape Escape; settle 0.3; xdotool key F1
  wait_for help_shown || fail "$name: F1 showed no help window"
  settle; xdotool key F9; settle
  shot "$WORK/$name-6-keys.ppm"
  local h
  h="$(window_named "$HELP")"
  [ -n "$h" ] && xdotool windowsize "$h" 640 320
  settle
  read -r hx hy _ _ <<<"$(geometry "$h")"
  xdotool mousemove $((hx + 100)) $((hy + 120))
  for _ in 1 2 3; do xdotool key Down; sleep 0.15; done
  settle
  shot "$WORK/$name-7-scrolled.ppm"
  xrefresh; settle
  shot "$WORK/$name-8-refreshed.ppm"
  DISPLAY="$DISPLAY" xrestop -b -m 1 2>/dev/null |
    awk '/Telvane/ {us=1} us && /pictures/ {p=$NF} us && /glyphsets/ {g=$NF; us=0} END {print p+0, g+0}' \
      >"$WORK/$name-resources"
  kill -0 "$APP" 2>/dev/null || fail "$name: the program ended"
  stop_session
}

session drawn
session pixels TELVANE_NO_RENDER=1

read -r pictures glyphsets <"$WORK/drawn-resources"
if [ "$pictures" -gt 0 ] && [ "$glyphsets" -gt 0 ]; then
  pass "the program drew with RENDER ($pictures pictures, $glyphsets glyph sets)"
else
  fail "the program held $pictures pictures and $glyphsets glyph sets: it did not draw with RENDER"
fi
read -r pictures glyphsets <"$WORK/pixels-resources"
[ "$pictures" -eq 0 ] || fail "with TELVANE_NO_RENDER the program still made $pictures pictures"

for f in "$WORK"/drawn-*.ppm; do
  step="$(basename "$f" .ppm)"
  step="${step#drawn-}"
  if out="$("$SHOT" same "$f" "$WORK/pixels-$step.ppm" 8)"; then
    pass "$step: the same pixels as put"
  else
    fail "$step: drawn and put differ: $out"
  fi
done
# The steps did something: each screen differs from the one before.
prev=""
for f in "$WORK"/drawn-*.ppm; do
  if [ -n "$prev" ] && "$SHOT" same "$prev" "$f" 8 >/dev/null && [ "$(basename "$f")" != drawn-8-refreshed.ppm ]; then
    fail "$(basename "$f" .ppm): the screen did not change"
  fi
  prev="$f"
done
echo "$SMOKE_NAME: $failures failed"
[ "$failures" -eq 0 ]
