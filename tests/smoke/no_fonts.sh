#!/usr/bin/env bash
# Runs the real program on a machine without fonts: a private mount
# namespace hides /usr/share/fonts and fontconfig is given no font folders.
# It must say which fonts and packages are missing and end with exit code 1
# before it opens the display (none is given, so a later check would
# report the display instead).
set -uo pipefail

BIN="$(readlink -f "$1")"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/cache</cachedir></fontconfig>\n' "$WORK" >"$WORK/fonts.conf"

if ! unshare -rm true 2>/dev/null; then
  echo "no_fonts: cannot create a mount namespace here; skipped"
  exit 77
fi

cd "$WORK"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK" XDG_DATA_HOME="$WORK" XDG_CACHE_HOME="$WORK/cache" FONTCONFIG_FILE="$WORK/fonts.conf" \
  timeout 30 unshare -rm sh -c 'mount -t tmpfs none /usr/share/fonts && exec "$0"' "$BIN" \
  >"$WORK/out" 2>"$WORK/err"
status=$?
cat "$WORK/err"
fail=0
[ "$status" -eq 1 ] || { echo "no_fonts: exit code $status, expected 1"; fail=1; }
[ "$(wc -l <"$WORK/err")" -eq 1 ] || { echo "no_fonts: expected one line on standard error"; fail=1; }
for word in "no usable font" "DejaVu Sans" "Liberation Sans" fonts-dejavu-core fonts-liberation; do
  grep -q "$word" "$WORK/err" || { echo "no_fonts: standard error does not name '$word'"; fail=1; }
done
exit $fail
