#!/usr/bin/env bash
# The clipboard against other programs that are harder than xclip:
#   x11_clipboard_peers.sh TELVANE X11_CLIP_PEER
# An owner that never answers a paste (the paste gives nothing within its
# bound and the program goes on answering keys), an owner that gives a
# large text only by INCR (the paste arrives whole: its first line is
# searched for), and a clipboard manager that takes the copied text at the
# program's end and serves it after the program has gone.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_clipboard_peers

BIN="$(readlink -f "$1")"
PEER="$(readlink -f "$2")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
EPISODE="The OS/2 PM Skyrael: KVL Telvane v1.1"

require_tools Xvfb openbox xdotool xclip wmctrl iconv

pick_display 190
unset WAYLAND_DISPLAY TELVANE_DESKTOP
WORK="$(mktemp -d)"
PEER_PID=
stop_at_exit APP PEER_PID WM XV

Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.5

cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

main_shown() { [ -n "$(window_named "$TITLE")" ]; }
help_shown() { [ -n "$(window_named "Telvane Help")" ]; }
help_gone() { [ -z "$(window_named "Telvane Help")" ]; }
episode_shown() { [ -n "$(window_named "$EPISODE")" ]; }
episode_gone() { [ -z "$(window_named "$EPISODE")" ]; }
keys() { xdotool key --delay 60 "$@"; sleep 0.4; }
clip() { timeout 5 xclip -o -selection clipboard -t "${1:-UTF8_STRING}" 2>&1; }
ms() { date +%s%3N; }
peer() {  # peer LOG ARGS...: starts x11_clip_peer and waits until it owns its selection
  local log="$1"; shift
  [ -n "$PEER_PID" ] && { kill "$PEER_PID" 2>/dev/null; wait "$PEER_PID" 2>/dev/null; }
  "$PEER" "$@" >"$WORK/$log" 2>&1 &
  PEER_PID=$!
  wait_for grep -q '^ready' "$WORK/$log" || fail "x11_clip_peer $*: $(cat "$WORK/$log")"
}
# Writes a word into the help's search field, selects it and pastes over it;
# Enter searches, Enter opens the page found, and Ctrl+C copies that page.
paste_over() {
  keys ctrl+s End shift+Home
  xdotool type --delay 60 "$1"
  keys End shift+Home
  t0=$(ms)
  keys "$2"
  keys Return Return ctrl+c
}
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($(window_named "$1")))" ]; }
still_answers() {  # Ctrl+R shows an episode, Enter closes it, F1 opens help
  wait_for focused "$TITLE" || { echo "the main window has no focus"; return 1; }
  keys ctrl+r
  wait_for episode_shown && wait_for focused "$EPISODE" || { echo "Ctrl+R showed no episode"; return 1; }
  keys Return
  wait_for episode_gone || { echo "Enter left the episode open"; return 1; }
  wait_for focused "$TITLE" || { echo "the main window did not get the focus back"; return 1; }
  keys F1
  wait_for help_shown || { echo "F1 opened no help"; return 1; }
}

if ! wait_for main_shown; then
  fail "the program showed no window: $(cat "$WORK/out.log")"
  exit 1
fi
sleep 1

# An owner that never answers: the paste leaves the field as it was (the
# typed word is still what is searched for) after the bounded wait, and the
# program closes the help on F3 and answers Ctrl+R and F1 afterwards.
peer silent.log silent
keys F1
wait_for help_shown || fail "F1 opened no help window"
paste_over Kestrel ctrl+v
text="$(clip)"
grep -q "^The Skyrael: KVL series" <<<"$text" && pass "a paste from a silent owner gives nothing" ||
  fail "after pasting from a silent owner the page found was: $(head -c 120 <<<"$text")"
keys F3
if wait_for help_gone; then
  took=$(($(ms) - t0))
  echo "x11_clipboard_peers: paste from the silent owner to the help closed: $took ms"
  [ "$took" -lt 4000 ] || fail "the program took $took ms to get past a silent owner"
else
  fail "F3 did not close the help window after a paste from a silent owner"
fi
why="$(still_answers)" && pass "the program answers Ctrl+R and F1 after a silent owner" ||
  fail "after a silent owner: $why"
keys F3
wait_for help_gone

# A 600 KB text given only by INCR: the whole of it arrives and its first
# line finds the page; the program stays responsive.
peer incr.log incr 600000 Kestrel
keys F1
wait_for help_shown || fail "F1 opened no help window"
paste_over zzzz shift+Insert
text="$(clip)"
grep -q "^The Skyrael: KVL series" <<<"$text" && pass "a 600 KB paste by INCR arrives and its first line is searched" ||
  fail "after an INCR paste the page found was: $(head -c 120 <<<"$text")"
grep -q "^sent 600" "$WORK/incr.log" && pass "the INCR owner sent every piece" ||
  fail "the INCR transfer did not finish: $(cat "$WORK/incr.log")"
keys F3
wait_for help_gone || fail "F3 did not close the help window after an INCR paste"
why="$(still_answers)" && pass "the program answers Ctrl+R and F1 after an INCR paste" ||
  fail "after an INCR paste: $why"
keys F3
wait_for help_gone

# A clipboard manager: the page on copying (letters above 127) copied, the
# program closed; the manager took the text and serves it afterwards.
peer manager.log manager
keys F1
wait_for help_shown || fail "F1 opened no help window"
keys ctrl+s End shift+Home
xdotool type --delay 60 copying
keys Return Return ctrl+c
clip | grep -q "é, ü and ñ" || fail "Ctrl+C did not put the page on copying on the clipboard"
t0=$(ms)
wmctrl -c "$TITLE"
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$APP" 2>/dev/null; then
  fail "the program did not end after the close request"
else
  wait "$APP"; rc=$?; APP=
  echo "x11_clipboard_peers: close request to exit with a clipboard manager: $(($(ms) - t0)) ms"
  [ "$rc" -eq 0 ] || fail "exit code $rc: $(cat "$WORK/out.log")"
fi
serving() { grep -q '^serving' "$WORK/manager.log"; }
wait_for serving || fail "the clipboard manager did not take CLIPBOARD: $(cat "$WORK/manager.log")"
grep -q '^saved 2' "$WORK/manager.log" || fail "the manager saved: $(cat "$WORK/manager.log")"
text="$(clip)"
if grep -q "^Copying help text" <<<"$text" && grep -q "é, ü and ñ" <<<"$text"; then
  pass "after the program ended the manager serves its text as UTF-8, accents included"
else
  fail "after the program ended, UTF8_STRING: $(head -c 200 <<<"$text")"
fi
clip STRING | iconv -f LATIN1 -t UTF-8 | grep -q "é, ü and ñ" && pass "and as Latin-1 STRING" ||
  fail "after the program ended, STRING: $(clip STRING | head -c 200)"

[ "$failures" -eq 0 ] || { echo "x11_clipboard_peers: $failures failed"; cat "$WORK/out.log"; exit 1; }
echo "x11_clipboard_peers: all passed"
