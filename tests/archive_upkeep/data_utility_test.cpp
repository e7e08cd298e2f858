// The Data Utilities window's operations, run as the window's job runs them.
#include "archive_upkeep/data_utility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <unistd.h>

#include "archive_fixture.h"
#include "runtime/logs.h"
#include "text/text_tables.h"

namespace {

using archive_test::archive_fixture;
using archive_test::day0;
using archive_test::day_file_name;
using archive_test::day_file_prices;
using archive_test::day_file_text;
using test_support::read_bytes;
using test_support::write_bytes;
using archive_test::unwritable_folder;

const char* const eod_header =
    "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n";

class DataUtility : public archive_fixture {
protected:
    // Runs the operation to its end on this thread; its summary.
    std::string run(utility_operation operation, int days, const std::string& group = "SINGLE",
                    const std::string& symbol = "ABC")
    {
        utility_request request;
        request.operation = operation;
        request.symbol = symbol;
        request.market = "LSE";
        request.group = group;
        request.days = days;
        request.today = today;
        return run_utility(request, &last_state);
    }
    job_state last_state = job_state::queued;

    // Day files with ticks for the three days up to today, and an end-of-day file.
    void write_days(const std::string& symbol = "ABC")
    {
        const std::string folder = share_folder(symbol);
        for (int d = 0; d < 3; ++d) {
            const double day = today - d;
            write_bytes(folder + day_file_name(symbol, day),
                        day_file_text({{day + 0.4, 100.0 + d, 10}, {day + 0.5, 101.0 + d, 20}},
                                      symbol));
        }
        write_bytes(folder + symbol + ".eod", eod_header);
    }

    // Day files of today and the days before it, each with one bad tick among four good ones.
    void write_bad_tick_days(int days)
    {
        const std::string folder = share_folder();
        for (int d = 0; d < days; ++d) {
            const double day = today - d;
            write_bytes(folder + day_file_name("ABC", day),
                        day_file_text({{day + 0.1, 100, 1}, {day + 0.2, 100, 1}, {day + 0.3, 900, 1},
                                       {day + 0.4, 100, 1}, {day + 0.5, 100, 1}}));
        }
    }

    // The files of a folder by name, with their bytes.
    static std::map<std::string, std::string> files_in(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = read_bytes(entry.path().string());
        return files;
    }

    // The dates of the end-of-day rows.
    std::vector<std::string> eod_dates(const std::string& symbol = "ABC")
    {
        std::vector<std::string> dates;
        const auto rows = read_string_matrix(share_folder(symbol) + symbol + ".eod");
        for (std::size_t r = 4; rows && r < rows->size(); ++r)
            dates.push_back((*rows)[r][0]);
        return dates;
    }

    const double today = day0 + 2;
};

TEST_F(DataUtility, OneShareNeedsASymbolTheShareListHolds)
{
    struct row {
        utility_operation operation;
        std::string group, symbol, market;
        bool refused;
    };
    const row rows[] = {
        {utility_operation::update, "SINGLE", "", "LSE", true},
        {utility_operation::filter, "SINGLE", " ", "LSE", true},
        {utility_operation::remove, "SINGLE", "NOPE", "LSE", true},
        {utility_operation::update, "SINGLE", "ABC", "NYS", true},
        {utility_operation::update, "SINGLE", "ABC", "LSE", false},
        // A group and the logs take no symbol.
        {utility_operation::update, "FTSE_100", "", "LSE", false},
        {utility_operation::delete_logs, "SINGLE", "", "LSE", false},
        // A group of the window's list that the share list has no share of.
        {utility_operation::filter, "NAS_100", "ABC", "LSE", true},
        {utility_operation::delete_logs, "NAS_100", "", "LSE", false},
    };
    for (const auto& r : rows) {
        utility_request request;
        request.operation = r.operation;
        request.group = r.group;
        request.symbol = r.symbol;
        request.market = r.market;
        request.tables = info.get();
        EXPECT_EQ(utility_request_refusal(request).empty(), !r.refused)
            << "'" << r.symbol << "' " << r.market << " " << r.group;
    }
}

TEST_F(DataUtility, NumberOfDaysIsAWholeNumberOrNothing)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"1", 1},      {"0", 0},          {"-2", -2},  {" 7 ", 7},   {"+3", 3},
        {"", {}},      {"  ", {}},        {"abc", {}}, {"1.5", {}},  {"3 4", {}},
        {"-", {}},     {"99999999999", {}}, {"0x10", {}}, {"7d", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(read_day_count(text), expected) << '"' << text << '"';
}

TEST_F(DataUtility, TheLastNDaysAreTheNPlusOneDaysUpToToday)
{
    const std::pair<int, std::vector<std::string>> cases[] = {
        {1, {"39049", "39050"}},
        {0, {"39050"}},
        {-1, {}},
        {2, {"39048", "39049", "39050"}},
    };
    for (const auto& [days, dates] : cases) {
        SCOPED_TRACE(days);
        write_days();
        run(utility_operation::update, days);
        EXPECT_EQ(eod_dates(), dates);
    }
}

TEST_F(DataUtility, FilterCleansTheDaysOfThePeriodOnly)
{
    const std::string folder = share_folder();
    write_bad_tick_days(3);
    EXPECT_EQ(run(utility_operation::filter, 1), "2 bad ticks removed, 1 share");
    EXPECT_EQ(archive_test::day_file_prices(folder + day_file_name("ABC", today)).size(), 4u);
    EXPECT_EQ(archive_test::day_file_prices(folder + day_file_name("ABC", today - 1)).size(), 4u);
    EXPECT_EQ(archive_test::day_file_prices(folder + day_file_name("ABC", today - 2)).size(), 5u);
}

TEST_F(DataUtility, AGroupRunIgnoresSymbolAndMarket)
{
    write_days("ABC");
    write_days("XYZ");
    // "A.B.LSE" does not split into two pieces and is passed over.
    write_days("A.B");
    const std::string summary = run(utility_operation::update, 0, "FTSE_100", "NOT_LISTED");
    EXPECT_EQ(summary, "2 end-of-day rows written, 2 shares");
    EXPECT_EQ(eod_dates("ABC"), std::vector<std::string>{"39050"});
    EXPECT_EQ(eod_dates("XYZ"), std::vector<std::string>{"39050"});
    EXPECT_TRUE(eod_dates("A.B").empty());
}

TEST_F(DataUtility, RemoveDeletesTheEmptyDayFilesOfTheShare)
{
    const std::string folder = share_folder();
    write_bytes(folder + day_file_name("ABC", today), day_file_text({}));
    write_bytes(folder + day_file_name("ABC", today - 40), day_file_text({}));
    write_bytes(folder + day_file_name("ABC", today - 1), day_file_text({{today - 0.5, 100, 1}}));
    EXPECT_EQ(run(utility_operation::remove, 0), "2 empty day files removed, 1 share");
    EXPECT_FALSE(std::filesystem::exists(folder + day_file_name("ABC", today)));
    EXPECT_TRUE(std::filesystem::exists(folder + day_file_name("ABC", today - 1)));
}

TEST_F(DataUtility, DeleteRemovesEveryLogFileAndNothingElse)
{
    for (const char* name : {"log/error_13-12-2025.log", "log/activity_13-12-2025.log",
                             "log/error_01-01-2020.log", "log/notes.txt"})
        install.write_file(name, "line\n");
    // The run itself may already have written today's logs; they go too.
    std::size_t logs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(install.path("log")))
        logs += entry.path().extension() == ".log" ? 1 : 0;
    ASSERT_GE(logs, 3u);
    EXPECT_EQ(run(utility_operation::delete_logs, 0), std::to_string(logs) + " log files deleted");
    for (const auto& entry : std::filesystem::directory_iterator(install.path("log")))
        EXPECT_NE(entry.path().extension(), ".log") << entry.path();
    EXPECT_TRUE(std::filesystem::exists(install.path("log/notes.txt")));

    // The day's log starts again with its next line.
    const std::string today_log =
        install.path("log/error_" + platform::FormatDateTime("dd-mm-yyyy", platform::Date()) + ".log");
    std::filesystem::remove(today_log);
    log_error("after the deletion");
    EXPECT_NE(read_bytes(today_log).find("after the deletion"), std::string::npos);
}

// Each file that could not be written is named with the system's reason: the first in the
// summary, every one in the error log.
TEST_F(DataUtility, FilesThatCouldNotBeWrittenAreNamedWithTheReasonAndLeftAsTheyWere)
{
    const std::string folder = share_folder();
    write_bad_tick_days(2);
    write_bytes(folder + "ABC.eod", eod_header);
    const auto before = files_in(folder);
    // A read-only folder refuses the owner; root is refused by the file size limit instead.
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    const std::string yesterday = folder + day_file_name("ABC", today - 1);
    const std::string today_file = folder + day_file_name("ABC", today);
    {
        const unwritable_folder read_only(folder);
        EXPECT_EQ(run(utility_operation::filter, 1),
                  "0 bad ticks removed, 1 share; 2 files could not be written and are as they "
                  "were: " + yesterday + " (" + reason + ") and 1 more, each named in the error log");
        // Nothing done and something failed: the job failed, it did not finish its work.
        EXPECT_EQ(last_state, job_state::failed);
        EXPECT_EQ(run(utility_operation::update, 1),
                  "0 end-of-day rows written, 1 share; 1 file could not be written and is as "
                  "it was: " + folder + "ABC.eod (" + reason + ")");
        EXPECT_EQ(last_state, job_state::failed);
    }
    std::vector<std::string> logged;
    for (const std::string& line : error_lines())
        if (line.find("\tData Utilities : ") != std::string::npos)
            logged.push_back(line.substr(line.find('\t') + 1));
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Data Utilities : " + yesterday + " could not be written: " + reason,
                          "Data Utilities : " + today_file + " could not be written: " + reason,
                          "Data Utilities : " + folder + "ABC.eod could not be written: " + reason}));
    EXPECT_EQ(files_in(folder), before);
    // Written, the same run says nothing more than what it did.
    EXPECT_EQ(run(utility_operation::filter, 1), "2 bad ticks removed, 1 share");
    EXPECT_EQ(last_state, job_state::finished);
}

TEST_F(DataUtility, AStoppedGroupRunEndsBetweenShares)
{
    write_days("ABC");
    write_days("XYZ");
    utility_request request;
    request.operation = utility_operation::update;
    request.group = "FTSE_100";
    request.install_dir = install.install_dir();
    request.tables = info.get();
    request.days = 0;
    request.today = today;
    data_utility_job job(request);
    job.request_stop();
    job.execute();
    EXPECT_TRUE(eod_dates("ABC").empty());
    EXPECT_TRUE(eod_dates("XYZ").empty());
}

TEST_F(DataUtility, AStopWithinOneShareLeavesAFiltersFilesAndEndsARemovalAfterTheFileInHand)
{
    // Four days, each with one bad tick among good ones, three empty day files of long ago,
    // and the end-of-day file: what each operation may touch. The removal gets only the empty
    // files, so that the first it looks at, in whatever order, is one it deletes.
    const std::string folder = share_folder();
    const auto write_share = [&](bool with_ticks) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int d = 0; with_ticks && d < 4; ++d) {
            const double day = today - d;
            write_bytes(folder + day_file_name("ABC", day),
                        day_file_text({{day + 0.40, 100, 10},
                                       {day + 0.41, 100, 10},
                                       {day + 0.42, 900, 10},
                                       {day + 0.43, 100, 10},
                                       {day + 0.44, 100, 10}}));
        }
        for (int d = 0; d < 3; ++d)
            write_bytes(folder + day_file_name("ABC", day0 - 100 - d), day_file_text({}));
        write_bytes(folder + "ABC.eod", eod_header);
    };
    const auto contents = [&] { return files_in(folder); };

    struct row {
        utility_operation operation;
        // Files changed or gone once the first file of the share is done: the filter and the
        // update, whose new files are copies until the share is done, have changed nothing;
        // the removal has deleted one empty file.
        int touched;
    };
    for (const row& r : {row{utility_operation::filter, 0}, row{utility_operation::update, 0},
                         row{utility_operation::remove, 1}}) {
        SCOPED_TRACE(working_caption(r.operation));
        write_share(r.operation != utility_operation::remove);
        const auto before = contents();
        utility_request request;
        request.operation = r.operation;
        request.symbol = "ABC";
        request.market = "LSE";
        request.group = "SINGLE";
        request.days = 3;
        request.install_dir = install.install_dir();
        request.tables = info.get();
        request.today = today;
        data_utility_job job(request);
        // The user's Cancel as the first file's progress shows.
        bool asked = false;
        job.set_change_notice([&] {
            if (!asked && job.progress() > 0) {
                asked = true;
                job.request_stop();
            }
        });
        job.execute();
        EXPECT_EQ(job.state(), job_state::cancelled);
        EXPECT_GT(job.progress(), 0);
        EXPECT_LT(job.progress(), 100);

        const auto after = contents();
        int touched = 0;
        for (const auto& [name, text] : before)
            if (!after.count(name) || after.at(name) != text)
                ++touched;
        EXPECT_EQ(touched, r.touched);
        // No copy left beside the files.
        EXPECT_EQ(after.size(), before.size() - static_cast<std::size_t>(r.touched));
    }
}

} // namespace
