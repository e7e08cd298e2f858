# Sourced by the tests of the scripts. `skip_test <why>` ends a test that cannot run here with
# 77, which CTest shows as skipped, and lists it with why among the skipped cases that the test
# command shows after CTest's summary (scripts/skipped-cases.sh): the line "<test>: <why>" goes
# to <VELMORA_SKIPPED_DIR>/<VELMORA_TEST_NAME>.txt, both set where CTest registers the test
# (velmora_script_test in tests/CMakeLists.txt). Sourcing this removes the line a run before
# left, and what the test starts writes no list of its own: a suite program it runs reports
# through the test.
skip_test_file=""
if [ -n "${VELMORA_SKIPPED_DIR:-}" ] && [ -n "${VELMORA_TEST_NAME:-}" ]; then
  skip_test_file="$VELMORA_SKIPPED_DIR/$VELMORA_TEST_NAME.txt"
  rm -f "$skip_test_file"
fi
export VELMORA_SKIPPED_DIR=""

skip_test() {
  echo "SKIPPED: $1"
  if [ -n "$skip_test_file" ]; then
    mkdir -p "$(dirname "$skip_test_file")"
    echo "$VELMORA_TEST_NAME: $1" >"$skip_test_file"
  fi
  exit 77
}
