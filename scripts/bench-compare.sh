#!/usr/bin/env bash
# Runs one benchmark program of this build and of one or more other builds (an earlier commit's
# worktree built with its benchmarks) alternately on the same pinned cores, and prints, for each
# benchmark the filter selects, the median of every build side by side with its ratio to this
# build's median.
#
#   scripts/bench-compare.sh [options] <program> <reference build dir>...
#
#   <program>            the benchmark's name: years_of_use runs <build>/bench/bench_years_of_use
#   <reference build>    a build folder holding bench/bench_<program> (several may be given)
#   -f, --filter RE      the benchmarks to run (--benchmark_filter), default all
#   -m, --metric NAME    what is compared: real_time, cpu_time (the benchmark thread's processor
#                        time) or one of the benchmark's counters (path_ms, later_cpu_ms, ...);
#                        may be given several times; default real_time and cpu_time
#   -n, --rounds N       rounds (each runs every build once, the order turning each round);
#                        default 5
#   -c, --cores LIST     the cores every run is pinned to (taskset -c), default the last two of
#                        the cores this script may run on (its affinity: under
#                        `taskset -c 4-7` those are 6,7); LIST must lie within them
#   -b, --busy           every core it may run on outside LIST runs a busy loop while the
#                        rounds run
#   -B, --busy-all       every core it may run on, LIST included, runs a busy loop while the
#                        rounds run
#   -t, --this DIR       this build's folder, default $VELMORA_BUILD_DIR or <source>/build, the
#                        run and test commands' build (configured with VELMORA_BUILD_BENCH=ON)
#   -x, --arg ARG        an argument passed on to every run (may be given several times)
#
# The busy loops are bounded: each ends when this script ends (a trap on every way out), stops
# by itself as soon as the script's process is gone (even after a kill -9), and is killed by
# `timeout` an hour after the start at the latest. Runs share the folders the benchmarks make in
# $TMPDIR; set TMPDIR to a folder of your own when others run the same benchmarks.
#
# Example, the stock chart's opening and the start-up beside an earlier commit, machine busy:
#   git worktree add --detach ../ref <commit>
#   (cd ../ref && VELMORA_BUILD_DIR=$PWD/build-bench VELMORA_BUILD_BENCH=ON \
#      bash scripts/build.sh --target bench_years_of_use)
#   scripts/bench-compare.sh -n 7 -b -f 'OpenStockChart|StartUpToEveryLastPrice' \
#      -m cpu_time -m path_ms years_of_use ../ref/build-bench
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

filter=""
metrics=()
rounds=5
cores=""
busy=""
this="${VELMORA_BUILD_DIR:-$here/build}"
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    -f|--filter) filter="$2"; shift 2 ;;
    -m|--metric) metrics+=("$2"); shift 2 ;;
    -n|--rounds) rounds="$2"; shift 2 ;;
    -c|--cores) cores="$2"; shift 2 ;;
    -b|--busy) busy=other; shift ;;
    -B|--busy-all) busy=all; shift ;;
    -t|--this) this="$2"; shift 2 ;;
    -x|--arg) extra+=("$2"); shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    -*) echo "bench-compare: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ $# -lt 2 ]; then
  echo "usage: $0 [options] <program> <reference build dir>... (--help)" >&2
  exit 2
fi
program="$1"
shift
[ ${#metrics[@]} -gt 0 ] || metrics=(real_time cpu_time)

builds=("$this" "$@")
names=()
for b in "${builds[@]}"; do
  # Each build is named by the commit its source tree stands at, where it can tell.
  source="$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$b/CMakeCache.txt" 2>/dev/null || true)"
  commit="$(git -C "${source:-$b}" rev-parse --short=8 HEAD 2>/dev/null || basename "$b")"
  [ ${#names[@]} -gt 0 ] || commit="this:$commit"
  [[ " ${names[*]} " != *" $commit "* ]] || commit="$commit.${#names[@]}"
  names+=("$commit")
done
for b in "${builds[@]}"; do
  if [ ! -x "$b/bench/bench_$program" ]; then
    echo "bench-compare: no $b/bench/bench_$program (build it with VELMORA_BUILD_BENCH=ON)" >&2
    exit 2
  fi
done

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The cores of a list ("0-3,6") one by one, ranges opened, into the array named by $2.
open_list() {
  local -n into="$2"
  local p k parts
  into=()
  IFS=, read -r -a parts <<<"$1"
  for p in "${parts[@]}"; do
    if [[ "$p" == *-* ]]; then
      for ((k = ${p%-*}; k <= ${p#*-}; ++k)); do into+=("$k"); done
    else
      into+=("$p")
    fi
  done
}
# The cores this script may run on: its own affinity, which `taskset` or a container narrows
# (core numbers need not start at 0 nor follow each other, so nproc's count does not name them).
allowed_list="$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/$$/status)"
[ -n "$allowed_list" ] || allowed_list="0-$(($(nproc) - 1))"
open_list "$allowed_list" allowed
if [ -z "$cores" ]; then
  cores="${allowed[-1]}"
  [ ${#allowed[@]} -lt 2 ] || cores="${allowed[-2]},$cores"
fi
open_list "$cores" pinned
for k in "${pinned[@]}"; do
  if [[ " ${allowed[*]} " != *" $k "* ]]; then
    echo "bench-compare: core $k of $cores is not one this script may run on ($allowed_list)" >&2
    exit 2
  fi
done

work="$(mktemp -d "${TMPDIR:-/tmp}/bench-compare-XXXXXX")"
loops=()
running=""
finish() {
  local pid
  if [ -n "$running" ]; then kill "$running" 2>/dev/null || true; wait "$running" 2>/dev/null || true; fi
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM HUP

if [ -n "$busy" ]; then
  owner=$$
  for k in "${allowed[@]}"; do
    if [ "$busy" = other ] && [[ " ${pinned[*]} " == *" $k "* ]]; then continue; fi
    # A spin that looks every few thousand turns whether the script still runs.
    taskset -c "$k" timeout 3600 bash -c '
      while kill -0 '"$owner"' 2>/dev/null; do
        for ((i = 0; i < 20000; ++i)); do :; done
      done' &
    loops+=("$!")
  done
  echo "busy loops on $([ "$busy" = all ] && echo "cores $allowed_list" || echo "cores $allowed_list but $cores")"
fi

echo "program bench_$program, cores $cores, $rounds rounds${filter:+, filter $filter}"
for ((r = 0; r < rounds; ++r)); do
  order=()
  for ((i = 0; i < ${#builds[@]}; ++i)); do order+=("$(((i + r) % ${#builds[@]}))"); done
  for i in "${order[@]}"; do
    out="$work/${names[$i]}.$r.json"
    args=(--benchmark_format=json --benchmark_out_format=json --benchmark_out="$out")
    [ -z "$filter" ] || args+=(--benchmark_filter="$filter")
    # In the background and waited for, so that the trap can end it too.
    taskset -c "$cores" "${builds[$i]}/bench/bench_$program" "${args[@]}" "${extra[@]}" \
      >"$work/${names[$i]}.$r.log" 2>&1 &
    running=$!
    status=0
    wait "$running" || status=$?
    running=""
    if [ "$status" -ne 0 ]; then
      echo "bench-compare: ${names[$i]} failed in round $((r + 1)):" >&2
      tail -n 20 "$work/${names[$i]}.$r.log" >&2
      exit 1
    fi
  done
  echo "round $((r + 1)) of $rounds done"
done

python3 - "$work" "${metrics[*]}" "${names[@]}" <<'EOF'
import glob, json, os, statistics, sys
work, metrics, names = sys.argv[1], sys.argv[2].split(), sys.argv[3:]
# values[benchmark][metric][build] = [per round]
values = {}
order = []
for name in names:
    for path in sorted(glob.glob(os.path.join(work, name + ".*.json"))):
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate":
                continue
            if b.get("error_occurred"):
                print(f"{name}: {b['name']}: {b.get('error_message', 'error')}", file=sys.stderr)
                continue
            bench = b["name"]
            if bench not in values:
                values[bench] = {}
                order.append(bench)
            for m in metrics:
                if m in b:
                    values[bench].setdefault(m, {}).setdefault(name, []).append(float(b[m]))
width = max([len(n) for n in names] + [10])
for bench in order:
    print(f"\n{bench}")
    header = f"  {'metric':<16}" + "".join(f"{n:>{width + 2}}" for n in names)
    header += "".join(f"{'ratio to ' + n:>{width + 10}}" for n in names[1:])
    print(header)
    for m in metrics:
        per = values[bench].get(m)
        if not per:
            continue
        med = {n: statistics.median(per[n]) for n in names if n in per}
        line = f"  {m:<16}" + "".join(
            f"{med[n]:>{width + 2}.3f}" if n in med else f"{'-':>{width + 2}}" for n in names)
        for n in names[1:]:
            if n in med and names[0] in med and med[n] > 0:
                line += f"{med[names[0]] / med[n]:>{width + 10}.2f}"
            else:
                line += f"{'-':>{width + 10}}"
        print(line)
print("\nmedians of the rounds; ratio: the first (this) build's median over the other's (above 1: this one is slower)")
EOF
