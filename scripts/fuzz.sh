#!/usr/bin/env bash
# Runs every libFuzzer target of a checking build (make test: build-check)
# for SECONDS each, starting from a copy of its seeds in fuzz/corpus/, and
# prints executions, coverage and crashes per target.  Fails on any crash,
# leak, timeout or sanitizer report; the inputs that caused them are kept in
# BUILD/fuzz/artifacts/.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:?usage: fuzz.sh BUILD-DIR SECONDS}"
SECONDS_EACH="${2:-60}"

ARTIFACTS="$BUILD/fuzz/artifacts"
mkdir -p "$ARTIFACTS"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# The font caches of the targets stay out of the user's home.
export XDG_CACHE_HOME="$WORK/cache"

failed=0
printf '%-20s %12s %8s %8s  %s\n' target executions coverage crashes result
for bin in "$BUILD"/fuzz/*_fuzz; do
  [ -x "$bin" ] || continue
  name="$(basename "$bin")"
  corpus="$WORK/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  before="$(find "$ARTIFACTS" -name "$name-*" | wc -l)"
  "$bin" -max_total_time="$SECONDS_EACH" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$ARTIFACTS/$name-" "$corpus" >"$WORK/$name.log" 2>&1
  status=$?
  execs="$(awk '/stat::number_of_executed_units/ {print $2}' "$WORK/$name.log")"
  cov="$(grep -o 'cov: [0-9]*' "$WORK/$name.log" | tail -1 | awk '{print $2}')"
  crashes=$(($(find "$ARTIFACTS" -name "$name-*" | wc -l) - before))
  result=ok
  if [ "$status" -ne 0 ] || [ "$crashes" -ne 0 ]; then
    result="FAILED (exit $status)"
    failed=1
    grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$WORK/$name.log" | head -20
    cp "$WORK/$name.log" "$ARTIFACTS/$name.log"
  fi
  printf '%-20s %12s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "$crashes" "$result"
done
exit $failed
