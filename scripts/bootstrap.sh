#!/usr/bin/env bash
# Installs the Debian packages the build, the program and its tests need.
# Does nothing when everything is present; uses apt-get as root, else sudo.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libxcb1-dev libxcb-shm0-dev libxcb-randr0-dev libxcb-render0-dev libxcb-xinerama0-dev libxcb-xkb-dev
  libxkbcommon-dev libxkbcommon-x11-dev libx11-dev libfreetype-dev libfontconfig-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fontconfig fonts-dejavu-core fonts-liberation
  xvfb xauth weston libwayland-dev openbox twm ctwm xdotool xclip wmctrl x11-utils x11-apps x11-xkb-utils xkb-data x11-xserver-utils i3-wm herbstluftwm xserver-xephyr xwayland libxdamage-dev libxtst-dev xrestop
  libatk1.0-dev libatk-bridge2.0-dev at-spi2-core python3-pyatspi dbus
  dpkg-dev file lintian desktop-file-utils appstream man-db groff-base
  clang libclang-rt-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "bootstrap: installing ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  SUDO=(sudo -n)
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "bootstrap: missing packages (${missing[*]}) and neither root nor sudo is available;" \
       "install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
