#!/usr/bin/env bash
# scripts/screenshots.sh fails, naming the last picture written, when the picture-taking program
# ends by a signal, ends on its own before its end marker, or ends with a failure code; and it
# passes a run that wrote its pictures and its end marker and ended cleanly on SIGTERM. The
# program is a stand-in that writes two pictures and then does what the case says.
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
# shellcheck source=skip.sh
. "$here/tests/scripts/skip.sh"

if ! command -v xvfb-run >/dev/null || ! command -v xauth >/dev/null; then
  skip_test "xvfb-run or xauth is not installed"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

cat >"$work/program" <<'PROGRAM'
#!/usr/bin/env bash
# Two pictures, the later one newer, then the case in $SCREENSHOTS_CASE.
printf 'first' >"$VELMORA_SCREENSHOT_DIR/Main.png"
touch -d @1000000000 "$VELMORA_SCREENSHOT_DIR/Main.png"
printf 'second' >"$VELMORA_SCREENSHOT_DIR/StockChart.png"
touch -d @1000000100 "$VELMORA_SCREENSHOT_DIR/StockChart.png"
case "$SCREENSHOTS_CASE" in
  abort) kill -ABRT $$ ;;
  exit) exit 0 ;;
  fail-on-term) trap 'exit 3' TERM ;;
  *) trap 'exit 0' TERM ;;
esac
: >"$VELMORA_SCREENSHOT_DIR/pictures.done"
while :; do sleep 0.1; done
PROGRAM
chmod +x "$work/program"

# run <case>: the script's exit status, its output in $work/<case>.out.
run() {
  local status=0
  mkdir -p "$work/$1/build"
  SCREENSHOTS_CASE="$1" VELMORA_SCREENSHOT_PROGRAM="$work/program" \
    VELMORA_BUILD_DIR="$work/$1/build" VELMORA_README_PICTURES="$work/$1/readme" \
    bash "$here/scripts/screenshots.sh" >"$work/$1.out" 2>&1 || status=$?
  return $status
}

# expect_failure <case> <text the output must hold>
expect_failure() {
  if run "$1"; then
    echo "FAILED: $1: the script passed"
    failures=$((failures + 1))
  elif ! grep -qF "$2" "$work/$1.out" ||
       ! grep -qF "the last picture written: StockChart.png" "$work/$1.out"; then
    echo "FAILED: $1: the output does not say \"$2\" and name StockChart.png:"
    cat "$work/$1.out"
    failures=$((failures + 1))
  else
    echo "ok: $1 fails"
  fi
}

expect_failure abort "the program ended by signal 6 (ABRT)"
expect_failure exit "the program did not write its end marker"
expect_failure fail-on-term "the program ended with exit code 3"

if run clean; then
  if [ -f "$work/clean/readme/main-window.png" ] && [ -f "$work/clean/build/screenshots/StockChart.png" ]; then
    echo "ok: clean passes"
  else
    echo "FAILED: clean: the pictures were not kept"
    cat "$work/clean.out"
    failures=$((failures + 1))
  fi
else
  echo "FAILED: clean: the script failed"
  cat "$work/clean.out"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ]
