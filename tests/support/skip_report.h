#pragma once
// A case that cannot run here (no tmpfs can be mounted, the machine has a default printer, the
// clock is too close to midnight) skips and says why. GoogleTest still ends a program whose
// cases passed or skipped with 0, so CTest counts its entry as passed: every suite program
// therefore writes the cases it skipped, one a line as "<Suite.Case>: <why>", to a file of its
// own in the build's Testing/skipped/ (or in the folder VELMORA_SKIPPED_DIR names), and the
// test command lists them at its end (scripts/skipped-cases.sh).
//
// The program names its file itself, by its name and the cases it is asked to run (its filter,
// its shard, its platform), so whatever runs it writes the list: a suite's shard, an entry of
// its own with a filter, a script, a run by hand. A run again replaces the file, and a run that
// skipped nothing removes it, so no stale line is left.
//
// A process the program starts gets an empty VELMORA_SKIPPED_DIR and writes no list: a run of
// the program in a process of its own (under unshare(1), a second start) tells its skip in its
// output, which the case that started it reads (skip_reason_in) and skips with in turn.
#include <string>

namespace test_support {

// Called once, after GoogleTest is initialised.
void report_skipped_cases();

// Why a case run in a process of its own (under unshare(1), a second start) did not run, read
// from that process's output: the line unshare(1) wrote when it could not make the namespace,
// or the message of the case's skip; "" when neither is there.
std::string skip_reason_in(const std::string& output);

} // namespace test_support
