#!/usr/bin/env bash
# Start-up of Telvane against the floor: a minimal SDL2 program that shows one
# software window (framebuffer acceleration off) of the same size, filled once.
#
#   bench/startup.sh [TELVANE] [RUNS]     (defaults: build/telvane, 9)
#
# Both run under a fresh Xvfb with openbox.  bench/startup/probe.c measures
# each start from the outside: wall time from just before exec until the
# program's top-level window first receives pixels (X DAMAGE, so the window is
# mapped and painted), and the CPU time the program used until then (wait4
# after killing it there).  One warm-up each, then RUNS runs each, interleaved
# so that any load on the machine hits both alike; medians and their ratios
# are printed.  A benchmark, not a test: it asserts nothing.
set -euo pipefail
# The SDL2 desktop window, which this compares with a minimal SDL2 window;
# bench/startup_x11.sh measures the X11 screen against a bare Xlib window.
export TELVANE_DESKTOP=1

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TELVANE="$(readlink -f "${1:-$ROOT/build/telvane}")"
RUNS="${2:-9}"
OUT="$ROOT/build/bench/startup"
mkdir -p "$OUT"

for tool in Xvfb openbox wmctrl cc pkg-config; do
  command -v "$tool" >/dev/null || { echo "startup.sh: $tool is not installed (run scripts/bootstrap.sh)" >&2; exit 1; }
done
[ -x "$TELVANE" ] || { echo "startup.sh: no program at $TELVANE (run make build)" >&2; exit 1; }

cc -O2 -o "$OUT/probe" "$ROOT/bench/startup/probe.c" -lX11 -lXdamage
# shellcheck disable=SC2046
cc -O2 -o "$OUT/minimal_window" "$ROOT/bench/startup/minimal_window.c" $(pkg-config --cflags --libs sdl2)

WORK="$(mktemp -d)"
bench_cleanup() { rm -rf "$WORK"; }
# shellcheck source=bench/x_session.sh
. "$ROOT/bench/x_session.sh"
start_x_session 90

cp -r "$ROOT/kvlpmdt" "$WORK/"
cd "$WORK"
one() { "$OUT/probe" "$1"; sleep 0.2; }

# Warm-up: page cache, fontconfig's and Telvane's font caches.
one "$OUT/minimal_window" >/dev/null
one "$TELVANE" >/dev/null
: >"$WORK/min.txt"
: >"$WORK/tel.txt"
for i in $(seq "$RUNS"); do
  # Alternate which goes first, so neither always follows the other.
  if [ $((i % 2)) -eq 1 ]; then
    one "$OUT/minimal_window" >>"$WORK/min.txt"
    one "$TELVANE" >>"$WORK/tel.txt"
  else
    one "$TELVANE" >>"$WORK/tel.txt"
    one "$OUT/minimal_window" >>"$WORK/min.txt"
  fi
done

median() { sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
mw=$(cut -d' ' -f1 "$WORK/min.txt" | median)
mc=$(cut -d' ' -f2 "$WORK/min.txt" | median)
tw=$(cut -d' ' -f1 "$WORK/tel.txt" | median)
tc=$(cut -d' ' -f2 "$WORK/tel.txt" | median)
echo "start-up, exec to the window visible and painted; median of $RUNS interleaved runs each (after 1 warm-up)"
printf '%-24s %10s %10s\n' "" "wall ms" "CPU ms"
printf '%-24s %10.1f %10.1f\n' "minimal SDL2 window" "$mw" "$mc"
printf '%-24s %10.1f %10.1f\n' "Telvane" "$tw" "$tc"
printf '%-24s %10.2f %10.2f\n' "ratio Telvane / minimal" "$(awk -v a="$tw" -v b="$mw" 'BEGIN {print a / b}')" "$(awk -v a="$tc" -v b="$mc" 'BEGIN {print a / b}')"
echo "load average during the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
