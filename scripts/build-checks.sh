#!/usr/bin/env bash
# The build's own checks, for errors and warnings only (every compile is syntax only: nothing is
# written or linked), each in a build folder of its own under build-checks/:
#
#   alone   every source file (src, tests, bench, the fuzz targets) compiled on its own, with
#           precompiled standard headers only (and GoogleTest's for the suites, whose every
#           unit has it in front in the build too), never Qt's or the project's: a header of the
#           project or of Qt that a file uses without including it shows here, where the unity
#           build's batches and the build's precompiled headers (all of QtWidgets in the window
#           folders) supply it
#   whole   every target compiled as one unit, all its sources in one unity batch: a name that
#           a source keeps to itself and that clashes with one of another source of the same
#           target shows here, in whatever batches the unity build puts the two
#   gcc     the same units as whole but the fuzz targets', compiled by GCC (the builds and the
#           other checks use Clang), with precompiled standard headers only: what GCC refuses
#           or warns of that Clang accepts, in the file or in the batch (a class a header only
#           declares, a dangling else, a comment ending in a backslash). A benchmark program is
#           one source, so this compiles it on its own as alone does, and alone leaves the
#           benchmarks out where gcc runs too
#
# CI runs alone and gcc (.ci/run): its builds compile every target as one unit with Clang, which
# is the whole check. Clang reads a source's headers in about half the time GCC takes, and gcc
# reads them once a target, so the two take less than one pass of GCC over every source on its
# own would.
#
# Any error or warning fails the run. As many compiles at a time as VELMORA_JOBS or the
# machine's cores; the folder can be moved with VELMORA_CHECKS_DIR. A syntax-only compile sees
# what the compiler's front end sees (errors, and warnings such as -Wdangling-else, -Wcomment
# or -Wunused-*), not the warnings of its optimiser (GCC's -Wmaybe-uninitialized and the like).
#
#   build-checks.sh [alone|whole|gcc]...   (default: all three)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${VELMORA_JOBS:-$(nproc)}"
checks_dir="${VELMORA_CHECKS_DIR:-$here/build-checks}"

# check <name> <C compiler> <C++ compiler> <cmake options...>: configures once, then compiles
# every object of every target.
check() {
  local name="$1" cc="$2" cxx="$3"
  shift 3
  local build="$checks_dir/$name" log="$checks_dir/$name.log" status=0 start
  start=$(date +%s)
  mkdir -p "$checks_dir"
  if [ ! -f "$build/CMakeCache.txt" ]; then
    # Debug for the assertions' code, without -g: GCC builds the debug information of a
    # syntax-only compile that writes none, a tenth of its time.
    CC="$cc" CXX="$cxx" cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_CXX_FLAGS_DEBUG= -DVELMORA_SYNTAX_ONLY=ON -DVELMORA_FUZZ=ON \
      -DVELMORA_BUILD_BENCH=ON "$@" >"$log" 2>&1 || { cat "$log"; return 1; }
  fi
  # The compiles write no object, so each runs again every time: the check sees every file.
  local units
  units=$(ninja -C "$build" -t targets all | grep -c '\.o: CXX_COMPILER' || true)
  ninja -C "$build" -k 0 -j "$jobs" >"$log" 2>&1 || status=$?
  local warnings
  warnings=$(grep -c 'warning: ' "$log" || true)
  if [ $status -ne 0 ] || [ "$warnings" -ne 0 ]; then
    grep -E -A12 'error: |warning: ' "$log" | grep -v '^\[[0-9]*/[0-9]*\] ' || cat "$log"
    echo "build check $name: FAILED ($units units, $warnings warnings, exit $status) in $(( $(date +%s) - start )) s"
    return 1
  fi
  echo "build check $name: ok, $units units in $(( $(date +%s) - start )) s"
}

"$here/scripts/install-deps.sh"

status=0
[ $# -gt 0 ] || set -- alone whole gcc
# A benchmark program is one source without precompiled headers, which gcc compiles on its own
# just as alone does: where gcc runs too, alone leaves the benchmarks to it.
alone_bench=ON
for what in "$@"; do
  [ "$what" != gcc ] || alone_bench=OFF
done
for what in "$@"; do
  case "$what" in
    alone) check alone clang clang++ -DVELMORA_UNITY_BUILD=OFF -DVELMORA_PCH_STANDARD_ONLY=ON \
      -DVELMORA_BUILD_BENCH="$alone_bench" || status=1 ;;
    # 0: no limit to a batch, one unit a target. The precompiled headers stay: they only put
    # headers in front of the unit, which hides no clash between its sources.
    whole) check whole clang clang++ -DVELMORA_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 || status=1 ;;
    # The fuzz targets are left out: they need libFuzzer's headers, which only Clang has. The
    # standard headers only are precompiled: GCC takes longer to write the window folders'
    # (all of QtWidgets, some 360 MB) and to load it into each unit than to read what each
    # unit includes, while the standard headers and GoogleTest's load faster than they read.
    gcc) check gcc gcc g++ -DVELMORA_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=0 \
      -DVELMORA_FUZZ=OFF -DVELMORA_PCH_STANDARD_ONLY=ON || status=1 ;;
    *) echo "build-checks.sh: unknown check $what (alone, whole, gcc)" >&2; exit 2 ;;
  esac
done
exit $status
