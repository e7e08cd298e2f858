// The one rule that puts a clock time without a date on a day.
#include <gtest/gtest.h>

#include "dates/clock_day.h"
#include "fixed_clock.h"
#include "support/clock_day_cases.h"

namespace {

// Up to the tolerance ahead: today's and taken; further, up to the limit: today's, from a
// clock running fast, beyond what may be stored; further still: the day before's.
TEST(ClockDay, ATimeAheadIsTodaysFromAFastClockUpToTheLimitAndYesterdaysBeyondIt)
{
    const double today = day_of(2026, 12, 15);
    for (const auto& c : test_support::clock_day_cases) {
        SCOPED_TRACE(c.what);
        const double now = today + clock_of(c.now_hour, c.now_minute, c.now_second);
        const double clock = clock_of(c.page_hour, c.page_minute, c.page_second);
        const double placed = place_clock_time(clock, now);
        EXPECT_NEAR(placed, today + c.day + clock, 1e-9);
        EXPECT_EQ(beyond_clock_lead(placed, now), c.fast);
    }
}

} // namespace
