// The time-series file: its text, point for point as the twelve-digit string formatter writes
// it, and its writer, which leaves a file that already holds the text alone.
#include <cmath>
#include <limits>
#include <random>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "archive/time_series_file.h"
#include "platform/number_text.h"
#include "support/installation_fixture.h"

namespace {

// The text as it was made before it was written into one buffer: a string per number.
std::string text_number_by_number(const std::vector<vector2D>& points)
{
    std::string text;
    for (const auto& point : points)
        text += platform::format_g12(point.x) + "  " + platform::format_g12(point.y) + "\n";
    return text;
}

TEST(TimeSeriesText, PointByPointAsTheStringFormatterWritesIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<vector2D> table = {
        {45364.41666666667, 412.25}, {45364.5, -1},      {0, 0},           {-0.0, 100},
        {1234567890123.0, 1e-5},     {2.5e-300, 1e300},  {45365, 0.1 + 0.2}, {nan, 1},
        {45366.999999999, 99999.5},  {1, -std::numeric_limits<double>::infinity()}};
    EXPECT_EQ(time_series_text(table), text_number_by_number(table));
    EXPECT_EQ(time_series_text({}), "");
    EXPECT_EQ(time_series_text({{45364.5, 412.25}}), "45364.5  412.25\n");

    std::mt19937_64 generator(5);
    std::uniform_real_distribution<double> time(30000, 60000);
    std::uniform_real_distribution<double> price(-10, 1e6);
    std::vector<vector2D> many;
    for (int i = 0; i < 50000; ++i)
        many.push_back({time(generator), price(generator)});
    std::string appended = "before\n";
    append_time_series_text(appended, many);
    EXPECT_EQ(appended, "before\n" + text_number_by_number(many));
}

using TimeSeriesFile = test_support::installation_fixture;

ino_t inode_of(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST_F(TimeSeriesFile, WrittenWholeAndLeftAloneWhenItAlreadyHoldsTheText)
{
    const std::string path = install.path("ABC_LSE.ts");
    const std::vector<vector2D> points = {{45364.5, 412.25}, {45365.5, 413}};
    const std::string text = "45364.5  412.25\n45365.5  413\n";
    const std::string text_and_more = text + "1  2\n";
    struct row {
        const char* name;
        const char* old_text;  // nullptr: no file
        bool rewritten;
    };
    for (const row& r : {row{"no file yet", nullptr, true}, row{"the same text", text.c_str(), false},
                         row{"one point less", "45364.5  412.25\n", true},
                         row{"the same numbers written otherwise", "45364.5 412.25\n45365.5 413\n", true},
                         row{"the text and more", text_and_more.c_str(), true},
                         row{"empty", "", true}}) {
        SCOPED_TRACE(r.name);
        std::remove(path.c_str());
        if (r.old_text != nullptr)
            install.write_file("ABC_LSE.ts", r.old_text);
        const ino_t before = inode_of(path);
        ASSERT_TRUE(write_time_series_file(path, points));
        EXPECT_EQ(install.read_file("ABC_LSE.ts"), text);
        // A rewrite renames a new file into place.
        EXPECT_EQ(inode_of(path) != before, r.rewritten);
    }

    install.write_file("ABC_LSE.ts", "old\n");
    EXPECT_FALSE(write_time_series_file(install.path("missing/ABC_LSE.ts"), points));
    EXPECT_TRUE(write_time_series_file(path, {}));
    EXPECT_EQ(install.read_file("ABC_LSE.ts"), "");
}

} // namespace
