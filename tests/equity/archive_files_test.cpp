// End-of-day loading, time-series files and day news files.
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equity/equity_news.h"
#include "equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "equity/share_prices.h"
#include "news/news_article.h"
#include "platform/folders.h"
#include "platform/number_text.h"

namespace {

using equity_test::archive_fixture;
using equity_test::clock_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using EndOfDay = archive_fixture;

TEST_F(EndOfDay, RowsFillTheSixSeries)
{
    install.write_file(share_dir() + "ABC.eod",
                       "<end_of_day>\n\n <symbol> ABC </symbol>\n <market> LSE </market>\n"
                       "</end_of_day>\n"
                       "45001 100 110 90 105 5000 \n"
                       "\n"
                       "45000 99 109 89 104 4000 104.5 \r\n"   // adjusted close ignored
                       "45002 1 2 3 4 \n"                      // five numbers: dropped
                       "45003 0 -1 0 7 -5 \n");  // no price is tested; a volume below 0 is unknown
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price).emplace_back(1, 1);
    EXPECT_EQ(load_end_of_day(*edit), 3);
    EXPECT_THAT(share->get_open_series(),
                ElementsAre(vector2D(45000, 99), vector2D(45001, 100), vector2D(45003, 0)));
    EXPECT_THAT(share->get_high_series(),
                ElementsAre(vector2D(45000, 109), vector2D(45001, 110), vector2D(45003, -1)));
    EXPECT_THAT(share->get_low_series(),
                ElementsAre(vector2D(45000, 89), vector2D(45001, 90), vector2D(45003, 0)));
    EXPECT_THAT(share->get_close_series(),
                ElementsAre(vector2D(45000, 104), vector2D(45001, 105), vector2D(45003, 7)));
    EXPECT_THAT(share->get_volume_series(),
                ElementsAre(vector2D(45000 + 0.8, 4000), vector2D(45001 + 0.8, 5000)));
    EXPECT_THAT(share->get_price_series(),
                ElementsAre(vector2D(45000 + 0.334, 99), vector2D(45001 + 0.334, 100),
                            vector2D(45003 + 0.334, 0)));
    EXPECT_EQ(get_high_at(*share, 1), vector2D(45001, 110));
    EXPECT_EQ(get_open_index_range(*share, 45000, 45003), std::make_pair(1, 2));
}

TEST_F(EndOfDay, MissingOrHeaderOnlyFileLeavesTheSeriesEmpty)
{
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::close).emplace_back(1, 1);
    EXPECT_EQ(load_end_of_day(*edit), 0);
    EXPECT_TRUE(share->get_close_series().empty());

    install.write_file(share_dir() + "ABC.eod",
                       "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n"
                       "</end_of_day>\n");
    EXPECT_EQ(load_end_of_day(*edit), 0);
    EXPECT_EQ(share->get_price_count(), 0);

    // A first line that is a day row is no header line, whatever follows it.
    install.write_file(share_dir() + "ABC.eod",
                       "45001 100 110 90 105 5000\n<symbol> ABC </symbol>\nx\ny\n");
    EXPECT_EQ(load_end_of_day(*edit), 1);
    EXPECT_EQ(share->get_price_count(), 1);
}

// Junk lines are no days: a row whose first six cells are not all numbers, or whose date is
// no day number, is skipped and named in the error log with its file and line, never read
// as a day at 30/12/1899 or a price of 0.
TEST_F(EndOfDay, JunkRowsAreSkippedAndNamed)
{
    install.write_file(share_dir() + "ABC.eod",
                       "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n"
                       "</end_of_day>\n"
                       "Date Open High Low Close Volume\n"       // line 5: a column heading
                       "45001 100 110 90 105 5000 \n"
                       "45002 101 null 95 100 7000 \n"           // line 7: a missing value
                       "0 1 1 1 1 1 \n"                          // line 8: no date
                       "45003 99 100 98 99\n"                    // line 9: five cells
                       "45004 99 100 98 99 8000 n/a\n");         // an unread cell after six
    auto share = make_share();
    series_edit edit(*share);
    EXPECT_EQ(load_end_of_day(*edit), 2);
    EXPECT_THAT(share->get_close_series(), ElementsAre(vector2D(45001, 105), vector2D(45004, 99)));
    const std::string path = "Data Loading : " + install.path(share_dir() + "ABC.eod");
    EXPECT_THAT(errors(), ElementsAre(path + " line 5 skipped : a cell that is no number",
                                      path + " line 7 skipped : a cell that is no number",
                                      path + " line 8 skipped : no date",
                                      path + " line 9 skipped : too few cells"));
}

TEST_F(EndOfDay, PeriodLoadsEndOfDayThenTheDayFiles)
{
    install.write_file(share_dir() + "ABC.eod", "h\nh\nh\nh\n45000 1 1 1 1 1\n");
    install.write_file(day_file(today),
                       "h\nh\nh\nh\n45364.5 100 10\n45364.6 101 10\n");
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price).emplace_back(1, 1);
    EXPECT_EQ(load_period(*edit, today, today + 0.9), 2);
    EXPECT_THAT(share->get_price_series(),
                ElementsAre(vector2D(45000 + 0.334, 1), vector2D(45364.5, 100),
                            vector2D(45364.6, 101)));
}

// --- Time-series files -------------------------------------------------------------------

using TimeSeriesFiles = archive_fixture;

TEST_F(TimeSeriesFiles, ExportSortsDropsRepeatsAndWritesTwoBlanks)
{
    auto share = make_share();
    series_edit edit(*share);
    auto& prices = edit->changing(equity::series_kind::price);
    prices = {{45001.5, 6}, {45000.25, 5}, {45000.25, 5}};
    const std::string path = install.path("export.txt");
    ASSERT_TRUE(export_prices(*edit, path));
    EXPECT_EQ(install.read_file("export.txt"), "45000.25  5\n45001.5  6\n");
    EXPECT_THAT(prices, ElementsAre(vector2D(45000.25, 5), vector2D(45001.5, 6)));
}

TEST_F(TimeSeriesFiles, RoundTripKeepsTwelveSignificantDigits)
{
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price) = {{45364.123456789012, 412.123456789012},
                                 {45364.5, 1e-7},
                                 {45365.987654321, 123456789012345.0}};
    ASSERT_TRUE(save_time_series(*edit));
    EXPECT_TRUE(platform::file_exists(share_folder() + "ABC_LSE.ts"));

    auto reader = make_share();
    series_edit edit_2(*reader);
    EXPECT_EQ(load_time_series(*edit_2), 3);
    const auto& read = reader->get_price_series();
    ASSERT_EQ(read.size(), 3u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        const auto& written = share->get_price_series()[i];
        EXPECT_EQ(platform::format_g12(read[i].x), platform::format_g12(written.x));
        EXPECT_EQ(platform::format_g12(read[i].y), platform::format_g12(written.y));
        EXPECT_NEAR(read[i].x, written.x, 1e-7);
        EXPECT_NEAR(read[i].y / written.y, 1, 1e-11);
    }

    // Loading the file again adds nothing that was not there.
    EXPECT_EQ(load_time_series(*edit_2), 3);
    EXPECT_EQ(reader->get_price_series().size(), 3u);
}

TEST_F(TimeSeriesFiles, ImportTakesNumbersInPairsAcrossLines)
{
    struct row {
        const char* content;
        int count;
        std::vector<vector2D> points;
    };
    const row rows[] = {
        {"1 2 3\n4 5 6\n", 3, {{1, 2}, {3, 4}, {5, 6}}},
        {"", 0, {}},
        {"1 2 word 3 4\n", 1, {{1, 2}}},
        {"7  8\r\n5\t6 9", 2, {{5, 6}, {7, 8}}},  // a lone time is not appended
        {"1 2 3x 4\n", 1, {{1, 2}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.content);
        install.write_file("in.ts", r.content);
        auto share = make_share();
        series_edit edit(*share);
        EXPECT_EQ(import_prices(*edit, install.path("in.ts")), r.count);
        EXPECT_EQ(std::vector<vector2D>(share->get_price_series().begin(),
                                        share->get_price_series().end()),
                  r.points);
    }
    auto share = make_share();
    series_edit edit_2(*share);
    EXPECT_EQ(import_prices(*edit_2, install.path("missing.ts")), 0);
}

// An import adds what is new to the series, sorted and once each: a time the series holds
// keeps its price whatever the file gives for it, and of a file's points for one time only
// the first is taken, so that no time ever stands with two prices. The file's prices left out
// for a held time are counted in the activity log.
TEST_F(TimeSeriesFiles, ImportAddsOnlyTimesTheSeriesDoesNotHoldOnceEach)
{
    struct row {
        const char* name;
        std::vector<vector2D> series;
        const char* file;
        std::vector<vector2D> expected;
        int left_out = 0;
    };
    const row rows[] = {
        {"the file repeats the series", {{1, 10}, {2, 20}, {3, 30}}, "1 10\n2 20\n3 30\n",
         {{1, 10}, {2, 20}, {3, 30}}},
        {"new points between and after", {{1, 10}, {3, 30}}, "2 20\n3 30\n4 40\n",
         {{1, 10}, {2, 20}, {3, 30}, {4, 40}}},
        {"held times, other prices", {{1, 10}, {2, 20}}, "2 22\n2 20\n1 10\n1 11\n",
         {{1, 10}, {2, 20}}, 2},
        {"an unsorted file, a time twice", {{5, 50}}, "9 90\n1 10\n5 50\n3 31\n5 51\n3 30\n",
         {{1, 10}, {3, 31}, {5, 50}, {9, 90}}, 1},
        {"an unsorted series", {{3, 30}, {1, 10}, {3, 30}}, "2 20\n1 10\n",
         {{1, 10}, {2, 20}, {3, 30}}},
        {"an empty series", {}, "2 20\n1 10\n1 10\n", {{1, 10}, {2, 20}}},
        {"no points in the file", {{2, 20}, {2, 20}, {1, 10}}, "", {{1, 10}, {2, 20}}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        install.write_file("in.ts", r.file);
        std::size_t pairs = 0;
        {
            std::istringstream in(r.file);
            double t = 0, v = 0;
            while (in >> t >> v)
                ++pairs;
        }
        auto share = make_share();
        series_edit edit(*share);
        edit->changing(equity::series_kind::price).assign(r.series.begin(), r.series.end());
        const auto merge_lines = [&] {
            const std::vector<std::string> lines = activity();
            return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                return line.rfind("Price Merge : ", 0) == 0;
            });
        };
        const auto lines_before = merge_lines();
        EXPECT_EQ(import_prices(*edit, install.path("in.ts")), static_cast<int>(pairs));
        EXPECT_EQ(std::vector<vector2D>(share->get_price_series().begin(),
                                        share->get_price_series().end()),
                  r.expected);
        EXPECT_EQ(merge_lines(), lines_before + (r.left_out > 0 ? 1 : 0));
        if (r.left_out > 0) {
            EXPECT_EQ(activity().back(), "Price Merge : " + std::to_string(r.left_out) +
                                             " prices of the file left out : their times hold "
                                             "other prices : ABC LSE");
        }
    }
}

TEST_F(TimeSeriesFiles, ExportThatCannotWriteReportsAndKeepsTheOldFile)
{
    auto share = make_share();
    series_edit edit(*share);
    edit->changing(equity::series_kind::price) = {{1, 2}};
    EXPECT_FALSE(export_prices(*edit, install.path("no/such/folder/x.ts")));

    install.write_file("data_archive/LSE/FTSE_100/ABC", "in the way");
    EXPECT_FALSE(save_time_series(*edit));
    EXPECT_THAT(errors().back(), HasSubstr("Data Saving : Failed : ABC LSE"));
}

// --- News --------------------------------------------------------------------------------

using News = archive_fixture;

news_article make_article(const std::string& body, double dt)
{
    news_article item;
    item.body = body;
    item.origin_url = "http://example.test/news";
    item.dt_1 = dt;
    item.closest_event_type = "PROFIT_WARNING";
    return item;
}

std::vector<news_article> read_articles(const std::string& text)
{
    std::vector<news_article> items;
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = text.find("</news_article>", from);
        if (end == std::string::npos)
            return items;
        items.emplace_back().read_tagged_text(std::string_view(text).substr(from, end - from + 15));
        from = end + 15;
    }
}

TEST_F(News, ArticlesAreAppendedToTheDayFileAndReadBack)
{
    auto share = make_share();
    const auto first = make_article("Abc <b>wins</b> & grows", today - 3);
    const auto second = make_article("Abc falls", today);
    add_news(*share, first);
    add_news(*share, second);
    now += 1.0 / 1440;
    add_news(*share, second);
    // Each in the file of the day it is dated.
    const std::string earlier = install.read_file(share_dir() + "ABC_10-03-2024.news");
    EXPECT_EQ(earlier.rfind("<news_article>\n", 0), 0u);
    const auto first_items = read_articles(earlier);
    ASSERT_EQ(first_items.size(), 1u);
    EXPECT_EQ(first_items[0].body, first.body);
    EXPECT_EQ(first_items[0].dt_1, first.dt_1);
    EXPECT_EQ(first_items[0].closest_event_type, "PROFIT_WARNING");
    const auto items = read_articles(install.read_file(share_dir() + "ABC_13-03-2024.news"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].body, "Abc falls");
    EXPECT_EQ(items[1].body, "Abc falls");
    EXPECT_EQ(activity().back(), "News Update : ABC.LSE");
    EXPECT_EQ(settings->get_last_news_update(), now);
}

// The news files are read back as they were written: a body with line ends of its own (CR LF
// from a file news source) is known again after a restart and not stored a second time.
TEST_F(News, AStoredArticleIsKnownAgainFromItsFileWhateverItsLineEnds)
{
    const auto item = make_article("Abc wins\r\nand grows\r\n in Asia", today);
    {
        auto share = make_share();
        ASSERT_FALSE(holds_news(*share, item));
        ASSERT_TRUE(add_news(*share, item));
        EXPECT_TRUE(holds_news(*share, item));
    }
    auto restarted = make_share();
    EXPECT_TRUE(holds_news(*restarted, item));
}

// A headline another page gave two days ago is corrected in that day's file when the story's
// own copy comes (after a restart too); the other articles of the file stay as they were.
TEST_F(News, TheStorysOwnCopyTakesThePlaceOfACopyFromElsewhereInItsDayFile)
{
    auto box = make_article("Abc names a chair", today - 2 + clock_of(16, 42));
    box.origin_url = "http://example.test/other-story";
    box.link1 = "http://example.test/abc-chair";
    const auto before = make_article("Abc before", today - 2);
    const auto after = make_article("Abc after", today - 2);
    now = today - 2 + clock_of(17, 0);
    {
        auto share = make_share();
        ASSERT_TRUE(add_news(*share, before));
        ASSERT_TRUE(add_news(*share, box));
        ASSERT_TRUE(add_news(*share, after));
    }
    now = today + clock_of(13, 0);
    auto own = make_article("Abc names a chair", today - 2 + clock_of(12, 31));
    own.origin_url = own.link1 = "http://example.test/abc-chair";
    auto share = make_share();
    EXPECT_EQ(news_held(*share, box), news_holding::held);
    ASSERT_EQ(news_held(*share, own), news_holding::better_copy);
    ASSERT_EQ(correct_news(*share, own), news_correction::made);
    const auto items = read_articles(install.read_file(share_dir() + "ABC_11-03-2024.news"));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].body, "Abc before");
    EXPECT_EQ(items[1].origin_url, own.origin_url);
    EXPECT_NEAR(items[1].dt_1, own.dt_1, 1e-6);
    EXPECT_EQ(items[2].body, "Abc after");
    EXPECT_FALSE(std::filesystem::exists(install.path(share_dir() + "ABC_13-03-2024.news")));
    EXPECT_EQ(news_held(*share, own), news_holding::held);
    EXPECT_EQ(news_held(*share, box), news_holding::held);
}

// A correction rewrites the day file as every command rewrites a share's files, in the share's
// turn: while another command has it (a deletion over the share's files), the file is left
// byte for byte and the better copy waits for the next pass; once the turn is free it is made.
// A stop heard at any look of the correction's writes, up to the rename, leaves the file too.
class NewsCorrection : public archive_fixture {
protected:
    void SetUp() override
    {
        archive_fixture::SetUp();
        box = make_article("Abc names a chair", today - 2 + clock_of(16, 42));
        box.origin_url = "http://example.test/other-story";
        box.link1 = "http://example.test/abc-chair";
        now = today - 2 + clock_of(17, 0);
        {
            auto share = make_share();
            ASSERT_TRUE(add_news(*share, box));
        }
        now = today + clock_of(13, 0);
        own = make_article("Abc names a chair", today - 2 + clock_of(12, 31));
        own.origin_url = own.link1 = "http://example.test/abc-chair";
        before = install.read_file(news_file);
    }
    // The share's folder, byte for byte.
    std::map<std::string, std::string> folder_files() const
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(install.path(share_dir())))
            files[entry.path().filename().string()] = test_support::read_bytes(entry.path().string());
        return files;
    }

    const std::string news_file = share_dir() + "ABC_11-03-2024.news";
    news_article box;
    news_article own;
    std::string before;
};

TEST_F(NewsCorrection, WaitsWhileAnotherCommandHasTheSharesFiles)
{
    auto share = make_share();
    ASSERT_EQ(news_held(*share, own), news_holding::better_copy);
    std::promise<void> taken;
    std::promise<void> release;
    std::thread command([&] {
        const std::lock_guard turn(share->rebuild_turn());
        taken.set_value();
        release.get_future().wait();
    });
    taken.get_future().wait();
    {
        const std::lock_guard guard(*share);
        EXPECT_EQ(correct_news(*share, own), news_correction::put_off);
    }
    EXPECT_EQ(install.read_file(news_file), before);
    release.set_value();
    command.join();

    const std::lock_guard guard(*share);
    ASSERT_EQ(correct_news(*share, own), news_correction::made);
    const auto items = read_articles(install.read_file(news_file));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].origin_url, own.origin_url);
}

TEST_F(NewsCorrection, AStopAtEveryLookLeavesTheDayFile)
{
    const auto files = folder_files();
    int looks = 0;
    {
        // Counted on a correction that is not stopped, the file put back after.
        auto share = make_share();
        ASSERT_EQ(correct_news(*share, own, [&] { return ++looks, false; }), news_correction::made);
        install.write_file(news_file, before);
    }
    // The copy and the commit.
    EXPECT_GE(looks, 2);
    for (int stop_at = 1; stop_at <= looks; ++stop_at) {
        auto share = make_share();
        int asked = 0;
        EXPECT_EQ(correct_news(*share, own, [&] { return ++asked >= stop_at; }), news_correction::stopped)
            << stop_at;
        EXPECT_TRUE(folder_files() == files) << stop_at;
    }
}

// After midnight a story of the new day starts the new day's file; one of the evening before,
// read after midnight, goes in the file of its own day. One dated before the days whose files
// are looked in for repeats, or after today, goes in today's.
TEST_F(News, AnArticleAfterMidnightStartsTheNewDaysFile)
{
    auto share = make_share();
    add_news(*share, make_article("late evening", today + clock_of(23, 50)));
    now = today + 1 + clock_of(0, 1);
    add_news(*share, make_article("just after midnight", today + 1 + clock_of(0, 1)));
    add_news(*share, make_article("late evening read after midnight", today + clock_of(23, 58)));
    add_news(*share, make_article("a year ago", today - 365));
    add_news(*share, make_article("an event announced ahead", today + 30));
    const auto evening = read_articles(install.read_file(share_dir() + "ABC_13-03-2024.news"));
    ASSERT_EQ(evening.size(), 2u);
    EXPECT_EQ(evening[1].body, "late evening read after midnight");
    const auto next = read_articles(install.read_file(share_dir() + "ABC_14-03-2024.news"));
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[0].body, "just after midnight");
    EXPECT_EQ(next[1].body, "a year ago");
    EXPECT_EQ(next[2].body, "an event announced ahead");
}

TEST_F(News, AnArticleThatCannotBeWrittenIsNotLoggedAsAnUpdate)
{
    install.write_file("data_archive/LSE/FTSE_100/ABC", "in the way");
    auto share = make_share();
    const double last_update = settings->get_last_news_update();
    now += 1.0 / 1440;
    add_news(*share, make_article("lost?", today));
    EXPECT_EQ(activity().back(), "Creating Equity : ABC.LSE");
    EXPECT_THAT(errors(), ElementsAre("News Saving : Failed : ABC LSE"));
    EXPECT_EQ(settings->get_last_news_update(), last_update);
}

} // namespace
