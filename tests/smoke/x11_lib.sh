# Helpers the X11 smoke tests share: sourced, never run.  They look at the
# program's windows from outside, as another X client does.

# wait_for COMMAND...: retries for up to 5 s.
wait_for() {
  for _ in $(seq 100); do "$@" && return 0; sleep 0.05; done
  return 1
}

# The id of the window titled exactly $1, empty when there is none.  xdotool
# can hang when a window goes while it searches, so the search is bounded.
window_named() {
  timeout 5 xdotool search --name "^$1\$" 2>/dev/null | head -1
}

# x y width height of a window on the screen.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                                       /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# The window titled $1 is shown.  (xwininfo without a window asks for a
# click: it is never called with none.)
viewable() {
  local id
  id="$(window_named "$1")"
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable
}

# Viewable override-redirect windows of the program (menus, tooltips), one id a line.
popups() {
  for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    info="$(xwininfo -id "$w" 2>/dev/null)"
    if grep -q "Override Redirect State: yes" <<<"$info" && grep -q "IsViewable" <<<"$info" &&
       xprop -id "$w" WM_CLASS 2>/dev/null | grep -q '"telvane"'; then
      echo "$w"
    fi
  done
}
has_popup() { [ -n "$(popups)" ]; }
no_popup() { [ -z "$(popups)" ]; }
