#!/usr/bin/env bash
# Orca reading the program, headless: Xvfb with openbox, a private D-Bus
# session with its own accessibility bus, speech-dispatcher with a generic
# output module that writes each utterance to a file instead of speaking,
# Orca, and the program.  Typed keys open the main window, a menu and
# episode dialogs; the script prints what Orca said at each step, and fails
# when it said nothing of the program or left out a dialog's field or its
# label.  Not part of `make test` (Orca takes
# seconds to start and its wording changes between releases).
#
#   scripts/orca_speech.sh [BUILD_DIR]
#
# Needs: apt-get install --no-install-recommends orca speech-dispatcher
# speech-dispatcher-espeak-ng (and Xvfb, openbox, xdotool, at-spi2-core).
set -uo pipefail

BUILD="$(readlink -f "${1:-build}")"
BIN="$BUILD/telvane"
LAUNCHER=/usr/libexec/at-spi-bus-launcher
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
for tool in Xvfb openbox xdotool dbus-run-session dbus-send orca speech-dispatcher; do
  command -v "$tool" >/dev/null || { echo "orca_speech: $tool is not installed"; exit 1; }
done
[ -x "$BIN" ] || { echo "orca_speech: $BIN is missing (build first)"; exit 1; }

if [ -z "${ORCA_SPEECH_INNER:-}" ]; then
  WORK="$(mktemp -d)"
  XV="" WM=""
  cleanup() {
    [ -n "$WM" ] && kill "$WM" 2>/dev/null
    [ -n "$XV" ] && kill "$XV" 2>/dev/null
    rm -rf "$WORK"
  }
  trap cleanup EXIT
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  XV=$!
  for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(cat "$WORK/display")"
  openbox >/dev/null 2>&1 &
  WM=$!
  # A home of its own: Orca's and GSettings' settings stay out of the user's.
  mkdir -p "$WORK/home" "$WORK/config/speech-dispatcher/modules" "$WORK/cache" "$WORK/data" "$WORK/runtime"
  chmod 700 "$WORK/runtime"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/config" XDG_CACHE_HOME="$WORK/cache" \
         XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/runtime" GSETTINGS_BACKEND=memory
  unset WAYLAND_DISPLAY TELVANE_DESKTOP TELVANE_ACCESSIBILITY
  SPOKEN="$WORK/spoken.txt"
  : >"$SPOKEN"
  # Each utterance one line of the file; nothing goes to a sound card.
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<CONF
AddModule "textfile" "sd_generic" "textfile.conf"
DefaultModule textfile
AudioOutputMethod "libao"
Timeout 0
CONF
  cat >"$XDG_CONFIG_HOME/speech-dispatcher/modules/textfile.conf" <<CONF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $SPOKEN"
AddVoice "en" "MALE1" "en"
GenericLanguage "en" "en" "utf-8"
CONF
  ORCA_SPEECH_INNER=1 SPOKEN="$SPOKEN" WORK="$WORK" dbus-run-session -- "$0" "$BUILD" 2>"$WORK/session.log"
  rc=$?
  [ "$rc" = 0 ] || sed 's/^/orca_speech: session: /' "$WORK/session.log" | tail -20
  exit "$rc"
fi

PIDS=()
finish() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  # The bus launcher and the registry it started outlive the session otherwise.
  if [ -n "${LAUNCHER_PID:-}" ]; then
    for pid in $(pgrep -P "$LAUNCHER_PID" 2>/dev/null) "$LAUNCHER_PID"; do kill "$pid" 2>/dev/null; done
  fi
}
trap finish EXIT

"$LAUNCHER" --launch-immediately >/dev/null 2>&1 &
bus() { dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "org.freedesktop.DBus.$@"; }
for _ in $(seq 100); do bus NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' && break; sleep 0.05; done
LAUNCHER_PID="$(bus GetConnectionUnixProcessID string:org.a11y.Bus 2>/dev/null | awk '/uint32/ {print $2}')"
[ -n "$LAUNCHER_PID" ] || { echo "orca_speech: the accessibility bus did not start"; exit 1; }
for prop in IsEnabled ScreenReaderEnabled; do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$prop" variant:boolean:true >/dev/null
done

speech-dispatcher -s -t 0 -C "$XDG_CONFIG_HOME/speech-dispatcher" >"$WORK/speechd.log" 2>&1 &
PIDS+=($!)
orca --replace >"$WORK/orca.log" 2>&1 &
PIDS+=($!)
# Orca says its welcome once it runs.
for _ in $(seq 200); do [ -s "$SPOKEN" ] && break; sleep 0.1; done
[ -s "$SPOKEN" ] || { echo "orca_speech: Orca said nothing within 20 s"; cat "$WORK/orca.log" | tail -20; exit 1; }
sleep 1

said_since() { tail -n +"$(( $1 + 1 ))" "$SPOKEN"; }
mark() { wc -l <"$SPOKEN"; }
step() {  # step NAME: prints what was said since the last step
  local from="$1" name="$2"
  sleep 2.5
  echo "== $name"
  said_since "$from" | sed 's/^/   /'
}

from=$(mark)
"$BIN" >"$WORK/app.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do xdotool search --name "^$TITLE\$" >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name "^$TITLE\$" windowactivate --sync >/dev/null 2>&1
step "$from" "the main window appears"
main_said="$(said_since "$from")"

from=$(mark); xdotool key F10; step "$from" "F10: the action bar"
from=$(mark); xdotool key Down; step "$from" "Down: its first pull-down opens"
from=$(mark); xdotool key Escape Escape; step "$from" "Esc Esc: closed"
from=$(mark); xdotool key ctrl+r; step "$from" "Ctrl+R: the episode dialog"
dialog_said="$(said_since "$from")"
from=$(mark); xdotool key Return; step "$from" "Enter: the dialog closes"
# On to episode 113, whose title is one word: a field of fewer than three
# words is one Orca leaves out when it lists a dialog's loose texts.
for _ in $(seq 10); do xdotool key ctrl+r; sleep 0.4; xdotool key Return; sleep 0.4; done
sleep 1
from=$(mark); xdotool key ctrl+r; step "$from" "Ctrl+R, eleven times more: episode 113"
short_said="$(said_since "$from")"
xdotool key Return

fail=0
grep -q "Telvane" <<<"$main_said" || { echo "orca_speech: FAIL: the main window's title was not said"; fail=1; }
grep -qx " *panel\. *" <<<"$main_said" && { echo "orca_speech: FAIL: the main window's empty client was said as a panel"; fail=1; }
[ -n "$dialog_said" ] || { echo "orca_speech: FAIL: nothing was said of the episode dialog"; fail=1; }
# Each data field with its label, as one: "Title: <the episode's title>".
for field in "Episode #:" "Title:" "AirDate:" "Director:" "Writer:" "Cast:" "Stardate:" "Summary:"; do
  grep -qF "$field " <<<"$dialog_said" || { echo "orca_speech: FAIL: the dialog's \"$field\" was not said"; fail=1; }
done
grep -qF "Title: Undertow" <<<"$short_said" || { echo "orca_speech: FAIL: a one-word title was not said with its label"; fail=1; }
[ "$fail" = 0 ] && echo "orca_speech: ok: Orca read the main window, a menu and the episode dialog"
exit "$fail"
