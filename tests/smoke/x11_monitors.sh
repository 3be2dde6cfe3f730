#!/usr/bin/env bash
# Where the program's windows go on a real X server: the main window, its
# maximised rectangle, the F2 message box, the help window, the episode
# dialog and the Episodes pull-down each inside one monitor's work area.
#   x11_monitors.sh TELVANE MODE
# MODE: single (one screen, openbox), bottom / top (a panel with a strut
# under openbox), twomon (two RandR monitors on one Xvfb screen, the pointer
# on the right one), xinerama (two screens joined by Xinerama in Xephyr, where
# RandR sees one monitor only; the pointer on the right one), scale2 (Xft.dpi 192 with a bottom panel, and a window
# manager move to an odd position), i3, herbstluftwm (tiling window managers;
# herbstluftwm with borders and title bars of its own around every window,
# which it tells of in _NET_FRAME_EXTENTS).  Inside means the whole window as
# it shows, with any frame the window manager says it has put around it.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"

BIN="$(readlink -f "$1")"
MODE="$2"
SMOKE_NAME="x11_monitors[$MODE]"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
EPISODE="The OS/2 PM Skyrael: KVL Telvane v1.1"
BOX="Totally Useless Help"
HELP="Telvane Help"

WM=openbox
case "$MODE" in
  i3) WM=i3 ;;
  herbstluftwm) WM=herbstluftwm ;;
esac
TOOLS=(Xvfb "$WM" xdotool xwininfo xprop xrandr xrdb xclock xdpyinfo)
[ "$MODE" = xinerama ] && TOOLS+=(Xephyr)
require_tools "${TOOLS[@]}"

pick_display 190
unset WAYLAND_DISPLAY TELVANE_DESKTOP
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP PANEL WMPID XE XV

SIZE=1024x768
[ "$MODE" = twomon ] && SIZE=2048x768
[ "$MODE" = scale2 ] && SIZE=1600x1200
[ "$MODE" = xinerama ] && SIZE=1700x700  # the host of Xephyr's window
Xvfb "$DISPLAY" -screen 0 "${SIZE}x24" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
if [ "$MODE" = xinerama ]; then
  # Xephyr shows its two screens in windows on the Xvfb; the program and
  # everything below speak to Xephyr.
  n=$((n + 1))
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  Xephyr ":$n" +xinerama -screen 800x600 -screen 800x600 -nolisten tcp -noreset >"$WORK/xephyr.log" 2>&1 &
  XE=$!
  export DISPLAY=":$n"
  for _ in $(seq 200); do xdpyinfo >/dev/null 2>&1 && break; kill -0 "$XE" 2>/dev/null || break; sleep 0.05; done
  if ! xdpyinfo >/dev/null 2>&1; then
    kill -0 "$XE" 2>/dev/null && { echo "x11_monitors: FAIL: Xephyr does not answer: $(tail -3 "$WORK/xephyr.log")"; exit 1; }
    echo "x11_monitors: SKIP: Xephyr cannot run here: $(tail -3 "$WORK/xephyr.log")"; exit 77
  fi
  xdpyinfo -ext XINERAMA | grep -q "head #1" || { echo "x11_monitors: Xephyr joined no two screens: $(xdpyinfo -ext XINERAMA | tail -3)"; exit 1; }
  SIZE=1600x600
  xdotool mousemove 1200 300
fi
W=${SIZE%x*}; H=${SIZE#*x}
# The work area expected, in screen pixels: x0 y0 x1 y1.
AREA="0 0 $W $H"
if [ "$MODE" = twomon ]; then
  xrandr --setmonitor left 1024/270x768/200+0+0 none >/dev/null 2>&1
  xrandr --setmonitor right 1024/270x768/200+1024+0 none >/dev/null 2>&1
  xrandr --listmonitors | grep -q right || { echo "x11_monitors: SKIP: xrandr --setmonitor does not work here"; exit 77; }
  xdotool mousemove 1500 300
  AREA="1024 0 2048 768"
fi
[ "$MODE" = xinerama ] && AREA="800 0 1600 600"
if [ "$MODE" = scale2 ]; then
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  echo "Xft.dpi: 192" | xrdb -nocpp -merge
  xprop -root RESOURCE_MANAGER | grep -q "Xft.dpi" || { echo "x11_monitors: xrdb did not set Xft.dpi"; exit 1; }
fi

case "$WM" in
  openbox) openbox >"$WORK/wm.log" 2>&1 & ;;
  i3)
    printf 'font pango:DejaVu Sans 8\nfocus_follows_mouse no\n' >"$WORK/i3.conf"
    i3 -c "$WORK/i3.conf" >"$WORK/wm.log" 2>&1 & ;;
  herbstluftwm)
    printf '#!/bin/sh\nherbstclient attr theme.border_width 5\nherbstclient attr theme.title_height 15\n' >"$WORK/autostart"
    chmod +x "$WORK/autostart"
    herbstluftwm --autostart "$WORK/autostart" >"$WORK/wm.log" 2>&1 & ;;
esac
WMPID=$!
sleep 0.8

# A panel: a window with a strut, which the window manager leaves out of
# the work area.
panel() {  # panel top|bottom HEIGHT
  xclock -geometry "${W}x$2+0+0" -name telvanepanel >/dev/null 2>&1 &
  PANEL=$!
  local id=""
  for _ in $(seq 100); do id="$(xdotool search --classname telvanepanel 2>/dev/null | head -1)"; [ -n "$id" ] && break; sleep 0.05; done
  [ -n "$id" ] || { echo "x11_monitors: the panel did not show"; exit 1; }
  if [ "$1" = top ]; then
    xdotool windowmove "$id" 0 0
    xprop -id "$id" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0,0,$2,0,0,0,0,0,0,$((W - 1)),0,0"
  else
    xdotool windowmove "$id" 0 $((H - $2))
    xprop -id "$id" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0,0,0,$2,0,0,0,0,0,0,0,$((W - 1))"
  fi
  for _ in $(seq 100); do xprop -root _NET_WORKAREA | grep -q "$3" && return 0; sleep 0.05; done
  echo "x11_monitors: the window manager did not take the panel out of the work area: $(xprop -root _NET_WORKAREA)"
  exit 1
}
case "$MODE" in
  bottom) panel bottom 40 "0, 0, 1024, 728"; AREA="0 0 1024 728" ;;
  top) panel top 30 "0, 30, 1024, 738"; AREA="0 30 1024 768" ;;
  scale2) panel bottom 40 "0, 0, 1600, 1160"; AREA="0 0 1600 1160" ;;
esac
read -r AX0 AY0 AX1 AY1 <<<"$AREA"

cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

shown() { viewable "$1"; }
gone() { ! shown "$1"; }
popup() {
  for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    info="$(xwininfo -id "$w" 2>/dev/null)"
    if grep -q "Override Redirect State: yes" <<<"$info" && grep -q "IsViewable" <<<"$info" &&
       xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"telvane"'; then
      echo "$w"; return
    fi
  done
}
has_popup() { [ -n "$(popup)" ]; }
no_popup() { [ -z "$(popup)" ]; }
focused_on() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($(window_named "$1")))" ]; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
# The window manager's frame around a window (left right top bottom), 0 0 0 0 for none said.
extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | awk -F' = ' '/CARDINAL/ {gsub(",", ""); print $2; f=1} END {if (!f) print "0 0 0 0"}'
}
# The window, with its frame, as it shows: x y width height.
framed() {
  local x y w h l r t b
  read -r x y w h < <(geometry "$1")
  [ -n "$x" ] || return 1
  read -r l r t b < <(extents "$1")
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
within() {
  local x y w h
  read -r x y w h < <(framed "$1") || return 1
  [ "$x" -ge "$AX0" ] && [ "$y" -ge "$AY0" ] && [ $((x + w)) -le "$AX1" ] && [ $((y + h)) -le "$AY1" ]
}
# inside NAME ID: the window, with its frame, lies inside the work area
# (soon: a window manager's frame may first push it out).
inside() {
  local x y w h
  wait_for within "$2"
  read -r x y w h < <(framed "$2")
  if within "$2"; then pass "$1 at ${w}x$h+$x+$y inside the work area $AREA"
  else fail "$1 at ${w:-?}x${h:-?}+${x:-?}+${y:-?} (frame $(extents "$2")) not inside the work area $AREA"; fi
}

wait_for shown "$TITLE" || { fail "no main window"; cat "$WORK/out.log"; exit 1; }
MAIN="$(window_named "$TITLE")"
wait_for focused_on "$TITLE" || fail "the main window never got the focus"
sleep 0.5
case "$WM" in
  openbox) inside "main window" "$MAIN" ;;
  *)  # tiled: the window manager gives it its size; painting and input must go on
    read -r x y w h < <(geometry "$MAIN")
    pass "main window tiled at ${w}x$h+$x+$y" ;;
esac

if [ "$WM" = openbox ]; then
  read -r x0 y0 w0 h0 < <(geometry "$MAIN")
  keys alt+F10
  sleep 0.5
  read -r x y w h < <(geometry "$MAIN")
  if [ "$x $y $((x + w)) $((y + h))" = "$AREA" ]; then pass "maximised: the whole work area"
  else fail "maximised at ${w}x$h+$x+$y, work area $AREA"; fi
  xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
    pass "the window manager knows it is maximised" || fail "_NET_WM_STATE: $(xprop -id "$MAIN" _NET_WM_STATE)"
  keys alt+F5
  sleep 0.5
  xprop -id "$MAIN" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED && fail "still maximised for the window manager after Alt+F5"
  read -r x y w h < <(geometry "$MAIN")
  [ "$x $y $w $h" = "$x0 $y0 $w0 $h0" ] && pass "Alt+F5 gives back ${w}x$h+$x+$y" ||
    fail "restored at ${w}x$h+$x+$y, before ${w0}x$h0+$x0+$y0"
fi

keys F2
if wait_for shown "$BOX"; then inside "F2 message box" "$(window_named "$BOX")"; keys Return; else fail "F2 showed no message box"; fi
wait_for gone "$BOX" || fail "Enter left the message box open"

wait_for focused_on "$TITLE"
keys F1
if wait_for shown "$HELP"; then
  sleep 0.3
  inside "help window" "$(window_named "$HELP")"
  keys F3
else
  fail "F1 showed no help window"
fi
wait_for gone "$HELP" || fail "F3 left the help window open"

wait_for focused_on "$TITLE"
keys ctrl+r
if wait_for shown "$EPISODE"; then
  sleep 0.5
  inside "episode dialog" "$(window_named "$EPISODE")"
  keys Return
  wait_for gone "$EPISODE" && pass "Enter reached the episode dialog's OK button" || fail "the episode dialog stayed open after Enter"
else
  fail "Ctrl+R showed no episode dialog"
fi

wait_for focused_on "$TITLE"
# The pull-down's offset from the main window's corner.
menu_offset() {
  keys alt+e
  wait_for has_popup || { echo "none"; return; }
  local mx my mw mh fx fy fw fh
  read -r mx my mw mh < <(geometry "$(popup)")
  read -r fx fy fw fh < <(geometry "$MAIN")
  echo "$((mx - fx)) $((my - fy))"
}
offset="$(menu_offset)"
[ "$offset" = none ] && fail "Alt+E opened no pull-down" || inside "Episodes pull-down" "$(popup)"
keys Escape Escape
wait_for no_popup || fail "Esc left the pull-down open"

if [ "$MODE" = scale2 ]; then
  # A move by the window manager to an odd position: the pull-down keeps
  # its exact offset from the window.
  xdotool windowmove --sync "$MAIN" 301 151 2>/dev/null; sleep 0.6
  read -r fx fy _ _ < <(geometry "$MAIN")
  wait_for focused_on "$TITLE"
  odd="$(menu_offset)"
  if [ "$odd" = "$offset" ]; then pass "after a move to ($fx,$fy) the pull-down keeps its offset ($offset)"
  else fail "after a move to ($fx,$fy) the pull-down sits at ($odd) from the window, before at ($offset)"; fi
  keys Escape Escape
  wait_for focused_on "$TITLE"
  keys ctrl+r
  if wait_for shown "$EPISODE"; then
    sleep 0.4
    read -r dx dy _ dh < <(geometry "$(window_named "$EPISODE")")
    # (Held inside the work area, its bottom edge may sit on the area's.)
    [ $(((dx - fx) % 2)) -eq 0 ] && { [ $(((dy - fy) % 2)) -eq 0 ] || [ $((dy + dh)) -eq "$AY1" ]; } &&
      pass "the episode dialog sits on the window's grid of PM pixels" ||
      fail "the episode dialog at ($dx,$dy), the window at ($fx,$fy): off the window's grid"
    keys Return
  fi
fi

if [ "$MODE" = bottom ]; then
  # The panel goes while the window is maximised: it grows to the new work area.
  wait_for focused_on "$TITLE"
  keys alt+F10
  sleep 0.4
  kill "$PANEL"; PANEL=""
  grows() { [ "$(geometry "$MAIN")" = "0 0 1024 768" ]; }
  wait_for grows && pass "maximised, it takes the panel's room when the panel goes" ||
    fail "after the panel went the maximised window is at $(geometry "$MAIN")"
fi

kill -0 "$APP" 2>/dev/null || fail "the program ended"
[ "$failures" -eq 0 ] || { echo "x11_monitors[$MODE]: $failures failure(s)"; cat "$WORK/out.log"; exit 1; }
echo "x11_monitors[$MODE]: all passed"
