#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test suite through CTest. The build's
# options come from the environment at its first configure (scripts/build.sh): CI builds it
# with the address and undefined-behaviour sanitizers (.ci/run), and the suites then run with
# the sanitizers' options (scripts/sanitizer-env.sh).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
jobs="${VELMORA_JOBS:-$(nproc)}"
# The suites' shards wait about half their time (for their servers, child processes and
# timers), so twice as many run at a time as there are build jobs.
test_jobs="${VELMORA_TEST_JOBS:-$((2 * jobs))}"

"$here/scripts/install-deps.sh"

start=$(date +%s)
"$here/scripts/build.sh"
built=$(date +%s)
echo "build time: $((built - start)) s"

export QT_QPA_PLATFORM=offscreen
if grep -q '^VELMORA_SANITIZE:STRING=.' "$build/CMakeCache.txt"; then
  # shellcheck source=sanitizer-env.sh
  . "$here/scripts/sanitizer-env.sh"
fi
status=0
# Every process the tests start carries this run's mark; whatever still runs after them
# fails the run (and is ended).
mark="$(date +%s%N)-$$"
# The cases that skip (each shard writes its own, tests/support/skip_report.h) are listed
# after CTest's summary, which counts their shards as passed.
rm -rf "$build/Testing/skipped"
VELMORA_TEST_RUN="$mark" ctest --test-dir "$build" --output-on-failure -j "$test_jobs" || status=$?
"$here/scripts/skipped-cases.sh" "$build/Testing/skipped"
"$here/scripts/leftover-processes.sh" "$mark" || status=1
echo "test time: $(( $(date +%s) - built )) s"
exit $status
