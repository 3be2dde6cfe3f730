#!/bin/sh
# Every function that the public PM header declares must be defined in the
# libraries, or a program that calls it fails to link.
# Usage: declared_functions_defined.sh pm.h lib.a...
set -eu
header=$1
shift

declared=$(grep -oE 'APIENTRY +[A-Za-z_][A-Za-z0-9_]* *\(' "$header" | sed -E 's/APIENTRY +//; s/ *\(//' | sort -u)
defined=$(nm -g --defined-only "$@" 2>/dev/null | awk '$2 == "T" { print $3 }' | sort -u)

[ -n "$declared" ] || { echo "no declarations found in $header"; exit 1; }
missing=0
for f in $declared; do
    if ! printf '%s\n' "$defined" | grep -qx "$f"; then
        echo "declared in $(basename "$header") but defined nowhere: $f"
        missing=1
    fi
done
[ "$missing" -eq 0 ] && echo "$(printf '%s\n' "$declared" | wc -l) declared functions, all defined"
exit "$missing"
