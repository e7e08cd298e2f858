#pragma once
// A stand-in for the desktop opener: a script that appends the arguments of each start as one
// line to a file, so a test sees what the program opened without opening anything.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/process.h"
#include "support/process_wait.h"
#include "support/temp_install.h"
#include "text/file_text.h"

namespace test_support {

class opener_recorder {
public:
    explicit opener_recorder(const std::string& folder)
        : script_(folder + "/opener.sh"), log_(folder + "/opened.log")
    {
        write_bytes(script_, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + log_ + "\"\n");
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
        platform::set_document_opener(script_);
    }
    ~opener_recorder() { platform::set_document_opener({}); }
    opener_recorder(const opener_recorder&) = delete;
    opener_recorder& operator=(const opener_recorder&) = delete;

    const std::string& script() const { return script_; }

    // The lines once `count` starts have written theirs (in the order they finished), or what
    // is there after the time-out (a short one, to see that no more come).
    std::vector<std::string> opened(std::size_t count,
                                    std::chrono::milliseconds limit = process_bound) const
    {
        std::vector<std::string> lines;
        const auto enough = [&] {
            auto read = read_file_lines(log_);
            lines = read ? *read : std::vector<std::string>{};
            return lines.size() >= count;
        };
        wait_for_state(enough, limit);
        return lines;
    }

private:
    std::string script_;
    std::string log_;
};

} // namespace test_support
