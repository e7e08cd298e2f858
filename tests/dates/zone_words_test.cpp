// A clock time that names its zone lands on the computer's clock with the zone's rule on the
// page's date, whatever zone the computer keeps.
#include <gtest/gtest.h>

#include <string>

#include "dates/clock_day.h"
#include "dates/date_time_combinations.h"
#include "dates/time_recognition.h"
#include "fixed_clock.h"
#include "support/computer_zone.h"
#include "support/zone_word_cases.h"

namespace {

using namespace test_support;

// "16:30 <zone>" on the week's day, on the date's own and put on its day by the clock, read
// half an hour after the close: a close read in the hour after it is taken, never from a clock
// running fast.
TEST(ZoneWords, LandOnTheComputersClockInEveryWeek)
{
    for (const auto& computer : computer_zones) {
        const computer_zone zone(computer.tz);
        for (std::size_t w = 0; w < zone_weeks.size(); ++w) {
            const zone_week& week = zone_weeks[w];
            const double day = day_of(week.year, week.month, week.day);
            for (const auto& word : zone_word_cases) {
                const std::string text = std::string("4:30 PM ") + word.word;
                SCOPED_TRACE(text + ", " + week.name + ", computer keeping " + computer.tz);
                const double expected =
                    day + clock_of(16, 30) + (computer.offsets[w] - word.offsets[w]) / 1440.0;
                const clock_text_reading clock = read_clock_text(text);
                ASSERT_TRUE(clock.zone.named);
                EXPECT_NEAR(clock.zone.on_day(day, clock.time.value), expected, 1e-9);
                const std::string date = std::to_string(week.day) + "/" +
                                         std::to_string(week.month) + "/" +
                                         std::to_string(week.year);
                EXPECT_NEAR(find_date_time_in_text(date, text), expected, 1e-9);
                const double now = expected + 30.0 / 1440;
                const double placed = clock.zone.placed(clock.time.value, now);
                EXPECT_NEAR(placed, expected, 1e-9);
                EXPECT_FALSE(beyond_clock_lead(placed, now));
            }
        }
    }
}

// A time without a zone word is the computer's own, on every computer.
TEST(ZoneWords, NoZoneIsTheComputersOwnTime)
{
    for (const auto& computer : computer_zones) {
        const computer_zone zone(computer.tz);
        const double day = day_of(2025, 7, 16);
        EXPECT_NEAR(find_date_time_in_text("16/7/2025", "4:30 PM"), day + clock_of(16, 30), 1e-9)
            << computer.tz;
        const clock_text_reading clock = read_clock_text("16:30");
        EXPECT_NEAR(clock.zone.placed(clock.time.value, day + clock_of(17, 0)),
                    day + clock_of(16, 30), 1e-9)
            << computer.tz;
    }
}

} // namespace
