#include "support/skip_report.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace test_support {

namespace {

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
    explicit skipped_cases_listener(std::string path) : path_(std::move(path)) {}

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
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
        std::ofstream out(path_, std::ios::trunc);
        for (const std::string& line : skipped_)
            out << line << '\n';
    }

private:
    std::string path_;
    std::vector<std::string> skipped_;
};

} // namespace

void report_skipped_cases()
{
    const char* path = std::getenv("VELMORA_SKIPPED_FILE");
    if (path == nullptr || *path == '\0')
        return;
    ::testing::UnitTest::GetInstance()->listeners().Append(new skipped_cases_listener(path));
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
