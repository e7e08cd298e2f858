#include "archive_upkeep/eod_rebuild.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/share_file_writes.h"
#include "archive_fixture.h"
#include "archive_upkeep/data_utility.h"
#include "text/text_tables.h"
#include "platform/folders.h"

namespace {

using archive_test::archive_fixture;
using archive_test::day0;
using archive_test::day_file_name;
using archive_test::day_file_text;
using archive_test::unwritable_folder;
using test_support::read_bytes;
using test_support::write_bytes;

const char* const rebuild_eod_header =
    "<end_of_day>\n <symbol> ABC </symbol>\n <market> LSE </market>\n</end_of_day>\n";
// The header as the rebuild writes it back: its words, each followed by one blank.
const char* const rewritten_header =
    "<end_of_day> \n<symbol> ABC </symbol> \n<market> LSE </market> \n</end_of_day> \n";

using EodRebuild = archive_fixture;

// Update End-of-Day as a command runs it: through the share's writes, in its turn
// (rewrite_folder_files).
int update_days(const archive_location& archive, double first, double last,
                const std::string& symbol = "ABC")
{
    return rewrite_folder_files(instrument_archive_folder(archive, symbol, "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return update_eod_from_intraday(writes, archive, symbol,
                                                                    "LSE", first, last);
                                });
}

TEST_F(EodRebuild, CondensesUnorderedTicksAndTakesThePlaceOfTheDaysRow)
{
    const std::string folder = share_folder();
    const std::string day = folder + day_file_name("ABC", day0);
    // Out of time order, with ticks of 0 and below that are no trade.
    write_bytes(day, day_file_text({{day0 + 0.60, 101.5, 300},
                                    {day0 + 0.40, 100.25, 100},
                                    {day0 + 0.45, 0, 5},
                                    {day0 + 0.70, 99.75, -1},
                                    {day0 + 0.50, 104, 200},
                                    {day0 + 0.35, -3, 7}}) +
                         "\n39048.55 102\n");
    const std::string eod = folder + "ABC.eod";
    write_bytes(eod, std::string(rebuild_eod_header) +
                         "39049 1 1 1 1 1 \n"
                         "39048 50 50 50 50 50 50 \n"
                         "39047 7 8 6 7.5 1000 7.25 \n");
    ASSERT_EQ(update_days(archive(), day0, day0), 1);
    // Earlier rows keep their cells, the seven-cell row too. The latest tick carries no
    // volume: the day's is that of the latest tick that does.
    EXPECT_EQ(read_bytes(eod), std::string(rewritten_header) +
                                   "39047 7 8 6 7.5 1000 7.25 \n"
                                   "39048 100.25 104 99.75 99.75 300 \n"
                                   "39049 1 1 1 1 1 \n");
}

TEST_F(EodRebuild, RowsReadBackTheValuesOfTheTicks)
{
    const std::string folder = share_folder();
    const std::string day = folder + day_file_name("ABC", day0);
    // Prices above the old starting low of 1,000,000, and digits a six-digit form would lose.
    write_bytes(day, day_file_text({{day0 + 0.4, 2345678.125, 1234567.5},
                                    {day0 + 0.5, 1500000.0625, 7654321},
                                    {day0 + 0.6, 1999999.875, 98765432.25}}));
    const std::string eod = folder + "ABC.eod";
    write_bytes(eod, rebuild_eod_header);
    ASSERT_EQ(update_days(archive(), day0, day0), 1);
    const auto table = read_string_matrix(eod);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 5u);
    EXPECT_THAT((*table)[4], ::testing::ElementsAre("39048", "2345678.125", "2345678.125",
                                                    "1500000.0625", "1999999.875", "98765432.25"));
}

TEST_F(EodRebuild, NothingToCondenseLeavesTheFileAlone)
{
    const std::string folder = share_folder();
    const std::string eod = folder + "ABC.eod";
    write_bytes(eod, std::string(rebuild_eod_header) + "39047 1 1 1 1 1 \n");
    const std::string day = folder + day_file_name("ABC", day0);
    for (const std::string& text :
         {day_file_text({}), day_file_text({{day0 + 0.5, 0, 1}, {day0 + 0.6, -1, 1}}),
          std::string("<intra_day>\n\n39048.5 100 1\n")}) {
        write_bytes(day, text);
        EXPECT_EQ(update_days(archive(), day0, day0), 0) << text;
    }
    // A day without a file.
    EXPECT_EQ(update_days(archive(), day0 - 1, day0 - 1), 0);
    EXPECT_EQ(read_bytes(eod), std::string(rebuild_eod_header) + "39047 1 1 1 1 1 \n");

}

// An end-of-day file that kept fewer than four header lines, or none, or starts with a
// byte-order mark keeps its first day row: only lines that look like a header are taken for
// one, and a file without a header gets one.
TEST_F(EodRebuild, TheFirstRowStaysWhateverIsLeftOfTheHeader)
{
    const std::string folder = share_folder();
    write_bytes(folder + day_file_name("ABC", day0), day_file_text({{day0 + 0.5, 10, 1}}));
    const std::string eod = folder + "ABC.eod";
    const std::string rows = "39047 1 1 1 1 1 \n39048 10 10 10 10 1 \n";
    struct stored {
        std::string file;
        std::string rebuilt;
    };
    const stored files[] = {
        {"<end_of_day>\n39047 1 1 1 1 1 \n", "<end_of_day> \n" + rows},
        {" <market> LSE </market>\n</end_of_day>\n39047 1 1 1 1 1 \n",
         "<market> LSE </market> \n</end_of_day> \n" + rows},
        {"39047 1 1 1 1 1 \n", std::string(rebuild_eod_header) + rows},
        {"\xEF\xBB\xBF" "39047 1 1 1 1 1 \n", std::string(rebuild_eod_header) + rows},
    };
    for (const stored& f : files) {
        SCOPED_TRACE(f.file);
        write_bytes(eod, f.file);
        EXPECT_EQ(update_days(archive(), day0, day0), 1);
        EXPECT_EQ(read_bytes(eod), f.rebuilt);
    }
}

TEST_F(EodRebuild, UpdateVisitsEveryDayTheRangeTouches)
{
    const std::string folder = share_folder();
    for (int d = -1; d <= 2; ++d)
        write_bytes(folder + day_file_name("ABC", day0 + d),
                    day_file_text({{day0 + d + 0.5, 10.0 + d, 1}}));
    write_bytes(folder + "ABC.eod", rebuild_eod_header);

    // 21:36 to 02:24 the next day: both days.
    EXPECT_EQ(update_days(archive(), day0 + 0.9, day0 + 1.1), 2);
    EXPECT_EQ(read_bytes(folder + "ABC.eod"),
              std::string(rewritten_header) + "39048 10 10 10 10 1 \n39049 11 11 11 11 1 \n");
    EXPECT_EQ(update_days(archive(), day0 + 1, day0), 0);
    // Whole days: the days before and after, once each.
    EXPECT_EQ(update_days(archive(), day0 - 1, day0 + 2), 4);
    const auto table = read_string_matrix(folder + "ABC.eod");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), 8u);
}

TEST_F(EodRebuild, UpdateStartsTheEndOfDayFileOfAShareThatHasNone)
{
    const std::string folder = share_folder();
    write_bytes(folder + day_file_name("ABC", day0), day_file_text({{day0 + 0.5, 10, 1}}));
    EXPECT_EQ(update_days(archive(), day0, day0), 1);
    EXPECT_EQ(read_bytes(folder + "ABC.eod"), std::string(rebuild_eod_header) + "39048 10 10 10 10 1 \n");
    // Nothing to keep and no folder: nothing is made.
    EXPECT_EQ(update_days(archive(), day0, day0, "XYZ"), 0);
    EXPECT_FALSE(platform::folder_exists(install.install_dir() + "/data_archive/LSE/FTSE_100/XYZ"));
}

TEST_F(EodRebuild, GroupUpdateSumsItsShares)
{
    for (const char* symbol : {"ABC", "XYZ"}) {
        const std::string folder = share_folder(symbol);
        write_bytes(folder + day_file_name(symbol, day0), day_file_text({{day0 + 0.5, 10, 1}}));
        write_bytes(folder + day_file_name(symbol, day0 + 1),
                    day_file_text({{day0 + 1.5, 11, 1}}));
        write_bytes(folder + symbol + ".eod", rebuild_eod_header);
    }
    // The member "A.B.LSE" splits into three pieces and is passed over.
    const std::string dotted = share_folder("A.B");
    write_bytes(dotted + day_file_name("A.B", day0), day_file_text({{day0 + 0.5, 10, 1}}));
    write_bytes(dotted + "A.B.eod", rebuild_eod_header);

    // The Data Utilities' Update over the group, the day before today and today.
    const auto update_group = [&](const std::string& group) {
        return run_over_group(utility_operation::update, group, 1, day0 + 1);
    };
    EXPECT_EQ(update_group("FTSE_100"), "4 end-of-day rows written, 2 shares");
    EXPECT_EQ(read_bytes(dotted + "A.B.eod"), rebuild_eod_header);
    EXPECT_EQ(update_group("NO_SUCH_GROUP"), "0 end-of-day rows written, 0 shares");
}

TEST_F(EodRebuild, AFailedWriteLeavesTheOldFileAndCountsNothing)
{
    const std::string folder = share_folder();
    write_bytes(folder + day_file_name("ABC", day0), day_file_text({{day0 + 0.5, 10, 1}}));
    const std::string old_file = std::string(rebuild_eod_header) + "39047 1 1 1 1 1 \n";
    write_bytes(folder + "ABC.eod", old_file);
    {
        const unwritable_folder read_only(folder);
        EXPECT_EQ(update_days(archive(), day0, day0), 0);
    }
    EXPECT_EQ(read_bytes(folder + "ABC.eod"), old_file);
}

TEST(FirstValueOrder, ComparesTheFirstValueAndPutsEmptyRowsFirst)
{
    using row = std::vector<double>;
    EXPECT_TRUE(first_value_less(row{1, 9}, row{2, 0}));
    EXPECT_FALSE(first_value_less(row{2, 0}, row{1, 9}));
    EXPECT_FALSE(first_value_less(row{1, 9}, row{1, 0}));
    EXPECT_TRUE(first_value_less(row{}, row{1}));
    EXPECT_FALSE(first_value_less(row{1}, row{}));
    EXPECT_FALSE(first_value_less(row{}, row{}));
    EXPECT_TRUE(first_value_equal(row{1, 9}, row{1, 0}));
    EXPECT_FALSE(first_value_equal(row{1}, row{2}));
    EXPECT_TRUE(first_value_equal(row{}, row{2}));
}

} // namespace
