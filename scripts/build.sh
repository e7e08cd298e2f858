#!/usr/bin/env bash
# Configures and builds VelmoraFree into build/ (or $VELMORA_BUILD_DIR). At the first configure:
#
#   VELMORA_BUILD_BENCH=OFF     leaves the benchmark programs out
#   VELMORA_DEBUG_INFO=lines    keeps only the line tables of the debug information (stacks of
#                               a crash still name file and line; the build is shorter, a
#                               debugger sees no local variables)
#   VELMORA_UNITY_BATCH=N       sources of a unity unit (default 8; 0: one unit a target, where
#                               a clash of two files' own names fails the build)
#   VELMORA_SANITIZE=address    AddressSanitizer and UndefinedBehaviorSanitizer (or thread:
#                               ThreadSanitizer), with Clang at -O1, assertions on
#   VELMORA_FUZZ=ON             the libFuzzer targets too (Clang; with address)
#   VELMORA_WARNINGS=error      every compiler warning an error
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
  if [ -n "${VELMORA_UNITY_BATCH:-}" ]; then
    options+=(-DCMAKE_UNITY_BUILD_BATCH_SIZE="$VELMORA_UNITY_BATCH")
  fi
  if [ -n "${VELMORA_SANITIZE:-}" ]; then
    # Optimised a little, for the suites' sake, with assertions on; the sanitizers add line
    # tables (cmake/sanitizers.cmake).
    options+=(-DVELMORA_SANITIZE="$VELMORA_SANITIZE" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1)
  elif [ "${VELMORA_DEBUG_INFO:-}" = lines ]; then
    options+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  fi
  if [ "${VELMORA_FUZZ:-OFF}" = ON ]; then
    options+=(-DVELMORA_FUZZ=ON)
  fi
  if [ "${VELMORA_WARNINGS:-}" = error ]; then
    options+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  fi
  cmake -S "$here" -B "$build" -G Ninja "${options[@]}"
fi
cmake --build "$build" -j "$jobs" "$@"
