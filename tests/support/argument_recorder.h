#pragma once
// A stand-in for a program the code under test starts (a browser, the desktop opener, a
// viewer): a script that writes its argument count and then each argument on a line of its
// own to "<its path>.out", whole or not at all, so a test sees exactly what it was given.
#include <filesystem>
#include <string>

#include "support/process_wait.h"
#include "support/temp_install.h"

namespace test_support {

// Writes the recorder at `path` (making its folder); the path.
inline std::string write_argument_recorder(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    write_bytes(path, "#!/bin/sh\n"
                      "out=\"$0.out\"\n"
                      "printf '%s\\n' \"$#\" > \"$out.tmp\"\n"
                      "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out.tmp\"; done\n"
                      "mv \"$out.tmp\" \"$out\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// What the recorder wrote once a run of it has finished; "" when none did within the bound.
inline std::string recorded_arguments(const std::string& recorder)
{
    const std::string out = recorder + ".out";
    std::string text;
    wait_for_state([&] {
        if (!std::filesystem::exists(out))
            return false;
        text = read_bytes(out);
        return true;
    });
    return text;
}

} // namespace test_support
