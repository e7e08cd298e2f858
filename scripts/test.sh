#!/usr/bin/env bash
# Installs the packages, builds everything and runs every test suite through CTest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
jobs="${VELMORA_JOBS:-$(nproc)}"

"$here/scripts/install-deps.sh"

start=$(date +%s)
"$here/scripts/build.sh"
built=$(date +%s)
echo "build time: $((built - start)) s"

export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
echo "test time: $(( $(date +%s) - built )) s"
exit $status
