#!/usr/bin/env bash
# Runs the real program on its native X11 backend under Xvfb with openbox, as
# a user would: every top-level PM window must be an X window of its own,
# dialogs transient for their owner, menus and tooltips override-redirect,
# moves through the window manager reaching PM, and no SDL in the process.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_smoke

BIN="$(readlink -f "$1")"
PIXEL="$(readlink -f "$2")"  # x11_measure, which reads screen pixels
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
ABOUT="About The PM Telvane"

require_tools Xvfb openbox xdotool xwininfo xprop wmctrl setxkbmap xrdb

pick_display 150
unset WAYLAND_DISPLAY TELVANE_DESKTOP
# Under LeakSanitizer a start that opened fontconfig (cold font caches) lists
# the suppressions it used on standard error; the messages checked here are
# the program's own.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP WM XV

# A display that cannot open: one clear line and exit code 1.
DISPLAY=":$((n + 1000))" "$BIN" >"$WORK/nodisplay.out" 2>"$WORK/nodisplay.err"
rc=$?
if [ "$rc" -eq 1 ] && [ "$(wc -l <"$WORK/nodisplay.err")" -eq 1 ] && grep -q "cannot open the display" "$WORK/nodisplay.err"; then
  pass "no display: $(cat "$WORK/nodisplay.err")"
else
  fail "no display gave exit code $rc and: $(cat "$WORK/nodisplay.err")"
fi

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.5

# The episode data files are found from the repository folder.
cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

about_shown() { [ -n "$(window_named "$ABOUT")" ]; }
about_gone() { [ -z "$(window_named "$ABOUT")" ]; }
main_shown() { [ -n "$(window_named "$TITLE")" ]; }
main_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($(window_named "$TITLE")))" ]; }

if ! wait_for main_shown; then
  echo "x11_smoke: no window titled '$TITLE' appeared"; cat "$WORK/out.log"; exit 1
fi
MAIN="$(window_named "$TITLE")"
sleep 0.3

# The main frame: its own managed X window of the frame's size (three
# quarters of the screen), with the program's class and icon.
read -r mx my mw mh <<<"$(geometry "$MAIN")"
[ "$mw" = 768 ] && [ "$mh" = 576 ] && pass "main frame is an X window of ${mw}x${mh} at $mx,$my" ||
  fail "main frame X window is ${mw}x${mh}"
xprop -id "$MAIN" WM_CLASS | grep -q '"telvane", "telvane"' && pass "WM_CLASS telvane" || fail "WM_CLASS: $(xprop -id "$MAIN" WM_CLASS)"
xprop -id "$MAIN" _NET_WM_ICON | grep -q "Icon (32 x 32)\|Icon (" && pass "the window carries the program's icon" ||
  fail "no _NET_WM_ICON"
if grep -E 'SDL|libGL|libLLVM|pulse' "/proc/$APP/maps" >/dev/null; then
  fail "SDL, GL or PulseAudio is mapped: $(grep -oE '[^/]*(SDL|libGL|libLLVM|pulse)[^ ]*' "/proc/$APP/maps" | sort -u | tr '\n' ' ')"
else
  pass "nothing of SDL, GL or PulseAudio is mapped"
fi

# F5: the About dialog, a second X window transient for the main one.
xdotool key F5
if wait_for about_shown; then
  ABOUT_WIN="$(window_named "$ABOUT")"
  owner="$(xprop -id "$ABOUT_WIN" WM_TRANSIENT_FOR | awk '{print $NF}')"
  [ "$((owner))" = "$((MAIN))" ] && pass "About is transient for the main window" || fail "About is transient for '$owner'"
  # It runs modally, its owner disabled: the window manager is told so.
  xprop -id "$ABOUT_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && pass "About carries _NET_WM_STATE_MODAL" ||
    fail "About's $(xprop -id "$ABOUT_WIN" _NET_WM_STATE)"
  xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && fail "the main window is marked modal"
  read -r ax0 ay0 aw0 ah0 <<<"$(geometry "$ABOUT_WIN")"
  # Alt+F4 on the dialog closes only the dialog.
  xdotool key alt+F4
  wait_for about_gone && main_shown && kill -0 "$APP" 2>/dev/null && pass "Alt+F4 closed only the dialog" ||
    fail "Alt+F4 on the dialog"
else
  fail "F5 opened no About window"
fi

# F10 + Down: a pull-down as an override-redirect window; a click outside closes it.
xdotool key F10 Down
if wait_for has_popup; then
  pass "the pull-down is an override-redirect window"
  xdotool mousemove 1000 740 click 1
  wait_for no_popup && pass "a click outside the menu closed it" || fail "the menu stayed open after a click outside"
else
  fail "F10 + Down showed no override-redirect window"
fi
xdotool key Escape Escape

# A tooltip: rest the pointer on a toolbar button.
xdotool mousemove $((mx + 20)) $((my + 60)); sleep 0.1; xdotool mousemove $((mx + 21)) $((my + 61))
if wait_for has_popup; then pass "the tooltip is a window of its own"; else fail "no tooltip window appeared"; fi
xdotool mousemove 1000 740
wait_for no_popup

# Dragging the title bar moves the X window through the window manager, and
# the PM frame follows: the About dialog opens at the same offset from it.
xdotool mousemove $((mx + 300)) $((my + 12)) mousedown 1
sleep 0.2; xdotool mousemove $((mx + 340)) $((my + 52)); sleep 0.2; xdotool mousemove $((mx + 380)) $((my + 92))
sleep 0.2; xdotool mouseup 1
moved() { read -r nx ny _ <<<"$(geometry "$MAIN")"; [ "$nx" = $((mx + 80)) ] && [ "$ny" = $((my + 80)) ]; }
if wait_for moved; then
  pass "the title bar drag moved the X window by 80,80"
  xdotool key F5
  if wait_for about_shown; then
    read -r ax1 ay1 _ <<<"$(geometry "$(window_named "$ABOUT")")"
    [ $((ax1 - ax0)) = 80 ] && [ $((ay1 - ay0)) = 80 ] && pass "the PM frame followed the move" ||
      fail "About moved by $((ax1 - ax0)),$((ay1 - ay0)) after the frame moved by 80,80"
    xdotool key Return
    wait_for about_gone
  fi
else
  fail "the drag left the main window at $(geometry "$MAIN")"
fi

# Activation follows the window manager: another program's window takes the
# focus and the title bar turns inactive; a click on ours makes it active.
title_colour() { "$PIXEL" pixel $((mx + 200)) $((my + 80 + 8)); }
is_active() { [ "$(title_colour)" = 000080 ]; }
is_inactive() { [ "$(title_colour)" = cccccc ]; }
other="$(dirname "$PIXEL")/x11_floor"
"$other" &
OTHER=$!
floor_shown() { [ -n "$(window_named floor)" ]; }
wait_for floor_shown && xdotool windowmove "$(window_named floor)" 500 400  # off our title bar
if wait_for is_inactive; then pass "another program's window deactivated the frame"; else fail "title bar stayed $(title_colour)"; fi
kill "$OTHER"; wait "$OTHER" 2>/dev/null
xdotool mousemove $((mx + 80 + 400)) $((my + 80 + 300)) click 1
if wait_for is_active; then pass "a click activated the frame again"; else fail "title bar is $(title_colour) after a click"; fi

# Minimise and restore go through the window manager.
iconic() { xprop -id "$MAIN" WM_STATE | grep -q Iconic; }
normal() { xprop -id "$MAIN" WM_STATE | grep -q Normal; }
xdotool key alt+F9
if wait_for iconic; then
  pass "Alt+F9 minimised the frame through the window manager"
  wmctrl -i -a "$MAIN"
  wait_for normal && wait_for is_active && pass "restored from the window manager, active and painted" ||
    fail "restore: WM_STATE $(xprop -id "$MAIN" WM_STATE | tail -1), title $(title_colour)"
else
  fail "Alt+F9 did not minimise: $(xprop -id "$MAIN" WM_STATE | tail -1)"
fi

# A new keyboard layout reaches the program: after setxkbmap each key gives
# the new layout's character.  Typed into the help window's search field;
# each key's picture there is first taken on the US layout.  xdotool types
# a character through the key that has it in the layout of the moment, so a
# program still on the old layout would show another character.
xdotool key F1
help_shown() { [ -n "$(window_named "Telvane Help")" ]; }
if wait_for help_shown; then
  HELP_WIN="$(window_named "Telvane Help")"
  read -r hx hy hw _ <<<"$(geometry "$HELP_WIN")"
  # The help window runs beside the main window, not modally.
  xprop -id "$HELP_WIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && fail "the help window is marked modal"
  field() { "$PIXEL" area "$hx" "$hy" "$hw" 120; }  # title, menu bar, label and search field
  shows() { [ "$(field)" = "$1" ]; }
  differs() { [ "$(field)" != "$1" ]; }
  xdotool key ctrl+s; sleep 0.3
  empty="$(field)"
  declare -A on_us
  for k in y z a q; do
    xdotool key "$k"; wait_for differs "$empty"; sleep 0.2; on_us[$k]="$(field)"
    xdotool key BackSpace; wait_for shows "$empty"
  done
  [ "${on_us[y]}" != "${on_us[z]}" ] && [ "${on_us[a]}" != "${on_us[q]}" ] ||
    fail "y and z, or a and q, look alike in the search field"
  for step in de:y de:z fr:a fr:q us:y; do
    layout="${step%%:*}" k="${step#*:}"
    setxkbmap "$layout"
    xdotool key "$k"
    if wait_for shows "${on_us[$k]}"; then
      pass "after setxkbmap $layout the key typed as '$k' gave '$k'"
    else
      fail "after setxkbmap $layout the key typed as '$k' gave another character"
    fi
    xdotool key BackSpace; wait_for shows "$empty"
  done
  setxkbmap us
  xdotool key alt+F4
  wait_for main_focused || fail "the main window did not get the focus back from the help window"
else
  fail "F1 opened no help window"
fi

# Idle CPU and peak memory, for the log (measured, not asserted).
t0=$(awk '{print $14 + $15}' "/proc/$APP/stat"); sleep 1; t1=$(awk '{print $14 + $15}' "/proc/$APP/stat")
echo "x11_smoke: CPU ticks used while idle for 1 s: $((t1 - t0))"
echo "x11_smoke: peak RSS $(grep VmHWM "/proc/$APP/status" | awk '{print $2, $3}')"

# Closing the main frame through the window manager ends the program with 0.
wmctrl -c "$TITLE"
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$APP" 2>/dev/null; then
  fail "the program did not end after the close request"
else
  wait "$APP"; rc=$?; APP=""
  [ "$rc" -eq 0 ] && pass "closed through the window manager, exit code 0" || fail "exit code $rc"
fi

# A fast burst of Ctrl+R and Enter keeps every key: six steps typed at once
# and a seventh must show the same episode dialog as seven steps typed slowly,
# each in a fresh program.
EPISODE="The OS/2 PM Skyrael: KVL Telvane v1.1"
episode_shown() { [ -n "$(window_named "$EPISODE")" ]; }
episode_gone() { [ -z "$(window_named "$EPISODE")" ]; }
episode_after() {  # episode_after fast|slow: prints a checksum of the seventh dialog
  "$BIN" >"$WORK/$1.log" 2>&1 &
  APP=$!
  wait_for main_shown && wait_for main_focused || { echo none; return; }
  if [ "$1" = fast ]; then
    xdotool key --delay 1 ctrl+r Return ctrl+r Return ctrl+r Return ctrl+r Return ctrl+r Return ctrl+r Return ctrl+r
  else
    for _ in 1 2 3 4 5 6; do
      xdotool key ctrl+r; wait_for episode_shown; sleep 0.1; xdotool key Return; wait_for episode_gone
    done
    xdotool key ctrl+r
  fi
  if wait_for episode_shown; then
    sleep 0.3
    read -r ex ey ew eh <<<"$(geometry "$(window_named "$EPISODE")")"
    "$PIXEL" area "$ex" "$ey" "$ew" "$eh"
  else
    echo none
  fi
  kill "$APP"; wait "$APP" 2>/dev/null; APP=""
  wait_for episode_gone
}
fast="$(episode_after fast)"
slow="$(episode_after slow)"
[ "$fast" != none ] && [ "$fast" = "$slow" ] && pass "a fast burst of Ctrl+R and Enter kept every key" ||
  fail "a burst of Ctrl+R and Enter ended on another dialog ($fast) than slow steps ($slow)"

# Xft.dpi 192 in the server's resources: every PM pixel is 2 x 2 pixels of
# the screen.  The PM desktop is 512 x 384, the main frame three quarters of
# it (384 x 288) and its X window exactly twice that; the About dialog,
# whose size does not depend on the desktop's, twice its size above.
echo "Xft.dpi: 192" | xrdb -merge
"$BIN" >"$WORK/scaled.log" 2>&1 &
APP=$!
if wait_for main_shown && wait_for main_focused; then
  sleep 0.3
  read -r sx sy sw sh <<<"$(geometry "$(window_named "$TITLE")")"
  [ "$sw" = 768 ] && [ "$sh" = 576 ] && pass "at scale 2 the 384 x 288 frame is an X window of ${sw}x${sh}" ||
    fail "at scale 2 the main X window is ${sw}x${sh}, not 768x576"
  # Pixel (40, 20) of the frame lies in its title bar (rows 4 to 25); at
  # scale 1 these screen pixels would show the menu bar.
  block="$("$PIXEL" pixel $((sx + 80)) $((sy + 40))) $("$PIXEL" pixel $((sx + 81)) $((sy + 41)))"
  [ "$block" = "000080 000080" ] && pass "PM pixel (40, 20) of the frame shows as 2 x 2 pixels of the title bar" ||
    fail "PM pixel (40, 20) of the frame shows as $block"
  # The About button at PM (143, 68) of the frame, clicked at twice that.
  xdotool mousemove $((sx + 286)) $((sy + 136)) click 1
  if wait_for about_shown; then
    read -r _ _ aw ah <<<"$(geometry "$(window_named "$ABOUT")")"
    [ "$aw" = $((2 * aw0)) ] && [ "$ah" = $((2 * ah0)) ] &&
      pass "a click at the scaled place of the About button opened About, ${aw}x${ah} = twice ${aw0}x${ah0}" ||
      fail "About is ${aw}x${ah} at scale 2, ${aw0}x${ah0} at scale 1"
    xdotool key Return
  else
    fail "a click at the scaled place of the About button opened nothing"
  fi
else
  fail "at scale 2 no main window appeared"
fi
kill "$APP"; wait "$APP" 2>/dev/null; APP=""
xrdb -remove

# The X server going away ends the program at once, with one line saying why.
"$BIN" >"$WORK/gone.log" 2>&1 &
APP=$!
wait_for main_shown
kill "$XV"; XV=""
for _ in $(seq 100); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$APP" 2>/dev/null; then
  fail "the program kept running after the X server went away"
else
  wait "$APP"; rc=$?; APP=""
  [ "$rc" -eq 1 ] && grep -qF "lost the connection to the display $DISPLAY" "$WORK/gone.log" &&
    pass "the X server went away: exit code 1 and '$(cat "$WORK/gone.log")'" ||
    fail "after the X server went away: exit code $rc, $(cat "$WORK/gone.log")"
fi

[ "$failures" -eq 0 ] || { cat "$WORK/out.log"; exit 1; }
echo "x11_smoke: all checks passed"
