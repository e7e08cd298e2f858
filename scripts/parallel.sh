# Runs commands in the background, a bounded number at a time, and collects each one's exit
# status from a file of its own. Sourced by the CI scripts.
#
#   parallel_init <folder> <limit>    a fresh folder for the outputs and statuses
#   parallel_run <name> <command...>  starts the command once fewer than <limit> run; its
#                                     output goes to <folder>/<name>.out, its exit status to
#                                     <folder>/<name>.status
#   parallel_finish                   waits for every command, prints each output in the
#                                     order they were started; fails if any command failed
#                                     or left no status
#
# Nothing here keeps a process id to ask `wait` for a status later: bash forgets the status of
# a finished child as soon as a new child gets the same id, which happens within minutes on a
# busy machine, and `wait` on the id then fails, or reports the newcomer's status instead.
# The throttle polls with builtins only (no command substitution, no sleep program), so that
# the loop itself does not use up process ids.

parallel_init() {
  parallel_dir="$1"
  parallel_limit="$2"
  parallel_names=()
  rm -rf "$parallel_dir"
  mkdir -p "$parallel_dir"
  mkfifo "$parallel_dir/.tick"
  # Opened for reading and writing, so that neither blocks; nothing is ever written to it, and a
  # read on it with a time-out is a sleep that starts no process.
  exec {parallel_tick}<>"$parallel_dir/.tick"
}

parallel_running() {
  local running=()
  jobs -rp >"$parallel_dir/.running"
  mapfile -t running <"$parallel_dir/.running"
  parallel_count=${#running[@]}
}

parallel_run() {
  local name="$1"
  shift
  while parallel_running && [ "$parallel_count" -ge "$parallel_limit" ]; do
    read -r -t 0.2 -u "$parallel_tick" _ || true
  done
  (
    status=0
    "$@" >"$parallel_dir/$name.out" 2>&1 || status=$?
    echo "$status" >"$parallel_dir/$name.status"
  ) &
  # For the tests of this file only; the statuses never depend on it.
  # shellcheck disable=SC2034
  parallel_last_pid=$!
  parallel_names+=("$name")
}

parallel_finish() {
  wait
  exec {parallel_tick}>&-
  local status=0 name code
  for name in "${parallel_names[@]}"; do
    cat "$parallel_dir/$name.out" 2>/dev/null
    code=""
    if [ -f "$parallel_dir/$name.status" ]; then
      read -r code <"$parallel_dir/$name.status" || true
    fi
    if [ -z "$code" ]; then
      echo "$name: FAILED, it ended without leaving its status"
      status=1
    elif [ "$code" != 0 ]; then
      status=1
    fi
  done
  return $status
}
