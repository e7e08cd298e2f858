#pragma once
// A temporary installation folder with the program settings built over it, so that the
// market code finds its folder and writes its logs there.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/program_settings.h"
#include "market/market_info.h"
#include "support/temp_install.h"

namespace market_test {

class market_fixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        install.write_start_file();
        settings = std::make_unique<program_settings>();
        global_settings = settings.get();
    }

    void TearDown() override
    {
        global_market_info = nullptr;
        global_settings = nullptr;
        settings.reset();
    }

    // Builds the settings again, for example after writing "velmora.setup".
    void rebuild_settings()
    {
        global_settings = nullptr;
        settings = std::make_unique<program_settings>();
        global_settings = settings.get();
    }

    std::vector<std::string> error_lines() const { return settings->error_log_lines(); }
    std::vector<std::string> activity_lines() const { return settings->activity_log_lines(); }

    test_support::temp_install install;
    std::unique_ptr<program_settings> settings;
};

// The message part of a log line (after the time stamp, a blank and a tab).
inline std::string log_message(const std::string& line)
{
    const auto tab = line.find('\t');
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

inline std::vector<std::string> log_messages(const std::vector<std::string>& lines)
{
    std::vector<std::string> messages;
    for (const auto& line : lines)
        messages.push_back(log_message(line));
    return messages;
}

} // namespace market_test
