#!/usr/bin/env bash
# scripts/bench-smoke.sh over a benchmark program made for it (bench_smoke_probe.cpp): it
# passes a run whose benchmarks all pass at their smallest size, and fails, saying why, a run
# where a benchmark stops on its own check (the program still exits 0), where the program
# crashes, and where it runs fewer benchmarks than it lists.
#
#   bench_smoke_test.sh <bench_smoke_probe program>
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 <bench_smoke_probe program>" >&2; exit 2; }
probe="$1"
failures=0

# check <mode> <expected status> <what the last line says>
check() {
  local mode="$1" expected="$2" says="$3" status=0 out
  out="$(VELMORA_BENCH_PROBE="$mode" bash "$here/scripts/bench-smoke.sh" "$probe" 2>&1)" || status=$?
  if [ "$status" -ne "$expected" ] || ! tail -n 1 <<<"$out" | grep -q -- "$says"; then
    echo "FAILED: mode '${mode:-pass}' gave status $status, expected $expected and \"$says\""
    sed 's/^/  | /' <<<"$out"
    failures=$((failures + 1))
  fi
}

check "" 0 "ok, 2 benchmarks of 3"
check error 1 "FAILED, a benchmark stopped with an error"
check crash 1 "FAILED, killed by SIGABRT"
check fewer 1 "FAILED, 1 of the 2 benchmarks selected did not run"

[ "$failures" -eq 0 ] && echo "bench-smoke: passes, and fails each of its failures"
exit $((failures > 0))
