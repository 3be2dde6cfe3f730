#!/usr/bin/env bash
# Rebuilds the fuzz seed corpora in fuzz/corpus/ from the project's real
# files: episode files, the resource script and title list, the resource
# module and images of a build (default: build/), texts of the script, and
# the glyph cache that a short soak of the program writes.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
C=fuzz/corpus
rm -rf "$C"
mkdir -p "$C"/{episode_file_fuzz,rc_script_fuzz,rc_titles_fuzz,res_parsers_fuzz,os2image_fuzz,text_fuzz,help_library_fuzz,glyph_cache_fuzz}

for n in 101 126 201 222 301 326 401 426 501 526 601 626 701 725; do
  [ -f "kvlpmdt/ep$n.dat" ] && cp "kvlpmdt/ep$n.dat" "$C/episode_file_fuzz/ep$n.dat"
done
cp resources/telvane.rc "$C/rc_script_fuzz/telvane.rc"
cp resources/ids.h "$C/rc_script_fuzz/ids.h"
cp resources/episodes.txt "$C/rc_titles_fuzz/episodes.txt"
cp "$BUILD/resources/telvane.res" "$C/res_parsers_fuzz/telvane.res"
cp "$BUILD/KVL_VO11.HLP" "$C/help_library_fuzz/kvl_vo11.hlp"
cp resources/help/keys.ipf "$C/help_library_fuzz/keys.ipf"
cp "$BUILD"/resources/images/*.bmp "$BUILD"/resources/images/*.ico "$C/os2image_fuzz/"

# Every quoted text of the script, and the font parameters the program uses.
i=0
grep -o '"[^"]*"' resources/telvane.rc | sort -u | while IFS= read -r text; do
  printf '%s' "${text:1:${#text}-2}" >"$C/text_fuzz/script-$i.txt"
  i=$((i + 1))
done
for font in "8.Helv" "9.Helv Bold" "10.System Proportional" "12.Tms Rmn" "8.Courier"; do
  printf '%s' "$font" >"$C/text_fuzz/font-${font//[ .]/_}.txt"
done
printf 'Line one\nSecond ~line with \x82\xe9\xfe and a long word: abcdefghijklmnopqrstuvwxyz\r\n' \
  >"$C/text_fuzz/lines.txt"

# The glyph cache as the program leaves it after its first paints.
cache="$(mktemp -d)"
XDG_CACHE_HOME="$cache" "$BUILD/tests/telvane_soak" --seed 1 --events 200 >/dev/null
cp "$cache/telvane/glyphs" "$C/glyph_cache_fuzz/glyphs"
rm -rf "$cache"
