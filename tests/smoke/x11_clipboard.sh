#!/usr/bin/env bash
# The clipboard and the mouse wheel against a real X server, with xclip and
# xdotool as the other programs a user would have:
#   x11_clipboard.sh TELVANE X11_MEASURE MODE
# MODE is seamless (scale 1), seamless2 (Xft.dpi 192: scale 2) or desktop
# (TELVANE_DESKTOP=1, the SDL2 window).  Copy in the help window and read it
# as UTF-8 (accented letters included), also after the help window closed;
# paste another program's text into the search field; turn the wheel over
# the help page and compare it with the arrow key's step.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"

BIN="$(readlink -f "$1")"
PIXEL="$(readlink -f "$2")"
MODE="$3"
SMOKE_NAME="x11_clipboard[$MODE]"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"

require_tools Xvfb openbox xdotool xclip xrdb xwininfo xprop

pick_display 170
unset WAYLAND_DISPLAY TELVANE_DESKTOP
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP WM XV

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
[ "$MODE" = seamless2 ] && echo "Xft.dpi: 192" | xrdb -merge
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.5

cd "$(dirname "$(readlink -f "$0")")/../.."
[ "$MODE" = desktop ] && export TELVANE_DESKTOP=640x480
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

main_shown() { [ -n "$(window_named "$TITLE")$(xdotool search --class telvane 2>/dev/null | head -1)" ]; }
if ! wait_for main_shown; then
  fail "the program showed no window: $(cat "$WORK/out.log")"
  exit 1
fi
sleep 1
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
clip() { timeout 5 xclip -o -selection clipboard -t "${1:-UTF8_STRING}" 2>&1; }
help_shown() { [ "$MODE" = desktop ] || [ -n "$(window_named "Telvane Help")" ]; }
help_gone() { [ "$MODE" = desktop ] || [ -z "$(window_named "Telvane Help")" ]; }
search_and_open() {  # a word only one page holds: Search, the word, Enter, Enter
  keys ctrl+s
  xdotool type --delay 60 "$1"
  keys Return Return
}

# Under openbox, which keeps Alt+Space for its own window menu, Shift+Esc
# opens the program's system menu: a menu window of the program shows.
if [ "$MODE" = seamless ]; then
  keys shift+Escape
  wait_for has_popup && pass "Shift+Esc opens the system menu under openbox" || fail "Shift+Esc showed no menu"
  keys Escape Escape
  wait_for no_popup || fail "Esc left the system menu open"
fi

# Copy the page on copying, which holds letters above 127.
keys F1
wait_for help_shown || fail "F1 opened no help window"
search_and_open "copying"
keys ctrl+c
text="$(clip)"
if grep -q "^Copying help text" <<<"$text" && grep -q "é, ü and ñ" <<<"$text"; then
  pass "Ctrl+C in the help window reaches xclip as UTF-8, accents included"
else
  fail "CLIPBOARD as UTF8_STRING after Ctrl+C: $(head -c 300 <<<"$text")"
fi
targets="$(clip TARGETS)"
# SDL's own list in the desktop window, which has no STRING.
wanted="UTF8_STRING TEXT"
[ "$MODE" != desktop ] && wanted="UTF8_STRING STRING TEXT"
for t in $wanted; do
  grep -qx "$t" <<<"$targets" || fail "TARGETS lacks $t: $(tr '\n' ' ' <<<"$targets")"
done
[ "$MODE" != desktop ] && { clip STRING | iconv -f LATIN1 -t UTF-8 | grep -q "é, ü and ñ" && pass "STRING is Latin-1" || fail "STRING: $(clip STRING | head -c 200)"; }

# The wheel: a step down shows what Down shows, a step up what Home shows,
# on a page longer than the window.
keys F9
if [ "$MODE" != desktop ]; then
  xdotool search --name "^Telvane Help\$" windowsize --sync 520 320 2>/dev/null; sleep 0.5
  read -r hx hy hw hh < <(xdotool search --name "^Telvane Help\$" getwindowgeometry --shell 2>/dev/null |
    awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print x, y, w, h}')
else
  read -r hx hy hw hh < <(xdotool search --class telvane getwindowgeometry --shell 2>/dev/null | head -6 |
    awk -F= '/^X=/ {x=$2} /^Y=/ {y=$2} /^WIDTH=/ {w=$2} /^HEIGHT=/ {h=$2} END {print x, y, w, h}')
  # On the 640 x 480 desktop the help window is 480 x 360 at (144, 60).
  hx=$((hx + 144)); hy=$((hy + 60)); hw=480; hh=360
fi
px=$((hx + hw / 3)); py=$((hy + hh / 2))
area() { "$PIXEL" area "$hx" $((hy + hh / 4)) $((hw * 3 / 4)) $((hh / 2)); }
keys Home
top="$(area)"
keys Down
down="$(area)"
keys Home
xdotool mousemove "$px" "$py"; sleep 0.3
xdotool click 5; sleep 0.5
wheeled="$(area)"
xdotool click 4; sleep 0.5
back="$(area)"
if [ "$top" != "$down" ] && [ "$wheeled" = "$down" ] && [ "$back" = "$top" ]; then
  pass "the wheel scrolls the help page by the arrow key's step"
else
  fail "wheel over the page: top $top, Down $down, wheel down $wheeled, wheel up $back"
fi
keys ctrl+i
xdotool mousemove "$px" "$py"; sleep 0.3
first="$(area)"
xdotool click 5 click 5; sleep 0.5
[ "$(area)" != "$first" ] && pass "the wheel scrolls the Index" || fail "the Index did not scroll"
keys Escape

# Still pasteable once the help window has gone.
keys F3
wait_for help_gone || fail "F3 did not close the help window"
text="$(clip)"
grep -q "é, ü and ñ" <<<"$text" && pass "the text stays on the clipboard after the help window closed" ||
  fail "after the help window closed: $(head -c 200 <<<"$text")"

# Another program's text pasted into the search field with Ctrl+V and
# Shift+Insert: the page it finds is then copied back.
for how in ctrl+v shift+Insert; do
  printf 'Kestrel\nsecond line' | xclip -i -selection clipboard -loops 1 &
  sleep 0.5
  keys F1
  wait_for help_shown
  keys ctrl+s End shift+Home "$how" Return Return ctrl+c
  text="$(clip)"
  if grep -q "^The Skyrael: KVL series" <<<"$text"; then
    pass "$how pastes another program's text into the search field"
  else
    fail "$how: the page found was: $(head -c 120 <<<"$text")"
  fi
  keys F3
done

kill "$APP" 2>/dev/null; wait "$APP" 2>/dev/null; APP=
[ "$failures" -eq 0 ] || { echo "x11_clipboard[$MODE]: $failures failed"; exit 1; }
echo "x11_clipboard[$MODE]: all passed"
