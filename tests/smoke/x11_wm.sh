#!/usr/bin/env bash
# The program under a given window manager, or none: title-bar and border
# drags move and size the X window whether or not the window manager does it
# for us (_NET_WM_MOVERESIZE only where it says it supports it); a tooltip
# goes when the pointer leaves straight for the desktop; an open pull-down
# closes when another client takes the keyboard, the focus or the pointer.
#
#   x11_wm.sh PROGRAM X11_POKE X11_FLOOR none|twm|ctwm|openbox
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"

BIN="$(readlink -f "$1")"
POKE="$(readlink -f "$2")"
FLOOR="$(readlink -f "$3")"  # another program's window
WMNAME="$4"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
ME="x11_wm($WMNAME)"
SMOKE_NAME="$ME"

require_tools Xvfb xdotool xwininfo xprop xev
[ "$WMNAME" = none ] || require_tools "$WMNAME"

pick_display 190
unset WAYLAND_DISPLAY TELVANE_DESKTOP
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP SPY OTHER WM XV

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
case "$WMNAME" in
  none) ;;
  ctwm) HOME="$WORK" ctwm -W >"$WORK/wm.log" 2>&1 & WM=$! ;;
  *) HOME="$WORK" "$WMNAME" >"$WORK/wm.log" 2>&1 & WM=$! ;;
esac
sleep 0.7
# Every client message a window manager is sent reaches this one too.
xev -root -event substructure >"$WORK/root.log" 2>&1 &
SPY=$!
sleep 0.2

cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

alive() { kill -0 "$APP" 2>/dev/null; }
main_viewable() { viewable "$TITLE"; }
moveresizes() { grep -c "_NET_WM_MOVERESIZE" "$WORK/root.log"; }
# The pointer pressed at (x, y), moved in three steps by (dx, dy), released.
drag() {
  local x=$1 y=$2 dx=$3 dy=$4
  xdotool mousemove "$x" "$y" mousedown 1
  for i in 1 2 3; do sleep 0.15; xdotool mousemove $((x + dx * i / 3)) $((y + dy * i / 3)); done
  sleep 0.2; xdotool mouseup 1
}

if ! wait_for main_viewable; then
  echo "$ME: no main window appeared"; cat "$WORK/out.log"; exit 1
fi
MAIN="$(window_named "$TITLE")"
sleep 0.5
# The keyboard goes to the main window whatever the window manager does.
xdotool windowfocus "$MAIN" 2>/dev/null
read -r mx my mw mh <<<"$(geometry "$MAIN")"

supported=no
xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_WM_MOVERESIZE && supported=yes
# Where the program moves the window itself, a window manager that ignores
# the window's gravity (twm) puts its own frame, title bar and all, where the
# window was asked to go: the window lands lower by the frame's top.
shift=0
if [ "$supported" = no ] && ! xwininfo -tree -id "$MAIN" | grep -q "Parent window id: .*(the root window)"; then
  shift=$(xwininfo -id "$MAIN" | awk '/Relative upper-left Y/ {print $NF}')
fi
# The window manager's own sizing may stop a pixel or two short of the pointer.
slack=0
[ "$supported" = yes ] && slack=2
near() { [ $(($1 - $2)) -le "$slack" ] && [ $(($2 - $1)) -le "$slack" ]; }

# 1. The title bar dragged by 80,60: the window moves by as much.
drag $((mx + 300)) $((my + 12)) 80 60
moved() { read -r nx ny _ <<<"$(geometry "$MAIN")"; [ "$nx" = $((mx + 80)) ] && [ "$ny" = $((my + 60 + shift)) ]; }
if wait_for moved; then pass "the title bar drag moved the window by 80,$((60 + shift))"
else fail "the title bar drag from $mx,$my left the window at $(geometry "$MAIN")"; fi
read -r mx my mw mh <<<"$(geometry "$MAIN")"

# 2. The bottom-right corner dragged by 40,30: the window grows by as much.
drag $((mx + mw - 2)) $((my + mh - 2)) 40 30
grown() { read -r nx ny nw nh <<<"$(geometry "$MAIN")"; near "$nw" $((mw + 40)) && near "$nh" $((mh + 30)) &&
          [ "$nx" = "$mx" ] && [ "$ny" = $((my + shift)) ]; }
if wait_for grown; then pass "the corner drag sized the window to $(geometry "$MAIN" | cut -d' ' -f3-)"
else fail "the corner drag left the window $mx $my $mw $mh at $(geometry "$MAIN")"; fi
read -r mx my mw mh <<<"$(geometry "$MAIN")"

# Who did the moving: a window manager that supports _NET_WM_MOVERESIZE
# (openbox) is asked, any other is not.
sent=$(moveresizes)
if [ "$supported" = yes ]; then
  [ "$sent" -ge 2 ] && pass "the window manager was asked to move and size ($sent requests)" ||
    fail "the window manager supports _NET_WM_MOVERESIZE but was sent $sent requests"
else
  [ "$sent" = 0 ] && pass "no _NET_WM_MOVERESIZE to a window manager that does not list it" ||
    fail "$sent _NET_WM_MOVERESIZE requests sent though nothing supports them"
fi

# 3. A tooltip, then the pointer straight off the program onto the desktop:
#    the tooltip goes.
xdotool mousemove $((mx + 20)) $((my + 60)); sleep 0.1; xdotool mousemove $((mx + 21)) $((my + 61))
if wait_for has_popup; then
  xdotool mousemove 1010 750
  if wait_for no_popup; then pass "the tooltip went when the pointer left for the desktop"
  else fail "the tooltip stayed after the pointer left the program"; fi
else
  fail "no tooltip appeared over the first toolbar button"
fi

# 4. An open pull-down closes when another client grabs the keyboard ...
xdotool mousemove $((mx + mw / 2)) $((my + mh / 2))
open_menu() { xdotool windowfocus "$MAIN" 2>/dev/null; sleep 0.2; xdotool key F10 Down; wait_for has_popup; }
if open_menu; then
  "$POKE" grab keyboard 600 >"$WORK/grab.out" &
  POKER=$!
  if wait_for no_popup; then pass "the pull-down closed when another client grabbed the keyboard"
  else fail "the pull-down stayed open under another client's keyboard grab ($(cat "$WORK/grab.out"))"; fi
  wait "$POKER"
  xdotool key Escape Escape
else
  fail "F10 + Down opened no pull-down"
fi

# ... when another program takes the focus ...
if open_menu; then
  "$FLOOR" &
  OTHER=$!
  floor_viewable() { viewable floor; }
  wait_for floor_viewable && xdotool windowfocus "$(window_named floor)"
  if wait_for no_popup; then pass "the pull-down closed when another program took the focus"
  else fail "the pull-down stayed open after the focus left"; fi
  kill "$OTHER"; wait "$OTHER" 2>/dev/null; OTHER=
  sleep 0.3
else
  fail "F10 + Down opened no pull-down the second time"
fi

# ... and when another client holds the pointer as it opens: no click
# outside it could reach us, so it does not stay.
"$POKE" grab pointer 1500 >"$WORK/grab.out" &
POKER=$!
wait_for grep -q grabbed "$WORK/grab.out"
xdotool windowfocus "$MAIN" 2>/dev/null; sleep 0.2; xdotool key F10 Down
sleep 0.5
if no_popup; then pass "a pull-down opened while another client held the pointer did not stay"
else fail "a pull-down stayed open while another client held the pointer"; fi
wait "$POKER"
xdotool key Escape Escape
# Afterwards menus work as before.
if open_menu; then
  xdotool mousemove 1010 750 click 1
  wait_for no_popup && pass "afterwards a pull-down opens and a click outside closes it" ||
    fail "the pull-down stayed after a click outside"
else
  fail "no pull-down opened after the pointer grab ended"
fi

alive || fail "the program ended: $(cat "$WORK/out.log")"
[ "$failures" -eq 0 ] || exit 1
echo "$ME: all passed"
