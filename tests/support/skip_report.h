#pragma once
// A case that cannot run here (no tmpfs can be mounted, the machine has a default printer, the
// clock is too close to midnight) skips and says why. GoogleTest still ends a program whose
// cases passed or skipped with 0, so CTest counts its shard as passed: each suite program
// therefore writes the cases it skipped, one a line as "<Suite.Case>: <why>", to the file that
// VELMORA_SKIPPED_FILE names (each shard has its own), and the test command lists them at its
// end (scripts/skipped-cases.sh). A program that skipped nothing removes the file, so a shard
// run again leaves no stale line.
#include <string>

namespace test_support {

// Called once, after GoogleTest is initialised.
void report_skipped_cases();

// Why a case run in a process of its own (under unshare(1), a second start) did not run, read
// from that process's output: the line unshare(1) wrote when it could not make the namespace,
// or the message of the case's skip; "" when neither is there.
std::string skip_reason_in(const std::string& output);

} // namespace test_support
