// One article per chunk: links, dates and times near the chunk, the defaults, and the repair
// of date-times that are negative or in the future.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "extraction/article_creation.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;

using ArticleCreation = extraction_fixture;

// Each row runs associate_nearby on a list in ascending offset order and checks both output slots.
// An item counts only if it lies less than 1750 from the chunk: 5000 - 3251 = 1749 is taken, 5000
// - 3250 = 1750 is not.
TEST(AssociateNearby, TableOfPositions)
{
    struct row {
        const char* what;
        std::vector<text_match> items;
        int position;
        std::string first, second;
    };
    // The row with the chunk after every item fails for want of a following item, not for
    // distance: 9000 - 8500 = 500 is well inside the limit.
    const row rows[] = {
        {"one on each side", {{4000, "a"}, {6000, "b"}}, 5000, "a", "b"},
        {"both too far", {{3000, "a"}, {6800, "b"}}, 5000, "-", "-"},
        {"1749 still counts", {{3251, "a"}, {6749, "b"}}, 5000, "a", "b"},
        {"1750 does not", {{3250, "a"}, {6750, "b"}}, 5000, "-", "-"},
        {"chunk before every item: the first for both", {{1000, "a"}, {1200, "b"}}, 100, "a",
         "a"},
        {"chunk after every item: nothing", {{8000, "a"}, {8500, "b"}}, 9000, "-", "-"},
        {"an item at the chunk's offset is before it", {{5000, "a"}, {5100, "b"}}, 5000, "a",
         "b"},
        {"the nearest on each side", {{1000, "a"}, {4900, "b"}, {5200, "c"}, {5300, "d"}},
         5000, "b", "c"},
        {"empty list", {}, 5000, "-", "-"},
    };
    for (const row& r : rows) {
        // The dash marks a slot that was not written. Where nothing qualifies, associate_nearby
        // leaves the caller's text alone, so a caller can put its defaults in beforehand.
        std::string first = "-", second = "-";
        associate_nearby(&r.items, r.position, first, second);
        EXPECT_EQ(first, r.first) << r.what;
        EXPECT_EQ(second, r.second) << r.what;
    }
    std::string first = "-", second = "-";
    associate_nearby(nullptr, 0, first, second);
    EXPECT_EQ(first + second, "--");
}

TEST_F(ArticleCreation, FieldsDefaultsAndDateTimes)
{
    // A whole minute, because the default time is written as text without seconds and read back;
    // seconds here would break the comparison of dt_1 with now below.
    now = today + clock_of(13, 5);
    // Offset 100 lies before the only link, date and time, so each of them fills both slots.
    // Offset 9000 lies after them all and gets none.
    const std::vector<text_match> chunks{{100, "Abc Holdings reports record profits!"},
                                         {9000, "Xbp Group issues new shares!"}};
    const std::vector<text_match> links{{150, "http://news.example.com/abc.html"}};
    const std::vector<text_match> dates{{120, "12 March 2024"}};
    const std::vector<text_match> times{{130, "09:30"}};

    const auto articles =
        CreateArticle("http://news.example.com/", &links, &chunks, &dates, &times);
    ASSERT_NE(articles, nullptr);
    ASSERT_EQ(articles->size(), 2u);

    const article& near_items = (*articles)[0];
    EXPECT_EQ(near_items.origin_url, "http://news.example.com/");
    EXPECT_EQ(near_items.position_found, 100);
    EXPECT_EQ(near_items.body, "Abc Holdings reports record profits!");
    EXPECT_EQ(near_items.link1, "http://news.example.com/abc.html");
    EXPECT_EQ(near_items.link2, near_items.link1);
    EXPECT_EQ(near_items.date_1, "12 March 2024");
    EXPECT_EQ(near_items.time_2, "09:30");
    EXPECT_NEAR(near_items.dt_1, day_of(2024, 3, 12) + clock_of(9, 30), 1e-9);
    EXPECT_EQ(near_items.p_rel + near_items.s_rel + near_items.t_rel, 0);

    // After every item: today's date and the present time, read back into the date-times.
    const article& far_away = (*articles)[1];
    // A link has no default, unlike the date and time, so it stays empty.
    EXPECT_EQ(far_away.link1, "");
    EXPECT_EQ(far_away.date_1, "13 Mar 2024");
    EXPECT_EQ(far_away.date_2, "13 Mar 2024");
    EXPECT_EQ(far_away.time_1, "13:05");
    EXPECT_NEAR(far_away.dt_1, now, 1e-9);
    EXPECT_NEAR(far_away.dt_2, now, 1e-9);
    EXPECT_NEAR(far_away.time_created, now, 1e-9);

    // One line for the whole call, although it made two articles.
    EXPECT_EQ(starting_with(activity(), "News Update : created articles : assoc OK").size(), 1u);
    // Without chunks, whether the list is null or empty, the result is null and not an empty list.
    EXPECT_EQ(CreateArticle("x", &links, nullptr, &dates, &times), nullptr);
    const std::vector<text_match> none;
    EXPECT_EQ(CreateArticle("x", &links, &none, &dates, &times), nullptr);
}

TEST_F(ArticleCreation, DateTimesInTheFutureMoveToThisYear)
{
    struct row {
        const char* what;
        double value;
        // True means the date-time is usable, not that it changed: the row in the past expects
        // true with its value untouched.
        bool repaired;
        double expected;
    };
    // The negative row rounds down to whole days: -1.25 is day -2 plus 0.75. Day 0 is 30 December
    // 1899, so that is 28 December at 18:00, and only the year is replaced.
    const row rows[] = {
        {"next year", day_of(2025, 2, 3) + clock_of(8, 15), true,
         day_of(2024, 2, 3) + clock_of(8, 15)},
        {"later this year stays in the future", day_of(2024, 6, 1) + clock_of(8, 0), true,
         day_of(2024, 6, 1) + clock_of(8, 0)},
        {"negative: its month and day this year", -1.25, true, day_of(2024, 12, 28) + 0.75},
        {"in the past: untouched", day_of(2023, 5, 5), true, day_of(2023, 5, 5)},
    };
    for (const row& r : rows) {
        // A copy, since repair_date_time changes its argument in place.
        double value = r.value;
        EXPECT_EQ(repair_date_time(value, now), r.repaired) << r.what;
        EXPECT_NEAR(value, r.expected, 1e-9) << r.what;
    }
    // 29 February has no day in 2023.
    now = day_of(2023, 3, 1);
    double leap = day_of(2024, 2, 29);
    EXPECT_FALSE(repair_date_time(leap, now));
    // A failed repair leaves the value exactly as it was, hence the comparison without a
    // tolerance.
    EXPECT_EQ(leap, day_of(2024, 2, 29));
}

TEST_F(ArticleCreation, RepairIsLoggedPerDateTime)
{
    // Noon, so that a date wrongly given the reading's clock would differ from one at the day's
    // start. Both dates below lie in the future from here, so both need repair.
    now = day_of(2023, 3, 1) + clock_of(12, 0);
    const std::vector<text_match> chunks{{100, "Abc Holdings reports record profits!"}};
    // The chunk at 100 stands between the two, so the leap day becomes the first date and 3
    // January the second. Moved to 2023, the first has no valid day and the second does.
    const std::vector<text_match> dates{{50, "29 February 2024"}, {200, "3 January 2024"}};
    // Links and times may be null; only the chunks are required.
    const auto articles = CreateArticle("src", nullptr, &chunks, &dates, nullptr);
    ASSERT_NE(articles, nullptr);
    // The activity log names both checks, while the error log below names only the one that
    // failed.
    EXPECT_EQ(starting_with(activity(), "create article:: consistency check 1").size(), 1u);
    EXPECT_EQ(starting_with(activity(), "create article:: consistency check 2").size(), 1u);
    EXPECT_EQ(starting_with(errors(), "create article:: consistency check 1 :: failed").size(),
              1u);
    EXPECT_TRUE(starting_with(errors(), "create article:: consistency check 2").empty());
    // A date without a time of day stands at the day's start, not at the reading's clock.
    EXPECT_NEAR((*articles)[0].dt_2, day_of(2023, 1, 3), 1e-9);
}

} // namespace
