#!/usr/bin/env bash
# Usage: scripts/leftover-processes.sh <mark>
# Fails when a process of the test run marked <mark> still runs: every process the tests
# start inherits VELMORA_TEST_RUN=<mark> from the run, so the processes of other runs on the
# machine (other marks, or none) are never counted. Processes that are ending right now get
# a few seconds; the rest are named and ended. Run it outside the marked environment.
set -uo pipefail
[ $# -eq 1 ] && [ -n "$1" ] || { echo "usage: $0 <mark>" >&2; exit 2; }
entry="VELMORA_TEST_RUN=$1"
unset VELMORA_TEST_RUN

marked() {
  local file pid state
  # One NUL-separated entry per line: the whole entry must match.
  grep -lzxF -- "$entry" /proc/[0-9]*/environ 2>/dev/null | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    state=$(sed -E 's/.*\) (.).*/\1/' "/proc/$pid/stat" 2>/dev/null) || continue
    [ -n "$state" ] && [ "$state" != Z ] && echo "$pid"
  done
}

left=$(marked)
give_up=$((SECONDS + 5))
while [ -n "$left" ] && [ "$SECONDS" -lt "$give_up" ]; do
  sleep 0.2
  left=$(marked)
done
[ -z "$left" ] && exit 0

echo "LEFTOVER PROCESSES: the tests left these running (now ended):" >&2
for pid in $left; do
  echo "  $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)" >&2
done
for pid in $left; do
  kill -KILL "$pid" 2>/dev/null
done
exit 1
