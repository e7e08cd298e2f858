#include "dates/date_time_combinations.h"

#include <string>

#include "fixed_clock.h"
#include "support/computer_zone.h"
#include "regex/text_patterns.h"
#include "dates/time_recognition.h"

namespace {

using date_time_combinations = text_dates_test;

constexpr double tolerance = 1e-9;

TEST_F(date_time_combinations, date_and_time_add_up)
{
    const double day = day_of(2005, 3, 21);
    EXPECT_NEAR(find_date_time_in_text("21/03/2005", "14:30"), day + clock_of(14, 30), tolerance);
    EXPECT_EQ(find_date_time_in_text("21 March 2005", ""), day);
    EXPECT_NEAR(guess_date_time_in_text("21st March 2005", "4:30pmET"), day + clock_of(21, 30), tolerance);
    EXPECT_EQ(guess_date_time_in_text("March 21 2005", ""), day);
    // A zone shift past midnight lands on the next day.
    EXPECT_NEAR(find_date_time_in_text("21/03/2005", "11:30pm EST"), day + 1 + clock_of(4, 30),
                tolerance);
    EXPECT_NEAR(find_date_time_in_text("21/03/2005", "11:30pmEST"), day + 1 + clock_of(4, 30), tolerance);
}

TEST_F(date_time_combinations, an_unread_date_is_flagged)
{
    EXPECT_NEAR(find_date_time_in_text("sometime", "10:30"), 36526.4375, tolerance);
    const date_reading reading = read_date_time_in_text("sometime", "10:30");
    EXPECT_FALSE(reading.recognised);
    EXPECT_NEAR(reading.value, 36526.4375, tolerance);
    EXPECT_TRUE(read_date_time_in_text("21/03/2005", "10:30").recognised);
    EXPECT_FALSE(read_guessed_date_time("Posted 21 March 2005", "10:30").recognised);
    EXPECT_TRUE(read_guessed_date_time("12/03/25", "10:30").recognised);
}

// The date and time fields of quote pages and news pages, read together. Each row was read
// wrongly before: a number taken as both day and month, an am/pm or zone word read out of
// another word, or "p.m." dropped.
TEST_F(date_time_combinations, date_and_time_fields_of_real_pages)
{
    const std::string us_date(text_patterns::US_DATE);
    const std::string format_12h(text_patterns::FORMAT_12H);
    {
        // New York keeps summer time in June: its 16:30 is 20:30 on a computer keeping UTC.
        const test_support::computer_zone utc("UTC");
        EXPECT_NEAR(guess_date_time_in_text("2024-06-03", "4:30 p.m. ET"),
                    day_of(2024, 6, 3) + clock_of(20, 30), tolerance);
    }
    EXPECT_NEAR(guess_date_time_in_text("21-03-24", "9:05"), day_of(2024, 3, 21) + clock_of(9, 5), tolerance);
    // A quote row of a US price history, whose time cell carries the market's name.
    EXPECT_NEAR(find_date_time_with_format(us_date, "03/14/2025", format_12h, "market close 4:00 p.m.", 5),
                day_of(2025, 3, 14) + clock_of(21, 0), tolerance);
    EXPECT_NEAR(find_date_time_with_format(us_date, "03/14/2025", format_12h, "Pre-market 8:00am stream", 5),
                day_of(2025, 3, 14) + clock_of(13, 0), tolerance);
}

TEST_F(date_time_combinations, named_forms_with_an_hour_offset)
{
    const std::string us_date(text_patterns::US_DATE);
    const std::string time_digit(text_patterns::TIME_DIGIT);
    const std::string format_12h(text_patterns::FORMAT_12H);
    const double day = day_of(2005, 12, 31);

    EXPECT_NEAR(find_date_time_with_format(us_date, "12/31/2005", time_digit, "00:15", -1),
                day - 0.03125, tolerance);
    EXPECT_NEAR(find_date_time_with_format(us_date, "12/31/2005", format_12h, "4:00pm", 5),
                day + 0.875, tolerance);
    EXPECT_THROW(find_date_time_with_format(us_date, "12/31/2005", time_digit, "n/a", 0), missing_clock_time);

    const date_reading row = read_date_time_with_format(us_date, "12/31/2005 10:30", time_digit, "10:30", 0);
    EXPECT_FALSE(row.recognised);
    EXPECT_TRUE(read_date_time_with_format(us_date, "12/31/2005", time_digit, "10:30", 0).recognised);
}

} // namespace
