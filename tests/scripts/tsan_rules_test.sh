#!/usr/bin/env bash
# The thread sanitizer's rules (scripts/sanitizers/tsan.supp) let pass what they were written
# for and no more: with the options of the sanitizer runs, a coalesced notice's call posted by a
# worker and run by the window thread is not reported, while a notice destroyed as a worker has
# just notified it is, and so is a race in what the notice's call does on the window thread
# (tsan_rules_probe.cpp, built under the thread sanitizer).
#
#   tsan_rules_test.sh <tsan_rules_probe program>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 <tsan_rules_probe program>" >&2; exit 2; }
probe="$1"
# shellcheck source=../../scripts/sanitizer-env.sh
. "$here/scripts/sanitizer-env.sh"
export QT_QPA_PLATFORM=offscreen
failures=0

fail() {
  echo "FAILED: $1"
  sed 's/^/  | /' <<<"$2"
  failures=$((failures + 1))
}

status=0
out="$("$probe" posted 2>&1)" || status=$?
if [ "$status" -ne 0 ] || grep -q 'WARNING: ThreadSanitizer' <<<"$out"; then
  fail "a call posted by a worker is reported (exit $status)" "$out"
fi

# reported <mode> <what>: the probe's misuse is reported, naming the probe's own code.
reported() {
  local status=0 out
  out="$("$probe" "$1" 2>&1)" || status=$?
  if [ "$status" -eq 0 ] || ! grep -q 'WARNING: ThreadSanitizer' <<<"$out" ||
     ! grep -q 'tsan_rules_probe.cpp' <<<"$out"; then
    fail "$2 is not reported (exit $status)" "$out"
  fi
}
reported destroyed "a notice destroyed while a worker notifies"
reported called "a race in the notice's call on the window thread"

[ "$failures" -eq 0 ] && echo "thread sanitizer rules: the posted call passes, the misuses are reported"
exit $((failures > 0))
