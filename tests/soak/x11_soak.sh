#!/usr/bin/env bash
# The soak on the native X11 backend: the real program under Xvfb and
# openbox, fed seeded random input through XTest (x11_soak_input) for a
# given time, started again whenever it ends.  Reports its memory, file
# descriptors and X resources at the start, every minute and at the end.
#
#   x11_soak.sh TELVANE X11_SOAK_INPUT [SEED] [SECONDS]
#
# Fails (exit 1) on a crash (an exit by a signal, or any exit code but 0), on
# a hang (the program does not end within CLOSE_BOUND seconds of a window
# manager's close of its main window once the input stops), or on growth
# beyond the bounds below between a run's first-minute figures and its last.
# Exits 77 where Xvfb, openbox, wmctrl, xdotool or xrestop is missing.  On a
# failure (or with SOAK_KEEP=1) the folder with the program's output and the
# input log is kept.
set -uo pipefail

BIN="$(readlink -f "$1")"
INPUT="$(readlink -f "$2")"
SEED="${3:-1}"
DURATION="${4:-600}"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"

# Growth allowed between a run's first-minute figures and its end.
RSS_BOUND_KB=$((20 * 1024))
FD_BOUND=5
XWINDOW_BOUND=10
XPIXMAP_BOUND=10
CLOSE_BOUND=10   # seconds for the program to end after the close
SAMPLE_EVERY=5   # seconds between samples; one line is printed a minute
# The first-minute figures: a minute into a run (less in short soaks).
BASELINE_AGE=60
[ "$DURATION" -lt 240 ] && BASELINE_AGE=$((DURATION / 4))

say() { echo "x11_soak: $*"; }
for tool in Xvfb openbox wmctrl xdotool xrestop; do
  command -v "$tool" >/dev/null || { say "skipped: $tool is not installed (run scripts/bootstrap.sh)"; exit 77; }
done
[ -x "$INPUT" ] || { say "skipped: no input driver at $2 (libxtst-dev is needed to build it)"; exit 77; }

n=210
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
unset WAYLAND_DISPLAY TELVANE_DESKTOP
WORK="$(mktemp -d /tmp/x11_soak.XXXXXX)"
APP="" WM="" XV="" DRIVER="" keep=0
cleanup() {
  [ -n "$DRIVER" ] && kill "$DRIVER" 2>/dev/null
  [ -n "$APP" ] && kill -KILL "$APP" 2>/dev/null
  [ -n "$WM" ] && kill "$WM" 2>/dev/null
  [ -n "$XV" ] && kill "$XV" 2>/dev/null
  if [ "$keep" = 1 ] || [ -n "${SOAK_KEEP:-}" ]; then say "output and input log kept in $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT
failures=0
fail() { say "FAIL: $*"; failures=$((failures + 1)); keep=1; }

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
[ -e "/tmp/.X11-unix/X$n" ] || { say "Xvfb did not start"; cat "$WORK/xvfb.log"; exit 1; }

# openbox as configured, but with one desktop and an empty root menu: the
# random clicks that land on the desktop must not switch desktops, quit the
# window manager or start other programs.
echo '<openbox_menu><menu id="root-menu" label="-"></menu></openbox_menu>' >"$WORK/menu.xml"
WM_ARGS=()
if [ -r /etc/xdg/openbox/rc.xml ]; then
  sed -e 's|<number>[0-9]*</number>|<number>1</number>|' \
      -e "s|<file>[^<]*menu[^<]*</file>|<file>$WORK/menu.xml</file>|" /etc/xdg/openbox/rc.xml >"$WORK/rc.xml"
  WM_ARGS=(--config-file "$WORK/rc.xml")
fi
wm_runs=0
start_wm() {
  openbox "${WM_ARGS[@]}" >>"$WORK/wm.log" 2>&1 &
  WM=$!
  wm_runs=$((wm_runs + 1))
  sleep 0.5
}
start_wm

# The episode data files are found from the repository folder.
cd "$(dirname "$(readlink -f "$0")")/../.."

main_window() { wmctrl -lp 2>/dev/null | awk -v p="$APP" -v t="$TITLE" '$3 == p && index($0, t) {print $1; exit}'; }
runs=0 run_start=0
start_app() {
  "$BIN" >>"$WORK/app.log" 2>&1 &
  APP=$!
  runs=$((runs + 1))
  run_start=$SECONDS
  base=""
  for _ in $(seq 200); do [ -n "$(main_window)" ] && return 0; kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
  fail "run $runs: no main window within 10 s"
  return 1
}

# Figures: VmRSS VmHWM (kB), open fds, X windows, pixmaps, GCs, total X bytes.
xres() {
  xrestop -b -m 1 2>/dev/null | awk -v pid="$1" '
    /^[0-9]+ - / { on = ($0 ~ ("PID: *" pid "[^0-9]")) }
    on && /^\twindows/ {w = $NF} on && /^\tpixmaps/ {p = $NF} on && /^\tGCs/ {g = $NF}
    on && /^\ttotal bytes/ {b = $NF; sub(/~/, "", b)}
    END {print (w == "" ? "?" : w), (p == "" ? "?" : p), (g == "" ? "?" : g), (b == "" ? "?" : b)}'
}
sample() {
  local rss hwm fds
  rss=$(awk '/^VmRSS/ {print $2}' "/proc/$APP/status" 2>/dev/null)
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$APP/status" 2>/dev/null)
  fds=$(ls "/proc/$APP/fd" 2>/dev/null | wc -l)
  [ -n "$rss" ] || return 1
  echo "$rss $hwm $fds $(xres "$APP")"
}
show() {  # show WHEN FIGURES
  local events
  events=$(wc -l <"$WORK/input.log" 2>/dev/null || echo 0)
  awk -v when="$1" -v t=$((SECONDS - soak_start)) -v run="$runs" -v pid="$APP" -v ev="$events" -v f="$2" 'BEGIN {
    split(f, v, " ")
    printf "x11_soak: %-6s %4ds run %d pid %d events %6d  RSS %6.1f MB (peak %6.1f)  fds %3d  X windows %s pixmaps %s GCs %s bytes %s\n",
      when, t, run, pid, ev, v[1] / 1024, v[2] / 1024, v[3], v[4], v[5], v[6], v[7] }'
}
# Growth of FIGURES over the run's first-minute ones; CHECK_X=0 leaves out
# the X windows and pixmaps (a run that ended by itself may have had menus
# and dialogs open at its last sample).
check_growth() {  # check_growth FIGURES CHECK_X
  [ -n "$base" ] || { say "run $runs: shorter than ${BASELINE_AGE} s, no growth check"; return; }
  local b=($base) e=($1)
  [ $((e[0] - b[0])) -le $RSS_BOUND_KB ] || fail "run $runs: RSS grew by $(((e[0] - b[0]) / 1024)) MB (bound $((RSS_BOUND_KB / 1024)) MB)"
  [ $((e[2] - b[2])) -le $FD_BOUND ] || fail "run $runs: open fds grew from ${b[2]} to ${e[2]} (bound +$FD_BOUND)"
  [ "$2" = 1 ] || return
  if [ "${b[3]}" = "?" ] || [ "${e[3]}" = "?" ]; then
    fail "run $runs: no X resource figures for the program"; return
  fi
  [ $((e[3] - b[3])) -le $XWINDOW_BOUND ] || fail "run $runs: X windows grew from ${b[3]} to ${e[3]} (bound +$XWINDOW_BOUND)"
  [ $((e[4] - b[4])) -le $XPIXMAP_BOUND ] || fail "run $runs: X pixmaps grew from ${b[4]} to ${e[4]} (bound +$XPIXMAP_BOUND)"
}
# Ends a run that is over: an exit by a signal or with a code but 0 fails.
ended() {
  wait "$APP"; local rc=$?
  say "run $runs ended with exit code $rc after $((SECONDS - run_start)) s; the last input: $(tail -n 3 "$WORK/input.log" | cut -d' ' -f2- | paste -sd';')"
  if [ "$rc" -gt 128 ]; then
    fail "run $runs crashed: signal $((rc - 128)) ($(kill -l $((rc - 128)) 2>/dev/null)) at ${SECONDS}s, seed $SEED"
  elif [ "$rc" -ne 0 ]; then
    fail "run $runs ended with exit code $rc, seed $SEED"
  fi
  [ "$rc" -eq 0 ] || { say "last input:"; tail -n 15 "$WORK/input.log" | sed 's/^/  /'; say "its output:"; tail -n 15 "$WORK/app.log" | sed 's/^/  /'; }
  [ -n "$last" ] && check_growth "$last" 0
  APP=""
}

say "seed $SEED, $DURATION s on $DISPLAY; bounds: RSS +$((RSS_BOUND_KB / 1024)) MB, fds +$FD_BOUND," \
    "X windows +$XWINDOW_BOUND, pixmaps +$XPIXMAP_BOUND, close within $CLOSE_BOUND s"
soak_start=$SECONDS
: >"$WORK/input.log"
start_app || exit 1
sleep 1
last="$(sample)" && show start "$last"
"$INPUT" --seed "$SEED" --seconds "$DURATION" --title "$TITLE" --log "$WORK/input.log" >"$WORK/input.out" 2>&1 &
DRIVER=$!
next_report=$((SECONDS + 60)) next_sample=$((SECONDS + SAMPLE_EVERY))
while kill -0 "$DRIVER" 2>/dev/null; do
  sleep 1
  kill -0 "$WM" 2>/dev/null || { say "openbox ended; starting it again"; start_wm; }
  if ! kill -0 "$APP" 2>/dev/null; then
    ended
    [ "$failures" -eq 0 ] || break
    start_app || break
    last=""
    continue
  fi
  if [ "$SECONDS" -ge "$next_sample" ]; then
    next_sample=$((SECONDS + SAMPLE_EVERY))
    now="$(sample)" || continue
    last="$now"
    if [ -z "$base" ] && [ $((SECONDS - run_start)) -ge "$BASELINE_AGE" ]; then
      base="$now"; show first "$now"
    elif [ "$SECONDS" -ge "$next_report" ]; then
      show minute "$now"
    fi
    [ "$SECONDS" -ge "$next_report" ] && next_report=$((SECONDS + 60))
  fi
done
if [ -n "$DRIVER" ] && ! kill -0 "$DRIVER" 2>/dev/null; then
  wait "$DRIVER"; rc=$?; DRIVER=""
  cat "$WORK/input.out"
  [ "$rc" -eq 0 ] || fail "the input driver ended with exit code $rc"
fi

if [ "$failures" -eq 0 ] && [ -n "$APP" ]; then
  # Close every menu and dialog (Esc, then the window manager's close), so
  # the end figures compare with the first-minute ones; then close the main
  # window, which must end the program within the bound.
  MAIN="$(main_window)"
  [ -n "$MAIN" ] && wmctrl -i -a "$MAIN"
  for _ in $(seq 20); do
    others=$(wmctrl -lp | awk -v p="$APP" '$3 == p {print $1}' | while read -r w; do [ $((w)) = $((MAIN)) ] || echo "$w"; done)
    popups=$(for w in $(xdotool search --onlyvisible --class telvane 2>/dev/null); do
               xwininfo -id "$w" 2>/dev/null | grep -q "Override Redirect State: yes" && echo "$w"; done)
    [ -z "$others" ] && [ -z "$popups" ] && break
    xdotool key Escape
    for w in $others; do wmctrl -i -c "$w"; done
    sleep 0.3
  done
  sleep 1
  if end="$(sample)"; then
    show end "$end"
    check_growth "$end" 1
  fi
  if [ -z "$MAIN" ]; then
    fail "hang: the program runs but shows no main window"
  else
    wmctrl -i -c "$MAIN"
    for _ in $(seq $((CLOSE_BOUND * 20))); do kill -0 "$APP" 2>/dev/null || break; sleep 0.05; done
    if kill -0 "$APP" 2>/dev/null; then
      fail "hang: the program did not end within $CLOSE_BOUND s of the close (state $(awk '{print $3}' "/proc/$APP/stat"), wchan $(cat "/proc/$APP/wchan" 2>/dev/null)), seed $SEED"
      wmctrl -lp | awk -v p="$APP" '$3 == p' | sed 's/^/  /'
    else
      last="" base=""
      ended
    fi
  fi
fi
say "seed $SEED: $runs run(s), openbox started $wm_runs time(s), $(wc -l <"$WORK/input.log") input events"
[ "$failures" -eq 0 ] || exit 1
say "passed"
