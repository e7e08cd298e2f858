/*
 * Checks the deletion of prices at or beyond a level within a time window, for the ticks in a
 * share's day files and for the lines of its .ts series. Both deletions run inside
 * rewrite_folder_files, which passes them the share_file_writes they work through, and the number
 * deleted comes back to the test. The tests write the files, delete, and compare both that number
 * and what is left on the disk. Window ends are excluded, the level itself is included, and a
 * write that fails must leave the files alone and count as 0.
 */
#include "archive_upkeep/level_deletion.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/share_file_writes.h"
#include "archive_fixture.h"
#include "platform/folders.h"

namespace {

using archive_test::archive_fixture;
using archive_test::day0;
using archive_test::day_file_name;
using archive_test::day_file_prices;
using archive_test::day_file_text;
using archive_test::unwritable_folder;
using test_support::read_bytes;
using test_support::write_bytes;

using LevelDeletion = archive_fixture;

// Make Deletions' two deletions as the command makes them: through the share's writes, in its
// turn (rewrite_folder_files).
int delete_days(const archive_location& archive, bool above, double level, double first,
                double last)
{
    // The lambda's number is passed on as the result, so a caller sees how many ticks went. The
    // folder given here has to be that of the same share as in the deletion, ABC on LSE.
    return rewrite_folder_files(instrument_archive_folder(archive, "ABC", "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return delete_intraday_selection(writes, archive, "ABC",
                                                                     "LSE", above, level, first,
                                                                     last);
                                });
}

int delete_series(const archive_location& archive, const std::string& symbol, bool above,
                  double level, double start, double end)
{
    // The symbol is a parameter here, unlike in delete_days, so that a share without a series can
    // be tried as well.
    return rewrite_folder_files(instrument_archive_folder(archive, symbol, "LSE"), nullptr,
                                [&](share_file_writes& writes) {
                                    return delete_ts_selection(writes, archive, symbol, "LSE",
                                                               above, level, start, end);
                                });
}

// Times in 64ths of the day, which the day files' number form keeps exactly: 28 is 10:30,
// 32 is noon.
double at(int sixty_fourths) { return day0 + sixty_fourths / 64.0; }

TEST_F(LevelDeletion, DeletesStrictlyInsideTheWindowAndTheLevelOnEitherSide)
{
    const std::string path = share_folder() + day_file_name("ABC", day0);
    // The ticks at 28 and 32 lie exactly on the window's ends and those at 24 and 36 lie outside.
    // Just the three at 29, 30 and 31, priced 200, 50 and 201, can be deleted.
    const std::string ticks = day_file_text({{at(24), 200, 1},
                                             {at(28), 200, 2},
                                             {at(29), 200, 3},
                                             {at(30), 50, 4},
                                             {at(31), 201, 5},
                                             {at(32), 200, 6},
                                             {at(36), 50, 7}});
    struct row {
        bool above;
        double level;
        std::vector<double> kept;
    };
    // Above 200 takes the 200 and the 201 inside the window and leaves 5 ticks. Below 50 takes the
    // single 50, and below 200 takes the 200 and the 50, so a price equal to the level goes on
    // either side. Above 500 finds nothing.
    const row rows[] = {
        {true, 200, {200, 200, 50, 200, 50}},
        {false, 50, {200, 200, 200, 201, 200, 50}},
        {false, 200, {200, 200, 201, 200, 50}},
        {true, 500, {200, 200, 200, 50, 201, 200, 50}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.above ? "above " : "below ") + std::to_string(r.level));
        // Written afresh for each row, because the row before has already removed ticks from the
        // file.
        write_bytes(path, ticks);
        const int expected = 7 - static_cast<int>(r.kept.size());
        // 10:30 to noon; the ticks at either moment stay.
        EXPECT_EQ(
            delete_days(archive(), r.above, r.level, at(28), at(32)),
            expected);
        EXPECT_EQ(day_file_prices(path), r.kept);
        // With nothing to delete the bytes must be the same, which says more than equal prices.
        if (expected == 0) {
            EXPECT_EQ(read_bytes(path), ticks);
        }
    }
}

TEST_F(LevelDeletion, TimeSeriesLinesThatStayKeepTheirBytes)
{
    const std::string path = share_folder() + "ABC_LSE.ts";
    // The window runs from 39048.4375 to 39048.5. The first line lies on its start and stays
    // despite its 300.50; 300 at .45 and 310 at .48 go, the latter with its extra field. 299.99 is
    // below the level, the line at .47 has no price to compare, and 39049 is too late. The double
    // blanks show that lines which stay are not formatted again.
    write_bytes(path, "39048.4375  300.50\n39048.45  300\n39048.46  299.99\n39048.47\n"
                      "39048.48 310 extra\n39049  300\n");
    EXPECT_EQ(delete_series(archive(), "ABC", true, 300, at(28), at(32)), 2);
    EXPECT_EQ(read_bytes(path), "39048.4375  300.50\n39048.46  299.99\n39048.47\n39049  300\n");
    // No file: nothing is made.
    EXPECT_EQ(delete_series(archive(), "XYZ", true, 300, at(28), at(32)), 0);
    EXPECT_FALSE(platform::file_exists(share_folder("XYZ") + "XYZ_LSE.ts"));
}

TEST_F(LevelDeletion, WalksEveryDayTheWindowTouches)
{
    const std::string folder = share_folder();
    // Every tick costs 500 against a level of 400, so time alone decides. The window from day 0.9
    // to 1.1 takes 0.95 from the first file and 1.05 from the second, leaving two ticks in each.
    for (int d = 0; d <= 1; ++d)
        write_bytes(folder + day_file_name("ABC", day0 + d),
                    day_file_text({{day0 + d + 0.05, 500, 1},
                                   {day0 + d + 0.125, 500, 2},
                                   {day0 + d + 0.95, 500, 3}}));
    // 21:36 to 02:24 the next day: the last tick of the first day and the first of the next.
    EXPECT_EQ(delete_days(archive(), true, 400, day0 + 0.9, day0 + 1.1),
              2);
    EXPECT_EQ(day_file_prices(folder + day_file_name("ABC", day0)),
              (std::vector<double>{500, 500}));
    EXPECT_EQ(day_file_prices(folder + day_file_name("ABC", day0 + 1)),
              (std::vector<double>{500, 500}));
}

TEST_F(LevelDeletion, AFailedWriteLeavesTheFilesAndCountsNothing)
{
    const std::string folder = share_folder();
    const std::string day = day_file_text({{at(30), 500, 1}});
    // Both files hold a price of 500 at 39048.46875, which is at(30) and inside the window.
    // Without the write failure each deletion would therefore return 1, so the 0 below can't come
    // from finding nothing.
    const std::string series = "39048.46875  500\n39049  500\n";
    write_bytes(folder + day_file_name("ABC", day0), day);
    write_bytes(folder + "ABC_LSE.ts", series);
    {
        // The guard lives for this block alone, so the files are read back after it has gone.
        const unwritable_folder read_only(folder);
        EXPECT_EQ(delete_days(archive(), true, 400, at(28), at(32)), 0);
        EXPECT_EQ(delete_series(archive(), "ABC", true, 400, at(28), at(32)), 0);
    }
    EXPECT_EQ(read_bytes(folder + day_file_name("ABC", day0)), day);
    EXPECT_EQ(read_bytes(folder + "ABC_LSE.ts"), series);
}

} // namespace
