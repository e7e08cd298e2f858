#!/usr/bin/env bash
# One short run of a Google Benchmark program, as a test: every benchmark of the program at its
# smallest size, one iteration (a benchmark that sets its own iterations or minimum time keeps
# them). It fails where the program fails or crashes, where a benchmark it selected did not
# run, and where a benchmark stopped on its own check: state.SkipWithError prints
# "ERROR OCCURRED" and the program still exits 0.
#
#   bench-smoke.sh <program> [options for the program...]
#
# The smallest size: of the instances of one benchmark (its name with the numeric arguments
# left out, "plain_route" of plain_route/100 and plain_route/1000, "BM_Scan/MULTI_DATE_boost"
# of BM_Scan/MULTI_DATE_boost/16), the one whose numeric arguments come first, compared one by
# one (plain_route/100; DecodeAndReferences/page:0/bytes:65536 of page:0..2, bytes:65536..).
#
# The run is a quick one (VELMORA_BENCH_QUICK=1): a benchmark whose full size would take long
# generates and reads less there (bench/bench_size.h). The program runs with a temporary folder
# of its own (TMPDIR), removed afterwards: what its benchmarks write there goes with the run,
# and runs side by side do not share it. Windows are made on Qt's offscreen platform unless
# QT_QPA_PLATFORM says otherwise.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 <benchmark program> [options...]" >&2; exit 2; }
program="$1"
shift
name="${program##*/}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp"
export TMPDIR="$work/tmp" VELMORA_BENCH_QUICK=1
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# failed <reason>: the reason after what the program printed, and the test's failure.
failed() {
  echo "$name: FAILED, $1"
  exit 1
}

# The program's status in words: "exit 3", "killed by SIGSEGV".
status_text() {
  if [ "$1" -gt 128 ] && [ "$1" -le 192 ]; then
    echo "killed by SIG$(kill -l "$(($1 - 128))" 2>/dev/null || echo "$(($1 - 128))")"
  else
    echo "exit $1"
  fi
}

status=0
"$program" --benchmark_list_tests=true "$@" >"$work/list" 2>"$work/list.err" || status=$?
if [ "$status" -ne 0 ]; then
  cat "$work/list" "$work/list.err"
  failed "it could not list its benchmarks ($(status_text "$status"))"
fi

# select_smallest: reads the benchmark names, one a line, and writes the smallest instance of
# each benchmark, in the order of its first instance.
select_smallest() {
  awk '
    function numeric(part) { return part ~ /^-?[0-9]+(\.[0-9]+)?$/ || part ~ /^[A-Za-z_][A-Za-z0-9_]*:-?[0-9]+(\.[0-9]+)?$/ }
    function value(part) { sub(/^[^:]*:/, "", part); return part + 0 }
    # 1 when the numbers a (count na) come before the numbers b (count nb).
    function before(a, na, b, nb,   i) {
      for (i = 1; i <= na && i <= nb; i++) {
        if (a[i] < b[i]) return 1
        if (a[i] > b[i]) return 0
      }
      return na < nb
    }
    /^[[:space:]]*$/ { next }
    {
      count = split($0, parts, "/")
      key = ""; n = 0
      delete numbers
      for (i = 1; i <= count; i++) {
        if (i > 1 && numeric(parts[i])) numbers[++n] = value(parts[i])
        else key = key "/" parts[i]
      }
      if (!(key in best)) {
        order[++keys] = key
      } else {
        split(best_numbers[key], previous, " ")
        if (!before(numbers, n, previous, best_count[key])) next
      }
      best[key] = $0
      line = ""
      for (i = 1; i <= n; i++) line = line (i > 1 ? " " : "") numbers[i]
      best_numbers[key] = line
      best_count[key] = n
    }
    END { for (i = 1; i <= keys; i++) print best[order[i]] }
  '
}

select_smallest <"$work/list" >"$work/selected"
selected=$(wc -l <"$work/selected")
if [ "$selected" -eq 0 ]; then
  cat "$work/list" "$work/list.err"
  failed "it lists no benchmark"
fi
# One pattern for the names, each whole, its regular-expression characters escaped.
filter="^($(sed -e 's/[][\\.^$*+?(){}|]/\\&/g' "$work/selected" | paste -sd '|'))\$"

start=$(date +%s)
status=0
"$program" --benchmark_filter="$filter" --benchmark_min_time=0 --benchmark_repetitions=1 \
  --benchmark_out="$work/result.json" --benchmark_out_format=json "$@" >"$work/out" 2>&1 ||
  status=$?
seconds=$(($(date +%s) - start))
cat "$work/out"

[ "$status" -eq 0 ] || failed "$(status_text "$status") after $seconds s"
if grep -q 'ERROR OCCURRED' "$work/out" || grep -q '"error_occurred": true' "$work/result.json" 2>/dev/null; then
  failed "a benchmark stopped with an error (ERROR OCCURRED above)"
fi
# Every benchmark selected has its result, whatever else the program printed.
missing=$(while IFS= read -r benchmark; do
  grep -qF "\"run_name\": \"$benchmark\"," "$work/result.json" 2>/dev/null || echo "  $benchmark"
done <"$work/selected")
if [ -n "$missing" ]; then
  echo "not run:"
  echo "$missing"
  failed "$(echo "$missing" | wc -l) of the $selected benchmarks selected did not run"
fi
echo "$name: ok, $selected benchmarks of $(wc -l <"$work/list") in $seconds s"
