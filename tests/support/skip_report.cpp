#include "support/skip_report.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace test_support {

namespace {

constexpr const char* skipped_folder_variable = "VELMORA_SKIPPED_DIR";

// The message of a skip on one line: its lines joined.
std::string one_line(const std::string& text)
{
    std::string line;
    std::istringstream lines(text);
    for (std::string part; std::getline(lines, part);) {
        if (part.empty())
            continue;
        if (!line.empty())
            line += " / ";
        line += part;
    }
    return line.empty() ? std::string("no reason given") : line;
}

class skipped_cases_listener : public ::testing::EmptyTestEventListener {
public:
    explicit skipped_cases_listener(std::filesystem::path path) : path_(std::move(path)) {}

    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        const ::testing::TestResult* result = info.result();
        if (result == nullptr || !result->Skipped())
            return;
        std::string why;
        for (int i = 0; i < result->total_part_count(); ++i) {
            const ::testing::TestPartResult& part = result->GetTestPartResult(i);
            if (part.skipped())
                why = part.message();
        }
        skipped_.push_back(std::string(info.test_suite_name()) + "." + info.name() + ": " +
                           one_line(why));
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::error_code ec;
        if (skipped_.empty()) {
            std::filesystem::remove(path_, ec);
            return;
        }
        std::filesystem::create_directories(path_.parent_path(), ec);
        std::ofstream out(path_, std::ios::trunc);
        for (const std::string& line : skipped_)
            out << line << '\n';
    }

private:
    std::filesystem::path path_;
    std::vector<std::string> skipped_;
};

// The file of this run: the program's name and a digest of what chooses its cases, so that each
// entry that runs the program keeps a file of its own and finds it again at its next run.
std::filesystem::path skipped_file(const std::filesystem::path& folder)
{
    std::string chooser = GTEST_FLAG_GET(filter);
    for (const char* variable : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        chooser += '\n';
        chooser += value != nullptr ? value : "";
    }
    std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : chooser)
        digest = (digest ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
    return folder / (std::string(program_invocation_short_name) + "-" + hex + ".txt");
}

} // namespace

void report_skipped_cases()
{
    const char* chosen = std::getenv(skipped_folder_variable);
    const std::string folder = chosen != nullptr ? chosen : VELMORA_SKIPPED_DIR;
    // What this program starts reports through it, never into a list of its own.
    setenv(skipped_folder_variable, "", 1);
    if (folder.empty())
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(
        new skipped_cases_listener(skipped_file(folder)));
}

std::string skip_reason_in(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    bool after_skip = false;
    while (std::getline(lines, line)) {
        if (line.rfind("unshare: ", 0) == 0)
            return line;
        if (after_skip && !line.empty())
            return line;
        // GoogleTest writes "<file>:<line>: Skipped" and the message on the lines below.
        after_skip = line.size() >= 9 && line.compare(line.size() - 9, 9, ": Skipped") == 0;
    }
    return "";
}

} // namespace test_support
