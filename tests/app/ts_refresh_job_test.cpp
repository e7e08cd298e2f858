// "Refresh TS Files" over a real archive: the keys of the seven groups in order, the file of a
// share rebuilt from its end-of-day file, its day files and its old time-series file, shares
// without an equity, a share in two groups, and a failing share that does not end the run.
#include <gtest/gtest.h>

#include "app/main_services.h"
#include "app/share_list.h"
#include "app/ts_refresh_job.h"
#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "support/installation_fixture.h"

namespace {

using test_support::log_messages;

class TsRefreshTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                        "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n"
                        "AIM1,LSE,FTSE_AIM,UK,Aim One,AIM1.LSE,AIM1.L,AIM1.L\n"
                        "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
                        "SAP,GER,EUROSTOXX_50,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
                        "MSFT,NAS,NAS_100,US,Microsoft,MSFT.NAS,MSFT,MSFT\n"
                        "XX,LSE,OTHER,UK,Other,XX.LSE,XX.L,XX.L\n");
        table = ::load_share_list(archive(), services.shares(), install.path("stockslist.csv"));
    }

    std::size_t count_activity(const std::string& line) const
    {
        const auto lines = log_messages(activity_lines());
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    main_services services{context()};
    std::unique_ptr<string_matrix> table;
};

TEST_F(TsRefreshTest, KeysOfTheSevenGroupsInGroupOrder)
{
    EXPECT_EQ(ts_refresh_keys(info.get()),
              (std::vector<std::string>{"SAP.GER", "VOD.LSE", "MSFT.NAS", "SAP.GER", "AIM1.LSE"}));
}

TEST_F(TsRefreshTest, TheFileHoldsEndOfDayDayFileAndOldPointsSortedOnce)
{
    const double day = platform::EncodeDate(2024, 3, 12);
    const std::string folder = "data_archive/LSE/FTSE_100/VOD/";
    install.write_file(folder + "VOD.eod", write_eod_header("VOD", "LSE") +
                                               platform::format_g12(day - 1) +
                                               " 100 102 99 101 5000 \n");
    install.write_file(folder + intraday_file_name("VOD", day),
                       intraday_header("VOD", "LSE") + platform::format_g12(day + 0.5) +
                           " 103 10\n" + platform::format_g12(day + 0.6) + " 104 10\n");
    // The old file: one point the day file also has, one only it has.
    install.write_file(folder + "VOD_LSE.ts",
                       time_series_text({{day - 5, 90}, {day + 0.5, 103}}));

    ts_refresh_run run(ts_refresh_keys(info.get()));
    while (!run.done())
        run.step(services.shares());

    std::vector<vector2D> points;
    read_time_series_file(install.path(folder + "VOD_LSE.ts"), points);
    const std::vector<vector2D> expected = {
        {day - 5, 90}, {day - 1 + 0.334, 100}, {day + 0.5, 103}, {day + 0.6, 104}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-7) << i;
        EXPECT_DOUBLE_EQ(points[i].y, expected[i].y) << i;
    }

    // The share of two groups is refreshed twice; the AIM share, without an equity, only logs.
    EXPECT_EQ(count_activity("TS refresh SAP.GER"), 2u);
    EXPECT_EQ(count_activity("TS refresh AIM1.LSE"), 1u);
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/LSE/FTSE_AIM/AIM1")));
    EXPECT_EQ(count_activity("TS refresh XX.LSE"), 0u);  // in none of the groups
}

TEST_F(TsRefreshTest, AFailingShareIsLoggedAndTheRunGoesOn)
{
    // A folder where the time-series file should be: it cannot be written.
    std::filesystem::create_directories(install.path("data_archive/LSE/FTSE_100/VOD/VOD_LSE.ts"));
    ts_refresh_run run({"VOD.LSE", "MSFT.NAS"});
    EXPECT_EQ(run.next_key(), "VOD.LSE");
    run.step(services.shares());
    run.step(services.shares());
    EXPECT_TRUE(run.done());
    EXPECT_EQ(run.next_key(), "");
    // The line names the file and the system's reason.
    const auto errors = log_messages(error_lines());
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "TS refresh VOD.LSE : the time-series file could not be written: " +
                            install.path("data_archive/LSE/FTSE_100/VOD/VOD_LSE.ts") +
                            ": Is a directory"),
              errors.end())
        << ::testing::PrintToString(errors);
    EXPECT_EQ(count_activity("TS refresh MSFT.NAS"), 1u);
}

// A refresh writes the file only when it would change: a file that holds the series already is
// left as it was (its time stamp stays), and one whose points are out of order, repeated or
// short of a new tick is written afresh.
TEST_F(TsRefreshTest, TheFileIsWrittenOnlyWhenTheSeriesDiffersFromIt)
{
    const double day = platform::EncodeDate(2024, 3, 12);
    const std::string folder = "data_archive/LSE/FTSE_100/VOD/";
    const std::string ts = folder + "VOD_LSE.ts";
    const auto day_file = [&](const std::string& ticks) {
        install.write_file(folder + intraday_file_name("VOD", day),
                           intraday_header("VOD", "LSE") + ticks);
    };
    const std::string two_ticks = platform::format_g12(day + 0.5) + " 103 10\n" +
                                  platform::format_g12(day + 0.6) + " 104 10\n";
    const std::string written = time_series_text({{day - 5, 90}, {day + 0.5, 103}, {day + 0.6, 104}});
    struct case_ {
        const char* name;
        std::string old_file;
        std::string ticks;
        std::string expected;
        bool rewritten;
    };
    const std::vector<case_> cases = {
        {"holds the series", written, two_ticks, written, false},
        {"out of order",
         time_series_text({{day + 0.6, 104}, {day - 5, 90}, {day + 0.5, 103}}), two_ticks,
         written, true},
        {"a point twice",
         time_series_text({{day - 5, 90}, {day - 5, 90}, {day + 0.5, 103}, {day + 0.6, 104}}),
         two_ticks, written, true},
        {"a new tick", written, two_ticks + platform::format_g12(day + 0.7) + " 105 10\n",
         time_series_text({{day - 5, 90}, {day + 0.5, 103}, {day + 0.6, 104}, {day + 0.7, 105}}),
         true},
    };
    const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(48);
    for (const auto& c : cases) {
        install.write_file(ts, c.old_file);
        day_file(c.ticks);
        std::filesystem::last_write_time(install.path(ts), long_ago);
        ts_refresh_run run({"VOD.LSE"});
        run.step(services.shares());
        EXPECT_EQ(install.read_file(ts), c.expected) << c.name;
        EXPECT_EQ(std::filesystem::last_write_time(install.path(ts)) != long_ago, c.rewritten)
            << c.name;
    }
}

} // namespace
