#pragma once
// The one fixture for tests that need a temporary installation with the program settings
// built over it, and, when a test asks, the reference data read from a share list there.
// The process-wide pointers are set while the objects live and cleared when the test ends,
// and the clock is the system clock again.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "context/program_context.h"
#include "market/market_info.h"
#include "runtime/program_settings.h"
#include "support/temp_install.h"

namespace test_support {

// The message part of a log line (after the time stamp, a blank and a tab).
std::string log_message(const std::string& line);
std::vector<std::string> log_messages(const std::vector<std::string>& lines);

class installation_fixture : public ::testing::Test {
protected:
    // Writes the start file and builds the settings. A test that sets the clock or the
    // program path does so before calling this.
    void SetUp() override;
    void TearDown() override;

    // Builds the settings again, for example after writing "velmora.setup".
    void rebuild_settings();
    // Writes "stockslist.csv" and builds the reference data from the installation folder.
    void load_share_list(const std::string& csv);

    // The program context over the installation, as start-up makes it from the settings and
    // the reference data (load_share_list hands it the new tables); made at the first call,
    // which may come before SetUp; it outlives the fixture's own members.
    program_context& context();
    // The archive as start-up makes it from the context: in the settings' installation folder
    // (the temporary one before SetUp), with the reference data last read (none before
    // load_share_list; a later load_share_list replaces them, so take it again after one).
    archive_location archive() const;

    std::vector<std::string> error_lines() const { return settings->error_log_lines(); }
    std::vector<std::string> activity_lines() const { return settings->activity_log_lines(); }

    temp_install install;
    std::unique_ptr<program_settings> settings;
    std::unique_ptr<market_info> info;
    std::unique_ptr<program_context> context_;
};

} // namespace test_support
