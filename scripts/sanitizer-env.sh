# The sanitizers' run-time options, sourced by scripts/test.sh (for a build configured with
# VELMORA_SANITIZE) and scripts/sanitizers.sh: every finding fatal, leaks checked, and the
# suppressions of what is reported inside uninstrumented libraries (scripts/sanitizers/).
suppressions="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sanitizers"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan.supp:print_suppressions=0"
