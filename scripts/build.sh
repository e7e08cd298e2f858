#!/usr/bin/env bash
# Configures and builds VelmoraFree into build/ (or $VELMORA_BUILD_DIR). At the first configure,
# VELMORA_BUILD_BENCH=OFF leaves the benchmark programs out and VELMORA_DEBUG_INFO=lines keeps
# only the line tables of the debug information (stacks of a crash still name file and line;
# the build is shorter, a debugger sees no local variables), and VELMORA_UNITY_BATCH sets the
# sources of a unity unit (default 8).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VELMORA_BUILD_DIR:-$here/build}"
jobs="${VELMORA_JOBS:-$(nproc)}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_BUILD_BENCH="${VELMORA_BUILD_BENCH:-ON}")
  # Clang, which scripts/install-deps.sh installs for the sanitizer builds too, builds the
  # project in about half the time GCC takes; CXX in the environment chooses another compiler.
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER=clang++)
  fi
  # VELMORA_UNITY_BATCH: how many sources make a unity unit (0: one unit a target; CI's
  # builds, where a clash of two files' own names then fails the build).
  if [ -n "${VELMORA_UNITY_BATCH:-}" ]; then
    options+=(-DCMAKE_UNITY_BUILD_BATCH_SIZE="$VELMORA_UNITY_BATCH")
  fi
  if [ "${VELMORA_DEBUG_INFO:-}" = lines ]; then
    options+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  fi
  cmake -S "$here" -B "$build" -G Ninja "${options[@]}"
fi
cmake --build "$build" -j "$jobs" "$@"
