#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds the Debian package,
# then checks both as a distribution would: every file in place, the desktop
# entry, AppStream description and manual page valid, lintian without
# errors, and the program unpacked from the .deb (never installed into this
# machine) and the build's own executable, each started from an unrelated
# current directory under Xvfb, showing episode 201 from their real data.
#
#   install_check.sh <build dir> <source dir>
set -uo pipefail

BUILD="$(readlink -f "$1")"
SOURCE="$(readlink -f "$2")"
TITLE="OS/2 PM Skyrael: KVL Telvane v1.1"
# Lintian warnings that are expected for a package built outside Debian's
# archive; the README says why each is kept.
KNOWN_WARNINGS="initial-upload-closes-no-bugs"

fail() { echo "install_check: $*"; exit 1; }

for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli man Xvfb openbox wmctrl xdotool xwd; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (run scripts/bootstrap.sh)"
done

WORK="$(mktemp -d)"
cleanup() {
  [ -n "${APP:-}" ] && kill "$APP" 2>/dev/null
  [ -n "${WM:-}" ] && kill "$WM" 2>/dev/null
  [ -n "${XV:-}" ] && kill "$XV" 2>/dev/null
  if [ -n "${INSTALL_CHECK_KEEP:-}" ]; then echo "install_check: kept $WORK"; else rm -rf "$WORK"; fi
}
trap cleanup EXIT

# ---- cmake --install into a temporary prefix -------------------------------
PREFIX="$WORK/prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || { cat "$WORK/install.log"; fail "cmake --install failed"; }
expected=(
  bin/telvane
  share/applications/telvane.desktop
  share/metainfo/example.telvane.telvane.metainfo.xml
  share/man/man1/telvane.1
  share/doc/telvane/copyright
  share/telvane/KVL_VO11.HLP
)
for size in 16 22 24 32 48 64 128 256; do expected+=("share/icons/hicolor/${size}x${size}/apps/telvane.png"); done
for f in "$SOURCE"/kvlpmdt/*.dat; do expected+=("share/telvane/kvlpmdt/$(basename "$f")"); done
for f in "${expected[@]}"; do
  [ -f "$PREFIX/$f" ] || fail "the install tree lacks $f"
done
[ -x "$PREFIX/bin/telvane" ] || fail "bin/telvane is not executable"
for size in 16 22 24 32 48 64 128 256; do
  dims="$(file -b "$PREFIX/share/icons/hicolor/${size}x${size}/apps/telvane.png")"
  case "$dims" in
    *"$size x $size, 8-bit/color RGBA"*) ;;
    *) fail "icon ${size}x${size} is: $dims" ;;
  esac
done
echo "install_check: the install tree holds all ${#expected[@]} files"

# ---- desktop entry, AppStream description, manual page ---------------------
out="$(desktop-file-validate "$PREFIX/share/applications/telvane.desktop" 2>&1)"
[ -z "$out" ] || fail "desktop-file-validate: $out"
out="$(appstreamcli validate --no-net "$PREFIX/share/metainfo/example.telvane.telvane.metainfo.xml" 2>&1)"
rc=$?
if [ $rc -ne 0 ] || grep -qE '^[EW]: ' <<<"$out"; then fail "appstreamcli validate: $out"; fi
out="$(MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/telvane.1" 2>&1 >"$WORK/man.txt")"
[ -z "$out" ] || fail "man -l warns: $out"
grep -q "EXIT STATUS" "$WORK/man.txt" || fail "the manual page did not render"
echo "install_check: desktop entry, AppStream description and manual page are clean"

# ---- the Debian package -----------------------------------------------------
cpack -G DEB -B "$WORK/cpack" --config "$BUILD/CPackConfig.cmake" \
      -D CPACK_OUTPUT_FILE_PREFIX="$WORK/deb" >"$WORK/cpack.log" 2>&1 || { cat "$WORK/cpack.log"; fail "cpack failed"; }
DEB="$(ls "$WORK"/deb/telvane_*.deb 2>/dev/null | head -1)"
[ -n "$DEB" ] || fail "cpack made no .deb"
depends="$(dpkg-deb -f "$DEB" Depends)"
for lib in libc6 libsdl2-2.0-0 libfreetype6 libfontconfig1 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "install_check: $(basename "$DEB") depends on: $depends"

lintian --info "$DEB" >"$WORK/lintian.txt" 2>/dev/null
grep -E '^[EW]: ' "$WORK/lintian.txt" | sed 's/^/install_check: lintian: /'
grep -q '^E: ' "$WORK/lintian.txt" && fail "lintian reports errors"
while read -r tag; do
  grep -qw -- "$tag" <<<"$KNOWN_WARNINGS" || fail "lintian warning not listed in the README: $tag"
done < <(sed -n 's/^W: [^ ]* \([a-z0-9-]*\).*/\1/p' "$WORK/lintian.txt")
echo "install_check: lintian reports no errors"

ROOT="$WORK/unpacked"
dpkg-deb -x "$DEB" "$ROOT" || fail "dpkg-deb -x failed"
[ -x "$ROOT/usr/bin/telvane" ] || fail "the package has no usr/bin/telvane"
[ -f "$ROOT/usr/share/telvane/kvlpmdt/ep201.dat" ] || fail "the package has no episode data"
cmp -s "$ROOT/usr/share/telvane/KVL_VO11.HLP" "$BUILD/KVL_VO11.HLP" || fail "the package has not the built help library"

# ---- without a display: a reason on standard error and exit status 1 ---------
(cd "$WORK" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$ROOT/usr/bin/telvane") >/dev/null 2>"$WORK/nodisplay.log"
rc=$?
[ $rc -eq 1 ] || { cat "$WORK/nodisplay.log"; fail "without a display the program ended with $rc, not 1"; }
grep -q "^telvane: cannot create the main window: cannot open the display" "$WORK/nodisplay.log" ||
  { cat "$WORK/nodisplay.log"; fail "without a display the program did not say why"; }
echo "install_check: without a display the program says why and ends with exit status 1"

# ---- the programs under Xvfb --------------------------------------------------
# Xvfb picks a free display itself: other test runs may start servers too.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XV=$!
for _ in $(seq 200); do [ -s "$WORK/display" ] && break; sleep 0.05; done
[ -s "$WORK/display" ] || { cat "$WORK/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -1 "$WORK/display")"
openbox >"$WORK/wm.log" 2>&1 &
WM=$!
sleep 0.3

# The window's pixels, without the xwd header (it names the window's place).
pixels() {
  local wid="$1" out="$2" size
  size="$(xdotool getwindowgeometry "$wid" | awk -F'[ x]+' '/Geometry/ {print $3 * $4 * 4}')"
  xwd -silent -id "$wid" -out "$out.xwd" || fail "xwd failed"
  tail -c "$size" "$out.xwd" >"$out"
}

# Waits until the window's pixels change from <before> and then hold still.
settled() {
  local wid="$1" before="$2" out="$3"
  for _ in $(seq 50); do
    sleep 0.2
    pixels "$wid" "$out.new"
    if ! cmp -s "$out.new" "$before" && [ -f "$out" ] && cmp -s "$out.new" "$out"; then return 0; fi
    mv "$out.new" "$out"
  done
  fail "the window did not settle after the key"
}

# Starts <program> in <directory>, presses <key> once the window has the
# focus, and writes the window's pixels, once they settled, to <out>.
afterKey() {
  local program="$1" directory="$2" out="$3" key="$4" wid=""
  # The desktop window, whose one window shows the dialogs too; the installed
  # program finds its SDL2 module from its own folder.
  (cd "$directory" && TELVANE_DESKTOP=1 exec "$program") >"$WORK/app.log" 2>&1 &
  APP=$!
  for _ in $(seq 200); do
    wid="$(xdotool search --name "$TITLE" 2>/dev/null | head -1)"
    [ -n "$wid" ] && break
    kill -0 "$APP" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$wid" ] || { cat "$WORK/app.log"; fail "$program: no window titled '$TITLE'"; }
  for _ in $(seq 100); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
    xdotool windowactivate "$wid" >/dev/null 2>&1
    sleep 0.05
  done
  sleep 0.5
  pixels "$wid" "$out.start"
  xdotool key --window "$wid" "$key"
  settled "$wid" "$out.start" "$out"
  kill "$APP" 2>/dev/null
  wait "$APP" 2>/dev/null
  APP=""
}

# The next season from the start is episode 201.
episode201() { afterKey "$1" "$2" "$3" ctrl+d; }

mkdir -p "$WORK/elsewhere" "$WORK/own/kvlpmdt"
episode201 "$BUILD/telvane" "$SOURCE" "$WORK/reference.px"
episode201 "$ROOT/usr/bin/telvane" "$WORK/elsewhere" "$WORK/unpacked.px"
episode201 "$BUILD/telvane" "$WORK/elsewhere" "$WORK/build.px"
episode201 "$PREFIX/bin/telvane" "$WORK/elsewhere" "$WORK/prefix.px"
# An empty data folder of one's own wins and shows the error box: the
# comparison can tell the two apart.
episode201 "$ROOT/usr/bin/telvane" "$WORK/own" "$WORK/own.px"

cmp -s "$WORK/reference.px" "$WORK/own.px" && fail "episode 201 looks the same with an empty kvlpmdt/ of one's own"
cmp -s "$WORK/reference.px" "$WORK/unpacked.px" || fail "the unpacked program does not show episode 201 as the build does in the source folder"
cmp -s "$WORK/reference.px" "$WORK/build.px" || fail "build/telvane started elsewhere does not show episode 201 with its data"
cmp -s "$WORK/reference.px" "$WORK/prefix.px" || fail "the installed program does not show episode 201 with its data"
echo "install_check: unpacked, installed and build programs started elsewhere show episode 201 from their data"

# F1 opens the same help page whether the library lies beside the program
# (the build) or in the moved install tree's share/telvane.
afterKey "$BUILD/telvane" "$SOURCE" "$WORK/help-reference.px" F1
afterKey "$ROOT/usr/bin/telvane" "$WORK/elsewhere" "$WORK/help-unpacked.px" F1
cmp -s "$WORK/help-reference.px" "$WORK/help-unpacked.px" || fail "the unpacked program does not show the help page as the build does"
echo "install_check: the unpacked program finds its help library and shows the same help page"
echo "install_check: passed"
