#pragma once
// The one bound of the tests' waits on a process they started (the program, the page exporter,
// this test program run again, a script): to come up, to write or log something, to end once
// told to. A program under AddressSanitizer on a loaded 2-core machine takes many times its
// usual time (the start-up of a sanitized Qt program alone can take tens of seconds there), so
// the bound is long; a test that passes waits only as long as the process needs.
#include <chrono>

namespace test_support {

inline constexpr std::chrono::seconds process_bound{180};
// The same in milliseconds, for QProcess::waitForStarted / waitForFinished.
inline constexpr int process_bound_ms = static_cast<int>(
    std::chrono::duration_cast<std::chrono::milliseconds>(process_bound).count());

} // namespace test_support
