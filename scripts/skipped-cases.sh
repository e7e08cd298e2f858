#!/usr/bin/env bash
# Lists the test cases that skipped, each with why, from the files the test programs and the
# tests of the scripts wrote into the folder (one for each entry that runs them,
# tests/support/skip_report.h, tests/scripts/skip.sh). CTest counts an entry whose cases passed
# or skipped as passed, so this is where a run says what it did not try. Prints nothing when no
# case skipped.
#
#   skipped-cases.sh <folder>
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 <folder of skipped-case files>" >&2; exit 2; }
folder="$1"
[ -d "$folder" ] || exit 0
lines="$(find "$folder" -name '*.txt' -type f -exec cat {} + | sort -u)"
[ -n "$lines" ] || exit 0
count=$(wc -l <<<"$lines")
if [ "$count" -eq 1 ]; then
  echo "1 test case skipped (it did not run, and says why):"
else
  echo "$count test cases skipped (they did not run, and each says why):"
fi
sed 's/^/  /' <<<"$lines"
