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

# What a test sets up first.  SMOKE_NAME is what its lines start with; set
# it right after sourcing this file.
SMOKE_NAME="${SMOKE_NAME:-smoke}"

# require_tools TOOL...: ends the test, naming the first one missing.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$SMOKE_NAME: $tool is not installed (run scripts/bootstrap.sh)"; exit 1; }
  done
}

# pick_display FIRST: the first display number from FIRST on that no server
# holds, as n and DISPLAY.
pick_display() {
  n="$1"
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
}

# stop_at_exit VAR...: when the test exits, ends the processes whose ids the
# named variables hold then (those that are set, in this order), waits for
# them, and removes $WORK.
stop_at_exit() {
  STOP_AT_EXIT="$*"
  trap _stop_at_exit EXIT
}
_stop_at_exit() {
  local v pids=()
  for v in $STOP_AT_EXIT; do
    [ -n "${!v:-}" ] && kill "${!v}" 2>/dev/null && pids+=("${!v}")
  done
  [ "${#pids[@]}" -eq 0 ] || wait "${pids[@]}" 2>/dev/null
  [ -z "${WORK:-}" ] || rm -rf "$WORK"
}

# The checks' tally: the test ends with a non-zero status when failures > 0.
failures=0
fail() { echo "$SMOKE_NAME: FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "$SMOKE_NAME: ok: $*"; }
