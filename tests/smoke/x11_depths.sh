#!/usr/bin/env bash
# The program on X screens of each colour depth, under Xvfb without a window
# manager: at 16, 15 and 30 bits it must show the same picture as at 24 once
# each colour is cut to the screen's precision (seamless at scale 1 and 2,
# with and without shared memory, and the desktop window at 16); where it
# cannot show itself (8-bit pseudo-colour; the desktop window at 30 and 8)
# it must end with one line naming the reason, and exit code 1.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=x11_depths

BIN="$(readlink -f "$1")"
SHOT="$(readlink -f "$2")"  # x11_shot

require_tools Xvfb xrdb

unset DISPLAY WAYLAND_DISPLAY TELVANE_DESKTOP TELVANE_NO_SHM
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
WORK="$(mktemp -d)"
stop_at_exit APP XV

# The episode data files are found from the repository folder.
cd "$(dirname "$(readlink -f "$0")")/../.."

start_x() {  # start_x DEPTH [SCALE]
  # Xvfb picks a free display itself and names it when it is ready.
  : >"$WORK/display"
  Xvfb -displayfd 3 -screen 0 "1024x768x$1" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XV=$!
  for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$WORK/display")"
  [ "${2:-1}" = 2 ] && echo "Xft.dpi: 192" | xrdb -merge
  return 0
}
stop_x() {
  kill "$XV" 2>/dev/null
  wait "$XV" 2>/dev/null
  XV=
}

# shoot NAME [VAR=VALUE...]: starts the program with the variables, waits
# until the screen shows it and stops changing, and keeps the picture as
# NAME.ppm.  False when the program ended or never showed.
shoot() {
  local name="$1"
  shift
  env "$@" "$BIN" >"$WORK/$name.out" 2>&1 &
  APP=$!
  local last="" now
  for i in $(seq 60); do
    sleep 0.2
    kill -0 "$APP" 2>/dev/null || break
    "$SHOT" grab 0 0 1024 768 "$WORK/$name.ppm" || break
    now="$(cksum <"$WORK/$name.ppm")"
    if [ "$now" = "$last" ] && [ "$("$SHOT" colours "$WORK/$name.ppm")" -gt 20 ]; then
      kill "$APP"
      wait "$APP" 2>/dev/null
      APP=
      return 0
    fi
    last="$now"
  done
  kill "$APP" 2>/dev/null
  wait "$APP" 2>/dev/null
  APP=
  return 1
}

# compare NAME REFERENCE BITS WHAT
compare() {
  if "$SHOT" same "$WORK/$2.ppm" "$WORK/$1.ppm" "$3" >"$WORK/$1.same"; then
    pass "$4: the same picture as at 24 bits ($3 bits a channel)"
  else
    fail "$4 differs from 24 bits: $(tr '\n' ' ' <"$WORK/$1.same")"
  fi
}

# refused NAME WHAT PATTERN [VAR=VALUE...]: one line matching PATTERN, exit 1.
refused() {
  local name="$1" what="$2" pattern="$3"
  shift 3
  timeout 20 env "$@" "$BIN" >"$WORK/$name.out" 2>"$WORK/$name.err"
  local rc=$?
  if [ "$rc" -eq 1 ] && [ "$(wc -l <"$WORK/$name.err")" -eq 1 ] && grep -q -- "$pattern" "$WORK/$name.err"; then
    pass "$what: $(cat "$WORK/$name.err")"
  else
    fail "$what gave exit code $rc and: $(cat "$WORK/$name.err")"
  fi
}

start_x 24
shoot ref24 || fail "nothing shown at 24 bits: $(cat "$WORK/ref24.out")"
shoot desk24 TELVANE_DESKTOP=1 || fail "no desktop window at 24 bits: $(cat "$WORK/desk24.out")"
stop_x
start_x 24 2
shoot ref24x2 || fail "nothing shown at 24 bits, scale 2: $(cat "$WORK/ref24x2.out")"
"$SHOT" same "$WORK/ref24.ppm" "$WORK/ref24x2.ppm" 8 >/dev/null && fail "Xft.dpi 192 did not give scale 2"
stop_x

start_x 16
if shoot d16; then compare d16 ref24 5,6,5 "16 bits"; else fail "nothing shown at 16 bits: $(cat "$WORK/d16.out")"; fi
if shoot d16noshm TELVANE_NO_SHM=1; then compare d16noshm ref24 5,6,5 "16 bits without shared memory"
else fail "nothing shown at 16 bits without shared memory: $(cat "$WORK/d16noshm.out")"; fi
if shoot desk16 TELVANE_DESKTOP=1; then compare desk16 desk24 5,6,5 "the desktop window at 16 bits"
else fail "no desktop window at 16 bits: $(cat "$WORK/desk16.out")"; fi
stop_x

start_x 15
if shoot d15; then compare d15 ref24 5 "15 bits"; else fail "nothing shown at 15 bits: $(cat "$WORK/d15.out")"; fi
stop_x

start_x 30
if shoot d30; then compare d30 ref24 8 "30 bits"; else fail "nothing shown at 30 bits: $(cat "$WORK/d30.out")"; fi
refused desk30 "the desktop window at 30 bits" "needs 15, 16 or 24-bit colour" TELVANE_DESKTOP=1
stop_x
start_x 30 2
if shoot d30x2; then compare d30x2 ref24x2 8 "30 bits at scale 2"; else fail "nothing shown at 30 bits, scale 2: $(cat "$WORK/d30x2.out")"; fi
stop_x

start_x 8
refused d8 "8 bits" "8-bit colour (PseudoColor).*depth of 15, 16, 24 or 30 bits"
refused desk8 "the desktop window at 8 bits" "needs 15, 16 or 24-bit colour" TELVANE_DESKTOP=1
stop_x

[ "$failures" -eq 0 ] || { echo "x11_depths: $failures failure(s)"; exit 1; }
echo "x11_depths: all passed"
