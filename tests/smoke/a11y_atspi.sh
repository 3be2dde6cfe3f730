#!/usr/bin/env bash
# Screen readers: the real program under Xvfb, on a private D-Bus session
# with its own accessibility bus and registry, read and driven through
# AT-SPI by a pyatspi client (a11y_atspi.py) as a screen reader would.
# Exit 77 (skipped) only where the AT-SPI packages cannot run here.
set -uo pipefail
. "$(dirname "$(readlink -f "$0")")/x11_lib.sh"
SMOKE_NAME=a11y_atspi

BIN="$(readlink -f "$1")"
HERE="$(dirname "$(readlink -f "$0")")"
LAUNCHER=/usr/libexec/at-spi-bus-launcher

skip() { echo "a11y_atspi: SKIP: $*"; exit 77; }
require_tools Xvfb openbox xdotool xrdb xwininfo dbus-run-session
[ -x "$LAUNCHER" ] || { echo "a11y_atspi: $LAUNCHER is missing (at-spi2-core; run scripts/bootstrap.sh)"; exit 1; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); import pyatspi' 2>/dev/null ||
  { echo "a11y_atspi: python3-pyatspi is not installed (run scripts/bootstrap.sh)"; exit 1; }

pick_display 250
unset WAYLAND_DISPLAY TELVANE_DESKTOP TELVANE_ACCESSIBILITY
WORK="$(mktemp -d)"
stop_at_exit WM XV

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
openbox >"$WORK/wm.log" 2>&1 &
WM=$!

# A home of its own, so that the accessibility setting stays out of the
# user's GSettings and the session's buses out of theirs.
mkdir -p "$WORK/home" "$WORK/config" "$WORK/cache" "$WORK/data" "$WORK/runtime"
chmod 700 "$WORK/runtime"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" \
       XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" GSETTINGS_BACKEND=memory

cd "$HERE/../.."

# A bus that takes the connection and never answers: the program starts and
# shows its window as quickly as without one.
/usr/bin/python3 -c 'import socket, sys, time
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
c = s.accept(); time.sleep(60)' "$WORK/hung-bus" &
HUNG=$!
for _ in $(seq 100); do [ -S "$WORK/hung-bus" ] && break; sleep 0.05; done
DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/hung-bus" "$BIN" >"$WORK/hung.log" 2>&1 &
APP=$!
shown=""
for _ in $(seq 100); do
  xdotool search --name "^OS/2 PM Skyrael: KVL Telvane v1.1\$" >/dev/null 2>&1 && { shown=1; break; }
  sleep 0.05
done
kill "$APP" "$HUNG" 2>/dev/null
wait "$APP" "$HUNG" 2>/dev/null
if [ -n "$shown" ]; then echo "a11y_atspi: ok: a hung session bus does not hold up the main window"
else echo "a11y_atspi: FAIL: with a hung session bus the main window did not show within 5 s"; exit 1; fi

dbus-run-session -- /usr/bin/python3 "$HERE/a11y_atspi.py" "$BIN" "$LAUNCHER" "$WORK"
rc=$?
exit "$rc"
