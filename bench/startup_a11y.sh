#!/usr/bin/env bash
# What the screen reader support costs while no screen reader runs: start-up
# on X11 (exec until the main window is visible and painted, CPU by then,
# peak memory; bench/x11/measure.c) with the watch switched off
# (TELVANE_ACCESSIBILITY=0, as before there was one), with no session bus,
# and on a session bus whose accessibility bus answers IsEnabled and
# ScreenReaderEnabled false.  Then, on that bus, a running program: whether
# anything of ATK or the bridge is mapped, its idle CPU and peak memory.
#
#   bench/startup_a11y.sh [BUILD_DIR] [RUNS] [ROUNDS]
set -uo pipefail

BUILD="$(readlink -f "${1:-build}")"
RUNS="${2:-15}"
ROUNDS="${3:-2}"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
cd "$(dirname "$0")/.."
for tool in Xvfb openbox wmctrl dbus-run-session dbus-send; do
  command -v "$tool" >/dev/null || { echo "startup_a11y: $tool is not installed (run scripts/bootstrap.sh)"; exit 1; }
done
[ -x "$LAUNCHER" ] || { echo "startup_a11y: $LAUNCHER is missing (at-spi2-core)"; exit 1; }
for f in telvane bench/x11_measure; do
  [ -x "$BUILD/$f" ] || { echo "startup_a11y: $BUILD/$f is missing (build first)"; exit 1; }
done

if [ -z "${STARTUP_A11Y_INNER:-}" ]; then
  unset WAYLAND_DISPLAY TELVANE_DESKTOP TELVANE_ACCESSIBILITY
  WORK="$(mktemp -d)"
  bench_cleanup() { rm -rf "$WORK"; }
  # shellcheck source=bench/x_session.sh
  . bench/x_session.sh
  start_x_session 170
  # A home of its own: the status setting stays out of the user's GSettings.
  mkdir -p "$WORK/home" "$WORK/config" "$WORK/cache" "$WORK/data" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" \
         XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" GSETTINGS_BACKEND=memory
  # The glyph and font caches, filled once, as after any first start.
  DBUS_SESSION_BUS_ADDRESS= "$BUILD/bench/x11_measure" 1 400 300 ffffff "$BUILD/telvane" >/dev/null
  STARTUP_A11Y_INNER=1 dbus-run-session -- "$0" "$BUILD" "$RUNS" "$ROUNDS"
  exit $?
fi

MEASURE="$BUILD/bench/x11_measure"
"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$@"; }
for _ in $(seq 100); do bus NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break; sleep 0.05; done
LAUNCHER_PID="$(bus GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null | awk '/uint32/ {print $2}')"
[ -n "$LAUNCHER_PID" ] || { echo "startup_a11y: the accessibility bus did not start"; exit 1; }
status() {
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$1" "variant:boolean:$2" >/dev/null
}
status IsEnabled false && status ScreenReaderEnabled false || exit 1
finish() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null
  # The bus launcher and the registry it may have started outlive the session otherwise.
  for pid in $(pgrep -P "$LAUNCHER_PID" 2>/dev/null) "$LAUNCHER_PID"; do kill "$pid" 2>/dev/null; done
}
trap finish EXIT

field() { sed -n "s/.*$2=\([0-9.]*\).*/\1/p" <<<"$1"; }
printf '%-44s %12s %8s %14s\n' "" "visible (ms)" "CPU (ms)" "peak RSS (MB)"
row() { printf '%-44s %12s %8s %14s\n' "$1" "$(field "$2" visible_ms)" "$(field "$2" cpu_ms)" "$(field "$2" peak_rss_mb)"; }
# Rounds in turn, so that load from elsewhere falls on each alike.
for round in $(seq "$ROUNDS"); do
  off="$(TELVANE_ACCESSIBILITY=0 "$MEASURE" "$RUNS" 400 300 ffffff "$BUILD/telvane")" || exit 1
  nobus="$(DBUS_SESSION_BUS_ADDRESS= "$MEASURE" "$RUNS" 400 300 ffffff "$BUILD/telvane")" || exit 1
  no="$("$MEASURE" "$RUNS" 400 300 ffffff "$BUILD/telvane")" || exit 1
  row "round $round: watch off (TELVANE_ACCESSIBILITY=0)" "$off"
  row "round $round: no session bus" "$nobus"
  row "round $round: status answering false" "$no"
done
echo "medians of $RUNS runs each"

# A running program on the bus that answers false.
"$BUILD/telvane" >/dev/null 2>&1 &
APP=$!
sleep 1.5
mapped="$(grep -oE '[^/ ]*(atk|atspi|telvane-a11y|gio-2|gobject-2)[^/ ]*' "/proc/$APP/maps" | sort -u | tr '\n' ' ')"
echo "status answering false: maps of ATK, AT-SPI, GLib's objects or the module: ${mapped:-none}"
t0=$(awk '{print $14 + $15}' "/proc/$APP/stat"); sleep 2; t1=$(awk '{print $14 + $15}' "/proc/$APP/stat")
echo "status answering false: CPU ticks while idle for 2 s: $((t1 - t0))"
echo "status answering false: peak RSS once idle: $(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' "/proc/$APP/status")"
echo "status answering false: open descriptors: $(ls "/proc/$APP/fd" | wc -l)"
