#!/usr/bin/env bash
# Other X clients doing to the program's windows what they should not: a
# close request to a tooltip and to an open menu, a modal dialog unmapped
# and then destroyed behind the program's back, and the main window resized
# far beyond the screen.  The program must keep running, show what it
# shows, and answer Ctrl+R afterwards.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_hostile

BIN="$(readlink -f "$1")"
POKE="$(readlink -f "$2")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
EPISODE="The OS/2 PM Skyrael: KVL Telvane v1.1"

require_tools Xvfb openbox xdotool xwininfo xprop

pick_display 170
unset WAYLAND_DISPLAY TELVANE_DESKTOP
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP WM XV

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.5

cd "$(dirname "$(readlink -f "$0")")/../.."
"$BIN" >"$WORK/out.log" 2>&1 &
APP=$!

alive() { kill -0 "$APP" 2>/dev/null; }
main_shown() { [ -n "$(window_named "$TITLE")" ]; }
main_focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($(window_named "$TITLE")))" ]; }
episode_shown() { [ -n "$(window_named "$EPISODE")" ]; }
episode_viewable() { viewable "$EPISODE"; }
episode_gone() { [ -z "$(window_named "$EPISODE")" ]; }
# Ctrl+R opens the next episode's dialog and Return closes it again.
answers_ctrl_r() {
  wait_for main_focused || return 1
  xdotool key ctrl+r
  wait_for episode_shown || return 1
  sleep 0.2
  xdotool key Return
  wait_for episode_gone
}

if ! wait_for main_shown || ! wait_for main_focused; then
  echo "x11_hostile: no main window appeared"; cat "$WORK/out.log"; exit 1
fi
MAIN="$(window_named "$TITLE")"
read -r mx my _ <<<"$(geometry "$MAIN")"
sleep 0.3

# 1. WM_DELETE_WINDOW to the tooltip: the tooltip is no frame and nothing closes.
xdotool mousemove $((mx + 20)) $((my + 60)); sleep 0.1; xdotool mousemove $((mx + 21)) $((my + 61))
if wait_for has_popup; then
  "$POKE" delete "$(popups | head -1)"
  sleep 0.5
  alive && main_shown && pass "WM_DELETE_WINDOW to the tooltip closed nothing" ||
    fail "WM_DELETE_WINDOW to the tooltip ended the program: $(cat "$WORK/out.log")"
else
  fail "no tooltip appeared"
fi
xdotool mousemove $((mx + 400)) $((my + 300))  # the client area: the tooltip goes
wait_for no_popup

# 2. WM_DELETE_WINDOW to an open pull-down.
alive && xdotool key F10 Down
if alive && wait_for has_popup; then
  "$POKE" delete "$(popups | head -1)"
  sleep 0.5
  alive && main_shown && pass "WM_DELETE_WINDOW to an open menu closed nothing" ||
    fail "WM_DELETE_WINDOW to a menu ended the program"
  xdotool key Escape Escape
  wait_for no_popup
else
  fail "F10 + Down opened no menu"
fi

# 3. The modal episode dialog unmapped by another client shows again and
#    still takes its keys; then destroyed by another client, it is made anew.
if alive && wait_for main_focused; then
  xdotool key ctrl+d
  if wait_for episode_shown && wait_for episode_viewable; then
    xdotool windowunmap "$(window_named "$EPISODE")"
    sleep 0.3
    if wait_for episode_viewable; then
      pass "the unmapped modal dialog shows again"
    else
      fail "the unmapped modal dialog stayed hidden"
    fi
    xdotool windowclose "$(window_named "$EPISODE")" 2>/dev/null
    sleep 0.3
    if wait_for episode_viewable; then
      pass "the destroyed modal dialog was made anew"
    else
      fail "the destroyed modal dialog was not made anew"
    fi
    xdotool windowactivate --sync "$(window_named "$EPISODE")" 2>/dev/null
    xdotool key Return
    wait_for episode_gone && pass "the dialog still takes its keys" || fail "Return did not close the dialog"
  else
    fail "Ctrl+D opened no episode dialog"
  fi
fi

# 4. The main window resized to 60000 x 60000: no larger than the screen,
#    and no more memory than such a window needs.
if alive; then
  xdotool windowsize "$MAIN" 60000 60000
  sleep 1
  read -r _ _ w h <<<"$(geometry "$MAIN")"
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$APP/status")
  if alive && [ "$w" -le 1024 ] && [ "$h" -le 768 ]; then
    pass "resized to 60000 x 60000, the window is ${w}x${h} and the program holds ${rss} kB"
  else
    fail "after a resize to 60000 x 60000: alive=$(alive && echo yes || echo no), ${w}x${h}"
  fi
  xprop -id "$MAIN" WM_NORMAL_HINTS | grep -q "program specified maximum size: 1024 by 768" &&
    pass "WM_NORMAL_HINTS carry the screen as the maximum size" ||
    fail "WM_NORMAL_HINTS: $(xprop -id "$MAIN" WM_NORMAL_HINTS | tr '\n' ' ')"
fi

# Without a window manager nobody but the program keeps the size in bounds.
kill "$WM"; wait "$WM" 2>/dev/null; WM=""
sleep 0.3
if alive; then
  xdotool windowsize "$MAIN" 60000 60000
  sleep 1
  read -r _ _ w h <<<"$(geometry "$MAIN")"
  alive && [ "$w" -le 1024 ] && [ "$h" -le 768 ] &&
    pass "without a window manager, resized to 60000 x 60000, the window comes back to ${w}x${h}" ||
    fail "without a window manager, after a resize to 60000 x 60000: ${w}x${h}"
  xdotool windowfocus "$MAIN"
fi

# Afterwards the program answers Ctrl+R as ever.
if alive && answers_ctrl_r; then
  pass "the program answers Ctrl+R afterwards"
else
  fail "the program does not answer Ctrl+R afterwards (alive: $(alive && echo yes || echo no))"
fi

[ "$failures" -eq 0 ] || { cat "$WORK/out.log"; exit 1; }
echo "x11_hostile: all checks passed"
