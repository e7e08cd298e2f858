#!/usr/bin/env bash
# The sanitizer and fuzzing runs of CI, each in a build folder of its own, built with clang:
#
#   sanitizers.sh asan         AddressSanitizer + UndefinedBehaviorSanitizer with the standard
#                              library's assertions: the test command (scripts/test.sh) on a
#                              build of its own (build-asan/), every suite and every fuzz
#                              target's seed corpus; the build's other options come from the
#                              environment as for scripts/build.sh
#   sanitizers.sh tsan         ThreadSanitizer: the suites that start threads, those of
#                              VELMORA_THREADED_SUITES in cmake/velmora.cmake (but the cases
#                              each names as running on one thread), then the cases
#                              of a share's series read on other threads while it changes,
#                              repeated, and a check that the suppressions still report a
#                              misuse of a coalesced notice (build-tsan/)
#   sanitizers.sh fuzz [SECS]  every fuzz target of build-asan/ from its corpus for SECS
#                              seconds (default 15); an input that runs over 5 s is a hang
#
# The suites' programs run in shards, all of a shard's cases in one process (starting a
# sanitized program with Qt once per case would cost most of the time of these runs), twice
# as many at a time as there are jobs: a suite's cases spend about half their time waiting
# (for their servers, child processes and timers), which the other shards fill. A program's
# whole output is printed when it fails.
#
# Any sanitizer report, crash, hang or broken check fails the run; a fuzz finding is printed
# with its reproducer (bytes and the command that replays it). Build folders can be moved
# with VELMORA_ASAN_BUILD_DIR / VELMORA_TSAN_BUILD_DIR, parallelism with VELMORA_JOBS (the
# builds and the fuzzing) and VELMORA_TEST_JOBS (the suites' shards; twice VELMORA_JOBS).
# CMAKE_CXX_COMPILER_LAUNCHER=ccache in the environment speeds up rebuilds; nothing needs it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${VELMORA_JOBS:-$(nproc)}"
test_jobs="${VELMORA_TEST_JOBS:-$((2 * jobs))}"
asan_build="${VELMORA_ASAN_BUILD_DIR:-$here/build-asan}"
tsan_build="${VELMORA_TSAN_BUILD_DIR:-$here/build-tsan}"
# shellcheck source=parallel.sh
. "$here/scripts/parallel.sh"

export QT_QPA_PLATFORM=offscreen
# Qt wants a private runtime folder and warns in every program without one; one made here goes
# with the run.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
# shellcheck source=sanitizer-env.sh
. "$here/scripts/sanitizer-env.sh"

# configure <build folder> <cmake options...>: once, with clang at -O1 (asserts stay on), and
# VELMORA_UNITY_BATCH sources a unity unit when it is set (0: one unit a target).
configure() {
  local dir="$1"
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    [ -z "${VELMORA_UNITY_BATCH:-}" ] || set -- "$@" -DCMAKE_UNITY_BUILD_BATCH_SIZE="$VELMORA_UNITY_BATCH"
    CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -G Ninja \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 \
      -DVELMORA_BUILD_BENCH=OFF "$@" >/dev/null
  fi
}

timed() {
  local what="$1"
  shift
  local start
  start=$(date +%s)
  local status=0
  "$@" || status=$?
  echo "$what: $(( $(date +%s) - start )) s"
  return $status
}

# run_suites <list file> <what>: every program of the list (threaded_suites.txt, written by
# CMake: a program, its number of shards and the filter of its cases left out, if any, a line),
# each shard from its program's folder, as many at a time as there are test jobs, each one's
# status kept in a file of its own (scripts/parallel.sh).
run_suites() {
  local list="$1" what="$2" program shards left_out index name
  parallel_init "$(dirname "$list")/suite-logs" "$test_jobs"
  while read -r program shards left_out; do
    [ -n "$program" ] || continue
    [ -n "$shards" ] || shards=1
    local options=()
    [ -z "$left_out" ] || options=(--gtest_filter="-$left_out")
    for (( index = 0; index < shards; index++ )); do
      name="${program##*/}"
      [ "$shards" -eq 1 ] || name="$name-$((index + 1))-of-$shards"
      parallel_run "$name" run_shard "$what" "$name" "$program" "$shards" "$index" "${options[@]}"
    done
  done <"$list"
  local status=0
  parallel_finish || status=$?
  "$here/scripts/skipped-cases.sh" "$parallel_dir/skipped"
  return $status
}

# run_shard <what> <name> <program> <shards> <index> [options...]: one shard of a suite's
# program, given the options after the index; prints one line, and the program's whole output
# when it fails.
run_shard() {
  local what="$1" name="$2" program="$3" shards="$4" index="$5"
  shift 5
  local log="$parallel_dir/$name.log" start status=0
  start=$(date +%s)
  (
    cd "$(dirname "$program")"
    GTEST_TOTAL_SHARDS="$shards" GTEST_SHARD_INDEX="$index" \
      VELMORA_SKIPPED_DIR="$parallel_dir/skipped" \
      timeout 900 "$program" --gtest_brief=1 "$@"
  ) >"$log" 2>&1 || status=$?
  if [ $status -eq 0 ]; then
    echo "$what $name: ok, $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1 | sed 's/.*PASSED  ] //') in $(( $(date +%s) - start )) s"
    return 0
  fi
  echo "$what $name: FAILED (exit $status) after $(( $(date +%s) - start )) s"
  echo "----- $name output -----"
  cat "$log"
  echo "----- end of $name -----"
  return 1
}

# The test command on a build of its own, configured with the sanitizers and the fuzz targets:
# every suite, the road suite included, and every fuzz target's corpus replayed (CTest).
run_asan() {
  VELMORA_BUILD_DIR="$asan_build" VELMORA_SANITIZE=address VELMORA_FUZZ=ON \
    VELMORA_TEST_JOBS="$test_jobs" "$here/scripts/test.sh"
}

run_tsan() {
  configure "$tsan_build" -DVELMORA_SANITIZE=thread
  timed "tsan build" cmake --build "$tsan_build" -j "$jobs" --target velmora_threaded_suites
  local status=0
  timed "tsan suites" run_suites "$tsan_build/threaded_suites.txt" tsan || status=$?
  # Its rules hide no more than what they were written for.
  timed "tsan rules" bash "$here/tests/scripts/tsan_rules_test.sh" \
    "$tsan_build/tests/tsan_rules_probe" || status=$?
  # The cases where a view is read on one thread while the share changes on another. The
  # merges from several threads (five rounds of their own over a long series) and the readers'
  # sharing on one thread are left to the suites' run: they took four fifths of each round.
  timed "tsan share series repeated" run_repeated tsan "$tsan_build/tests/equity/test_equity" \
    'SeriesRebuild.*:-SeriesRebuild.MergesFromSeveralThreads*:SeriesRebuild.ReadersShareOneSeries*' \
    40 || status=$?
  return $status
}

# run_repeated <what> <program> <filter> <times>: the cases of the filter run <times> times
# over, in as many processes at a time as there are test jobs. A reading on one thread that is
# not ordered before a write on another is reported only in the runs where the two meet (a few
# runs in ten for a share's readers and its capture), so one run of them proves little.
run_repeated() {
  local what="$1" program="$2" filter="$3" times="$4" index name
  local processes=$(( test_jobs < times ? test_jobs : times ))
  parallel_init "$(dirname "$program")/repeat-logs" "$processes"
  for (( index = 0; index < processes; index++ )); do
    name="${program##*/}-repeat-$((index + 1))-of-$processes"
    parallel_run "$name" run_shard "$what" "$name" "$program" 1 0 \
      --gtest_filter="$filter" --gtest_repeat=$(( (times + processes - 1) / processes ))
  done
  local status=0
  parallel_finish || status=$?
  "$here/scripts/skipped-cases.sh" "$parallel_dir/skipped"
  return $status
}

# fuzz_one <program> <seconds> <work folder>: fuzzes from a fresh folder and the seed corpus;
# prints one summary line, and on a finding the log and the reproducer.
fuzz_one() {
  local program="$1" seconds="$2" work="$3"
  local name="${program##*/fuzz_}"
  local corpus="$here/tests/fuzz/corpus/$name"
  local log="$work/$name.log"
  rm -rf "${work:?}/$name" "$work/$name-"*
  mkdir -p "$work/$name"
  local status=0
  "$program" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" "$corpus" >"$log" 2>&1 || status=$?
  local last
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  if [ $status -eq 0 ]; then
    echo "fuzz $name: ok, $last"
    return 0
  fi
  echo "fuzz $name: FAILED (exit $status), $last"
  echo "----- fuzz $name log (last 80 lines) -----"
  tail -n 80 "$log"
  local artifact
  for artifact in "$work/$name-"*; do
    [ -f "$artifact" ] || continue
    echo "----- reproducer $artifact ($(wc -c <"$artifact") bytes) -----"
    od -A d -t x1z -v "$artifact" | head -n 64
    echo "base64: $(base64 -w 0 "$artifact")"
    echo "replay: $program $artifact"
  done
  echo "----- end of fuzz $name -----"
  return 1
}

run_fuzz() {
  local seconds="${1:-15}"
  local work="$asan_build/fuzz-work"
  mkdir -p "$work"
  local programs=("$asan_build"/tests/fuzz/fuzz_*)
  if [ ! -x "${programs[0]}" ]; then
    echo "fuzz: no fuzz targets in $asan_build; run 'sanitizers.sh asan' first" >&2
    return 1
  fi
  # As many targets at a time as there are jobs; each reports when it ends.
  local start status=0 program
  start=$(date +%s)
  parallel_init "$work/summaries" "$jobs"
  for program in "${programs[@]}"; do
    parallel_run "${program##*/}" fuzz_one "$program" "$seconds" "$work"
  done
  parallel_finish || status=1
  echo "fuzz: $(( $(date +%s) - start )) s"
  return $status
}

case "${1:-}" in
  asan)
    "$here/scripts/install-deps.sh"
    run_asan
    ;;
  tsan)
    "$here/scripts/install-deps.sh"
    run_tsan
    ;;
  fuzz)
    "$here/scripts/install-deps.sh"
    run_fuzz "${2:-15}"
    ;;
  *)
    echo "usage: $0 asan | tsan | fuzz [seconds]" >&2
    exit 2
    ;;
esac
