#!/usr/bin/env bash
# The CI scripts' background runner (scripts/parallel.sh) keeps each command's status where no
# reuse of a process id can lose or change it. Inside a new PID namespace the next process id
# can be chosen (ns_last_pid), so a finished shard's id is handed to a new child on purpose: a
# passing run must still pass and a failing run must still fail.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=skip.sh
. "$here/tests/scripts/skip.sh"

if [ "${1:-}" != inside ]; then
  # --fork makes this script's second run the first process of the namespace, and ends the
  # whole namespace with it.
  if ! unshare --user --map-root-user --pid --fork --mount-proc true 2>/dev/null; then
    skip_test "no new PID namespace can be made here (unshare)"
  fi
  exec unshare --user --map-root-user --pid --fork --mount-proc bash "$0" inside
fi

# shellcheck source=../../scripts/parallel.sh
. "$here/scripts/parallel.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

check() {
  local what="$1" expected="$2" actual="$3"
  if [ "$expected" = "$actual" ]; then
    echo "ok: $what"
  else
    echo "FAILED: $what: expected $expected, got $actual"
    failures=$((failures + 1))
  fi
}

# idle: returns once no background job of this shell runs; the bound is the one of the
# tests' waits on a process they started (tests/support/process_wait.h), on the clock, as a
# loaded machine makes a count of turns take any time.
idle() {
  local give_up=$((SECONDS + 180))
  while [ "$SECONDS" -le "$give_up" ]; do
    parallel_running
    [ "$parallel_count" -eq 0 ] && return 0
    read -r -t 0.01 -u "$parallel_tick" _ || true
  done
  echo "FAILED: background jobs still running after 180 s"
  exit 1
}

# reuse <pid> <command>: starts the command as a new child of this shell with that process id,
# which makes bash forget the status of the finished child that had it.
reuse() {
  local pid="$1"
  shift
  echo $((pid - 1)) >/proc/sys/kernel/ns_last_pid
  "$@" &
  check "the new child got process id $pid again" "$pid" "$!"
}

# scenario <name> <first command> <second command> <command that takes the first's id>
#          <command that takes the second's id>: prints the runner's result, 0 or 1.
scenario() {
  local name="$1" first="$2" second="$3" reuse_first="$4" reuse_second="$5"
  parallel_init "$work/$name" 1
  parallel_run first "$first"
  local first_pid=$parallel_last_pid
  parallel_run second "$second"
  local second_pid=$parallel_last_pid
  idle
  reuse "$first_pid" "$reuse_first"
  reuse "$second_pid" "$reuse_second"
  local result=0
  parallel_finish >"$work/$name.log" || result=1
  scenario_result=$result
}

scenario passing true true false false
check "two passing commands pass though their ids went to failing children" 0 "$scenario_result"

scenario failing true false true true
check "a failing command fails though its id went to a passing child" 1 "$scenario_result"

scenario order false true true true
check "a failing first command fails though its id went to a passing child" 1 "$scenario_result"

# A command that ends without writing its status (killed with the subshell) fails the run.
parallel_init "$work/killed" 2
parallel_run killed bash -c 'kill -KILL $PPID'
result=0
parallel_finish >"$work/killed.log" || result=1
check "a command killed before it left a status fails the run" 1 "$result"
grep -q "killed: FAILED, it ended without leaving its status" "$work/killed.log"
check "the run names the command that left no status" 0 "$?"

# At most <limit> commands run at once, and all of them do run.
parallel_init "$work/limit" 2
for i in 1 2 3 4 5; do
  parallel_run "n$i" bash -c "ls '$work/limit'/*.busy 2>/dev/null | wc -l >'$work/limit/seen$i'; : >'$work/limit/n$i.busy'; read -r -t 0.1 _ <>'$work/limit/.tick' || true; rm '$work/limit/n$i.busy'"
done
result=0
parallel_finish >/dev/null || result=1
check "five commands under a limit of two pass" 0 "$result"
most=$(cat "$work/limit"/seen* | sort -n | tail -n 1)
check "no command saw more than one other running" 1 "$(( most <= 1 ))"

[ "$failures" -eq 0 ]
