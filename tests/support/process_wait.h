#pragma once
// The one bound of the tests' waits on a process they started (the program, the page exporter,
// this test program run again, a script): to come up, to write or log something, to end once
// told to. A program under AddressSanitizer on a loaded 2-core machine takes many times its
// usual time (the start-up of a sanitized Qt program alone can take tens of seconds there), so
// the bound is long; a test that passes waits only as long as the process needs.
//
// A process just started has none of its own state yet: until its exec it carries its
// parent's command line, and its files, log lines and children come later still. A test looks
// at such state through a wait for the state it wants, never by reading it once.
#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "text/file_text.h"

namespace test_support {

inline constexpr std::chrono::seconds process_bound{180};
// The same in milliseconds, for QProcess::waitForStarted / waitForFinished.
inline constexpr int process_bound_ms = static_cast<int>(
    std::chrono::duration_cast<std::chrono::milliseconds>(process_bound).count());
// How long a helper script that stands in for a program stays when nobody ends it: longer
// than any wait on it, so that a loaded machine never outruns it, yet not forever when a
// failing test leaves it behind.
inline constexpr std::chrono::seconds helper_life = 2 * process_bound;

// True once done() holds, false when the bound ran out first. No events are run: for state
// outside this process (another process, the files it writes).
inline bool wait_for_state(const std::function<bool()>& done,
                           std::chrono::milliseconds bound = process_bound)
{
    for (const auto give_up = std::chrono::steady_clock::now() + bound; !done();) {
        if (std::chrono::steady_clock::now() > give_up)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether a process runs, our child or not (a zombie has ended).
inline bool process_alive(int pid)
{
    const std::string stat = read_file_to_string("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() &&
           stat[name_end + 2] != 'Z';
}

// A process's command line, its arguments parted by spaces; "" once it has gone.
inline std::string command_line(int pid)
{
    std::string line = read_file_to_string("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    return line;
}

// The command line of a process once it holds `wanted` (after its exec), or what it was when
// the bound ran out or the process ended.
inline std::string command_line_once_it_holds(int pid, const std::string& wanted)
{
    std::string line;
    wait_for_state([&] {
        line = command_line(pid);
        return line.find(wanted) != std::string::npos || !process_alive(pid);
    });
    return line;
}

// The text of a file a process writes once it holds `wanted` (any text when empty), or what
// it held when the bound ran out.
inline std::string file_text_once_it_holds(const std::string& path, const std::string& wanted = {})
{
    std::string text;
    wait_for_state([&] {
        text = read_file_to_string(path);
        return !text.empty() && text.find(wanted) != std::string::npos;
    });
    return text;
}

} // namespace test_support
