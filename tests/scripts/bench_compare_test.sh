#!/usr/bin/env bash
# scripts/bench-compare.sh pins its runs and its busy loops only to cores the script may run on:
# started under `taskset -c` on the upper cores of this process's own set, its default cores
# and every busy loop lie within them. The benchmark programs are stand-ins that write an empty
# result, and a stand-in taskset records the cores it is asked for before it pins.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=skip.sh
. "$here/tests/scripts/skip.sh"
command -v taskset >/dev/null || skip_test "taskset is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

mkdir -p "$work/bin" "$work/this/bench" "$work/ref/bench"
real_taskset="$(command -v taskset)"
cat >"$work/bin/taskset" <<STANDIN
#!/bin/sh
[ "\$1" = -c ] && echo "\$2" >>"$work/pinned"
exec "$real_taskset" "\$@"
STANDIN
for b in this ref; do
  cat >"$work/$b/bench/bench_fake" <<'STANDIN'
#!/bin/sh
for a in "$@"; do
  case "$a" in --benchmark_out=*) echo '{"benchmarks": []}' >"${a#--benchmark_out=}" ;; esac
done
STANDIN
done
chmod +x "$work/bin/taskset" "$work/this/bench/bench_fake" "$work/ref/bench/bench_fake"

# The upper half of the cores this test may run on (the last one alone on two cores).
own="$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/$$/status)"
cores=()
IFS=, read -r -a parts <<<"$own"
for p in "${parts[@]}"; do
  if [[ "$p" == *-* ]]; then for ((k = ${p%-*}; k <= ${p#*-}; ++k)); do cores+=("$k"); done
  else cores+=("$p"); fi
done
upper=("${cores[@]:$(((${#cores[@]} + 1) / 2))}")
[ ${#upper[@]} -gt 0 ] || upper=("${cores[-1]}")
set_list="$(IFS=,; echo "${upper[*]}")"

PATH="$work/bin:$PATH" "$real_taskset" -c "$set_list" \
  bash "$here/scripts/bench-compare.sh" -n 1 -b -t "$work/this" fake "$work/ref" >"$work/out" 2>&1 ||
  { echo "FAILED: the script failed"; sed 's/^/  | /' "$work/out"; failures=$((failures + 1)); }

while read -r asked; do
  IFS=, read -r -a each <<<"$asked"
  for k in "${each[@]}"; do
    [[ " ${upper[*]} " == *" $k "* ]] ||
      { echo "FAILED: pinned to core $k outside the set $set_list"; failures=$((failures + 1)); }
  done
done <"$work/pinned"
expected="${upper[-1]}"
[ ${#upper[@]} -lt 2 ] || expected="${upper[-2]},$expected"
grep -q "cores $expected," "$work/out" ||
  { echo "FAILED: the runs are not on the set's last cores"; sed 's/^/  | /' "$work/out"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "bench-compare: every core in the set"
exit $((failures > 0))
