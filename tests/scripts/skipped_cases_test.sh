#!/usr/bin/env bash
# A suite program (skip_report_probe.cpp, with the suites' entry) lists each case it skipped,
# with why, in the folder of skipped-case lists, whatever entry runs it (a shard, an entry of its
# own with a filter) and without being told a file; scripts/skipped-cases.sh lists them after
# the run, each once; the same entry run again without a skip leaves nothing to list. A test of
# the scripts that skips (skip.sh) is listed too.
#
#   skipped_cases_test.sh <skip_report_probe program>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 <skip_report_probe program>" >&2; exit 2; }
probe="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
skipped="$work/skipped"
expected="1 test case skipped (it did not run, and says why):
  SkipProbe.CannotRunHere: no tmpfs could be mounted / the namespace is not ours"

fail() {
  echo "FAILED: $1"
  sed 's/^/  | /' <<<"$2"
  failures=$((failures + 1))
}

# probe <what> [options...]: the probe run with the folder of lists, as an entry runs it.
probe() {
  local what="$1" out status=0
  shift
  out="$(VELMORA_SKIPPED_DIR="$skipped" "$@" 2>&1)" || status=$?
  [ "$status" -eq 0 ] || fail "$what: the probe ended with $status" "$out"
}

listed() { bash "$here/scripts/skipped-cases.sh" "$skipped"; }

# An entry of its own, with a filter, as the road's cases and the screen-size entries are run.
probe "an entry with a filter" "$probe" --gtest_filter='SkipProbe.*'
[ "$(listed)" = "$expected" ] || fail "a filtered entry's skipped case is not listed with why" "$(listed)"

# Two shards beside it: each its own list, the case listed once.
for index in 0 1; do
  probe "shard $index" env GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$index "$probe"
done
[ "$(listed)" = "$expected" ] || fail "the shards' skipped case is not listed once" "$(listed)"
[ "$(find "$skipped" -name '*.txt' | wc -l)" -eq 2 ] ||
  fail "the filtered entry and the skipping shard do not keep a list each" "$(ls "$skipped")"

# The same entries run again where the case can run: nothing is left to list.
for index in 0 1; do
  probe "shard $index again" env SKIP_PROBE_CAN_RUN=1 GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=$index "$probe"
done
probe "the filtered entry again" env SKIP_PROBE_CAN_RUN=1 "$probe" --gtest_filter='SkipProbe.*'
[ -z "$(listed)" ] || fail "runs again that skipped nothing still list" "$(listed)"

# The program run again by one of its cases lists nothing of its own: the case that ran it
# reads its output and reports for it.
probe "a case that runs the program again" env SKIP_PROBE_RUN_AGAIN=1 "$probe" \
  --gtest_filter=SkipProbe.RunsItselfAgain
[ -z "$(listed)" ] || fail "the program run again by a case lists its skip" "$(listed)"

# A test of the scripts that cannot run here.
status=0
out="$(VELMORA_TEST_NAME=scripts.probe VELMORA_SKIPPED_DIR="$skipped" bash -c \
  ". '$here/tests/scripts/skip.sh'; skip_test 'no xvfb-run here'; echo not reached" 2>&1)" || status=$?
[ "$status" -eq 77 ] || fail "a skipping script ended with $status, not 77" "$out"
[ "$(listed)" = "1 test case skipped (it did not run, and says why):
  scripts.probe: no xvfb-run here" ] || fail "a skipping script is not listed with why" "$(listed)"
VELMORA_TEST_NAME=scripts.probe VELMORA_SKIPPED_DIR="$skipped" bash -c ". '$here/tests/scripts/skip.sh'"
[ -z "$(listed)" ] || fail "the script run again still lists its skip" "$(listed)"

[ "$failures" -eq 0 ] && echo "skipped cases: listed with why whatever runs them, and none after runs without"
exit $((failures > 0))
