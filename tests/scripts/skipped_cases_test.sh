#!/usr/bin/env bash
# A suite program (skip_report_probe.cpp, with the suites' entry) writes each case it skipped,
# with why, where VELMORA_SKIPPED_FILE says, and scripts/skipped-cases.sh lists them after the
# run; a run again that skips nothing leaves nothing to list.
#
#   skipped_cases_test.sh <skip_report_probe program>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 <skip_report_probe program>" >&2; exit 2; }
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $1"
  sed 's/^/  | /' <<<"$2"
  failures=$((failures + 1))
}

status=0
out="$(VELMORA_SKIPPED_FILE="$work/skipped/probe.shard-1-of-1.txt" "$probe" 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "the probe ended with $status" "$out"
listed="$(bash "$here/scripts/skipped-cases.sh" "$work/skipped")"
expected="1 test case skipped (it did not run, and says why):
  SkipProbe.CannotRunHere: no tmpfs could be mounted / the namespace is not ours"
[ "$listed" = "$expected" ] || fail "the skipped case is not listed with why" "$listed"

out="$(VELMORA_SKIPPED_FILE="$work/skipped/probe.shard-1-of-1.txt" "$probe" \
  --gtest_filter=SkipProbe.Runs 2>&1)" || fail "the passing case failed" "$out"
listed="$(bash "$here/scripts/skipped-cases.sh" "$work/skipped")"
[ -z "$listed" ] || fail "a run that skipped nothing still lists" "$listed"

[ "$failures" -eq 0 ] && echo "skipped cases: listed with why, and none after a run without"
exit $((failures > 0))
