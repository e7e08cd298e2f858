/*
 * Tests trading hours per region, the arithmetic that adds open-market time to a moment, and the
 * date helpers beside it. Moments are TDateTime values, counted in days with the time as a
 * fraction, so an hour is 1/24 and tolerances are fractions of a day. The long-sum code is checked
 * against two independent models: minute_clock counts open minutes one by one, and walked_sum
 * steps from session to session. Extreme spans run in a child process, so that a sum which never
 * returned would fail the test and not hang it.
 */
#include "market/market_calendar.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;

// The week of 13 November 2006: Monday 13th ... Sunday 19th.
TDateTime at(int day, int hour, int minute = 0, int second = 0, int msec = 0)
{
    // Date and time add up because the whole part counts days and the fraction is the time of day.
    return EncodeDate(2006, 11, day) + EncodeTime(hour, minute, second, msec);
}
// Day numbers of that month, so plain arithmetic reaches other weeks: thursday + 7 is the 23rd.
constexpr int monday = 13, tuesday = 14, wednesday = 15, thursday = 16, friday = 17,
              saturday = 18, sunday = 19, next_monday = 20;

std::string shown(TDateTime t)
{
    return platform::FormatDateTime("ddd dd/mm/yyyy hh:nn:ss.zzz", t);
}

TEST(MarketCalendar, TradingMomentsAtTheSessionEdges)
{
    struct row {
        TDateTime t;
        std::string region;
        bool trading;
    };
    // Both ends of a session belong to it: 17:00 exactly still trades in the UK and one
    // millisecond later does not. The sessions are 8 to 17 for UK, 13 to 22 for US and 7 to 16 for
    // EU, Monday to Friday.
    const row rows[] = {
        {at(wednesday, 8), "UK", true},
        {at(wednesday, 17), "UK", true},
        {at(wednesday, 17, 0, 0, 1), "UK", false},
        {at(wednesday, 7, 59, 59, 999), "UK", false},
        {at(saturday, 12), "UK", false},
        {at(sunday, 12), "UK", false},
        {at(tuesday, 22), "US", true},
        {at(tuesday, 13), "US", true},
        {at(tuesday, 12, 59), "US", false},
        {at(tuesday, 22, 0, 0, 1), "US", false},
        {at(friday, 7), "EU", true},
        {at(friday, 16), "EU", true},
        {at(friday, 6, 59), "EU", false},
        {at(friday, 16, 0, 0, 1), "EU", false},
        // Region codes are exact: anything else trades in UK hours.
        {at(monday, 8), "uk", true},
        {at(monday, 7, 59), "uk", false},
        {at(monday, 17), "", true},
        {at(monday, 13), "us", true},
        {at(monday, 22), "us", false},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(is_trading_time_in_region(r.t, parse_market_region(r.region)), r.trading)
            << shown(r.t) << " " << r.region;
        // The functions without a region argument must agree with the UK ones, so UK rows are
        // checked twice, here and in the tests below.
        if (r.region == "UK") {
            EXPECT_EQ(is_trading_time(r.t), r.trading) << shown(r.t);
        }
    }
}

TEST(MarketCalendar, NextOpening)
{
    struct row {
        TDateTime t;
        std::string region;
        TDateTime expected;
    };
    // The result lies strictly after the given moment, even when that moment is itself an opening.
    // Starting from a closing time must also move on, since walked_sum relies on it to get from
    // one session to the next.
    const row rows[] = {
        {at(saturday, 12), "UK", at(next_monday, 8)},
        {at(sunday, 23), "UK", at(next_monday, 8)},
        {at(friday, 18), "UK", at(next_monday, 8)},
        {at(wednesday, 6), "UK", at(wednesday, 8)},
        {at(friday, 6), "UK", at(friday, 8)},
        {at(wednesday, 18), "UK", at(thursday, 8)},
        // Once the session has opened, the next opening is the next day's.
        {at(wednesday, 8), "UK", at(thursday, 8)},
        {at(friday, 12), "UK", at(next_monday, 8)},
        {region_close_time(at(friday, 9), market_region::eu), "EU", at(next_monday, 7)},
        {at(friday, 22), "US", at(next_monday, 13)},
        {at(monday, 12), "US", at(monday, 13)},
    };
    for (const auto& r : rows) {
        // A tolerance of 1e-9 day is about a tenth of a millisecond.
        EXPECT_NEAR(next_trading_open_in_region(r.t, parse_market_region(r.region)), r.expected,
                    1e-9)
            << shown(r.t) << " " << r.region;
        if (r.region == "UK") {
            EXPECT_NEAR(next_trading_open(r.t), r.expected, 1e-9) << shown(r.t);
        }
    }
}

TEST(MarketCalendar, OpeningAndClosingTimesOfTheDay)
{
    // Only the date of the argument counts: 03:00 on Tuesday, before the opening, still gives
    // Tuesday's close.
    EXPECT_NEAR(trading_close_time(at(tuesday, 3)), at(tuesday, 17), 1e-9);
    EXPECT_NEAR(region_open_time(at(tuesday, 23), market_region::us), at(tuesday, 13), 1e-9);
    EXPECT_NEAR(region_close_time(at(tuesday, 0), market_region::us), at(tuesday, 22), 1e-9);
    EXPECT_NEAR(region_open_time(at(tuesday, 12), market_region::eu), at(tuesday, 7), 1e-9);
    EXPECT_NEAR(region_close_time(at(tuesday, 12), parse_market_region("XX")), at(tuesday, 17),
                1e-9);
}

TEST(MarketCalendar, AddingTradingTime)
{
    const double hour = 1.0 / 24.0;
    struct row {
        TDateTime t;
        double d;
        std::string region;
        TDateTime expected;
    };
    // The longest case, from Thursday 12:00 with 45.5 hours: 5 on Thursday, 9 on Friday and 27
    // from Monday to Wednesday make 41, and the remaining 4.5 run from 8:00 to 12:30 on the second
    // Thursday.
    const row rows[] = {
        {at(monday, 16), 2 * hour, "UK", at(tuesday, 9)},
        {at(friday, 16), 2 * hour, "UK", at(next_monday, 9)},
        {at(monday, 10), hour, "UK", at(monday, 11)},
        // Up to the closing moment, and no further.
        {at(monday, 16), hour, "UK", at(monday, 17)},
        // Across two nights: an hour on Monday, nine on Tuesday, eight on Wednesday.
        {at(monday, 16), 18 * hour, "UK", at(wednesday, 16)},
        // Across a weekend and a whole week.
        {at(thursday, 12), 45 * hour + 30.0 / 1440.0, "UK", at(thursday + 7, 12, 30)},
        // A start outside the session counts from the next opening.
        {at(wednesday, 20), hour, "UK", at(thursday, 9)},
        {at(saturday, 3), hour, "UK", at(next_monday, 9)},
        // Nothing to add: the start comes back, even outside trading hours.
        {at(saturday, 3), 0.0, "UK", at(saturday, 3)},
        {at(wednesday, 12), -hour, "UK", at(wednesday, 12)},
        {at(monday, 21), 2 * hour, "US", at(tuesday, 14)},
        {at(friday, 15), 3 * hour, "EU", at(next_monday, 9)},
    };
    for (const auto& r : rows) {
        const TDateTime sum = add_trading_time_in_region(r.t, r.d, parse_market_region(r.region));
        EXPECT_NEAR(sum, r.expected, 1e-8)
            << shown(r.t) << " + " << r.d * 24 << " h " << r.region << " gave " << shown(sum);
        if (r.region == "UK") {
            EXPECT_NEAR(add_trading_time(r.t, r.d), r.expected, 1e-8) << shown(r.t);
        }
    }
}

// The open minutes between two moments, counted one minute at a time.
struct minute_clock {
    // Minutes since midnight. The opening minute counts and the closing one does not, so 8 * 60
    // and 17 * 60 give exactly 540 open minutes.
    int open_minute, close_minute;

    // Takes a minute by its number since day zero of TDateTime and tells whether the market is
    // open while it passes. The remainder is the minute of the day as long as the number is not
    // negative.
    bool open_during(long long minute) const
    {
        const TDateTime t = minute / 1440.0;
        // DayOfWeek counts from Sunday as 1 to Saturday as 7, so these two are the weekend.
        const int weekday = platform::DayOfWeek(t);
        const long long of_day = minute % 1440;
        return weekday != 1 && weekday != 7 && of_day >= open_minute && of_day < close_minute;
    }

    // The first moment by which `minutes` open minutes have passed since `start`.
    long long add(long long start, long long minutes) const
    {
        // Expects at least one minute to add; with zero the countdown below would step past its
        // end.
        long long m = start;
        while (!open_during(m))
            ++m;
        for (;; ++m) {
            // The count drops on open minutes alone, because && skips the decrement otherwise.
            // Returning the end of the last counted minute makes 60 minutes from 16:00 end at
            // 17:00 that day, and not at the next opening.
            if (open_during(m) && --minutes == 0)
                return m + 1;
        }
    }
};

TEST(MarketCalendar, AddingTradingTimeAgreesWithCountingMinutes)
{
    const struct {
        std::string region;
        minute_clock clock;
    } regions[] = {{"UK", {8 * 60, 17 * 60}}, {"EU", {7 * 60, 16 * 60}}, {"US", {13 * 60, 22 * 60}}};
    // Midnight at the start of Monday the 13th, in minutes.
    const long long week_start = static_cast<long long>(EncodeDate(2006, 11, 13)) * 1440;
    for (const auto& region : regions) {
        // Steps of 173 minutes give 59 starts over the week, weekend included, at shifting times
        // of the day.
        for (long long start = week_start; start < week_start + 7 * 1440; start += 173) {
            // 540 is one full session and 541 spills a minute into the next; 2700 is a full week,
            // and 6000 is eleven sessions and an hour.
            for (long long minutes : {1LL, 59LL, 540LL, 541LL, 1234LL, 2700LL, 6000LL}) {
                const TDateTime expected = region.clock.add(start, minutes) / 1440.0;
                const TDateTime sum =
                    add_trading_time_in_region(start / 1440.0, minutes / 1440.0,
                                               parse_market_region(region.region));
                ASSERT_NEAR(sum, expected, 1e-7)
                    << region.region << " " << shown(start / 1440.0) << " + " << minutes
                    << " min gave " << shown(sum) << ", counting gives " << shown(expected);
            }
        }
    }
}

// The sum walked one session at a time, from one closing to the next opening.
TDateTime walked_sum(TDateTime t, double d, market_region region)
{
    // Repeated subtraction leaves small rounding errors. Without this slack, a span that should
    // end exactly at a close could seem a trifle too long and jump to the next opening.
    const double half_millisecond = 0.5 / 86400000.0;
    // Written as a negation so that a NaN span also returns the start and does not enter the loop.
    if (!(d > 0))
        return t;
    // A start exactly at the close counts as trading; the loop then finds no time left in that
    // session and moves on.
    if (!is_trading_time_in_region(t, region))
        t = next_trading_open_in_region(t, region);
    for (;;) {
        const TDateTime close = region_close_time(t, region);
        if (d <= close - t + half_millisecond)
            return t + d;
        d -= close - t;
        // Each turn uses up the rest of one session and continues from the next opening, over
        // nights and weekends alike.
        t = next_trading_open_in_region(close, region);
    }
}

TEST(MarketCalendar, LongSumsAreCountedNotWalked)
{
    const double hour = 1.0 / 24.0;
    const double session = 9 * hour;
    // Some 26,000 sessions: a century of open-market time.
    const double century = 100 * 52 * 5 * session;
    // Starts before, at and after the session's edges, one millisecond before a close, and over
    // the weekend. The same list serves all three regions, so a moment inside one session lies
    // outside another.
    const TDateTime starts[] = {
        at(monday, 7, 59), at(monday, 8), at(tuesday, 12, 30), at(wednesday, 17),
        at(thursday, 16, 59, 59, 999), at(friday, 17), at(friday, 22), at(saturday, 3),
        at(sunday, 23, 59), at(monday, 13), at(friday, 21, 59), at(friday, 7)};
    // Whole numbers of sessions are the delicate ones, as they can end exactly at a close; the
    // others end somewhere inside a session.
    const double spans[] = {hour / 60, session, session + hour, 5 * session, 7 * session,
                            45 * session + 30.0 / 1440.0, 260 * session + 2 * hour,
                            century, century + 4 * hour + 7.0 / 1440.0};
    for (const std::string region : {"UK", "EU", "US"}) {
        for (const TDateTime start : starts) {
            for (const double d : spans) {
                const market_region r = parse_market_region(region);
                const TDateTime sum = add_trading_time_in_region(start, d, r);
                const TDateTime walked = walked_sum(start, d, r);
                ASSERT_NEAR(sum, walked, 1e-7)
                    << region << " " << shown(start) << " + " << d / session << " sessions gave "
                    << shown(sum) << ", walking gives " << shown(walked);
            }
        }
    }
    // A century's sum is counted in well under a millisecond; the fastest of a few runs, so
    // that a busy machine does not decide it.
    double fastest = 1.0;
    for (int run = 0; run < 5; ++run) {
        // A steady clock cannot be set back or forward during the run, as the wall clock can.
        const auto begun = std::chrono::steady_clock::now();
        const TDateTime sum = add_trading_time(at(tuesday, 12), century);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
        fastest = std::min(fastest, took.count());
        // 26,000 sessions from a Tuesday noon: 5,200 weeks later to the millisecond.
        EXPECT_NEAR(sum, at(tuesday, 12) + 5200 * 7, 1e-8);
    }
    EXPECT_LT(fastest, 0.001);
}

// Sums over a span of some 10^29 days and from starts no date can hold, in a child process
// that ends after ten seconds: exits 0 when each came back, far from where it started.
[[noreturn]] void sum_far_spans_and_exit()
{
    // If a sum does not return, the alarm's signal ends the process, and the parent sees a death
    // by signal instead of exit code 0.
    alarm(10);
    const TDateTime left = 45000.5;
    const TDateTime damaged = add_trading_time(left, 450016666666666666666666666666.5 - left);
    const TDateTime longest = add_trading_time_in_region(left, 1e300, market_region::us);
    // Near 4.5e29 neighbouring doubles lie about 7e13 days apart, so adding a day or a session
    // changes nothing. A loop stepping forward by sessions would stay where it is, and hence the
    // check is >= for this one.
    const TDateTime far = add_trading_time(4.5e29, 1.0);
    const TDateTime before = add_trading_time_in_region(-4.5e29, 1.0, market_region::eu);
    std::exit(damaged > 1e29 && longest > 1e299 && far >= 4.5e29 && before < -1e29 ? 0 : 1);
}

TEST(MarketCalendar, NoSpanHowsoeverLongMakesTheSumWait)
{
    // EXPECT_EXIT runs the call in a child process, so neither the alarm nor std::exit touches the
    // test program itself.
    EXPECT_EXIT(sum_far_spans_and_exit(), ::testing::ExitedWithCode(0), "");
}

TEST(MarketCalendar, ThirdFridayAndWednesday)
{
    // The third such weekday always falls on the 15th to the 21st. November 2006 began on a
    // Wednesday, so its first Friday was the 3rd and its third the 17th.
    EXPECT_EQ(third_friday(11, 2006), EncodeDate(2006, 11, 17));
    EXPECT_EQ(third_wednesday(11, 2006), EncodeDate(2006, 11, 15));
    EXPECT_EQ(third_friday(3, 2024), EncodeDate(2024, 3, 15));
    // A month starting on a Friday.
    EXPECT_EQ(third_friday(9, 2006), EncodeDate(2006, 9, 15));
    EXPECT_EQ(third_wednesday(1, 1900), EncodeDate(1900, 1, 17));
    EXPECT_EQ(third_friday(12, 2100), EncodeDate(2100, 12, 17));
    // Months outside 1 to 12 and years outside 1900 to 2100 give 0.0 and no exception, unlike
    // encode_date_time below. The first entry names the pair type, and the bare braces after it
    // are converted to that type.
    for (const auto& [month, year] : {std::pair{13, 2006}, {0, 2006}, {6, 1899}, {1, 2101}}) {
        EXPECT_EQ(third_friday(month, year), 0.0) << month << "/" << year;
        EXPECT_EQ(third_wednesday(month, year), 0.0) << month << "/" << year;
    }
}

TEST(MarketCalendar, DateTimeFields)
{
    // Fields left at their defaults make a valid date, midnight on the first day of year 1.
    const date_time_fields empty;
    EXPECT_EQ(empty.to_date_time(), EncodeDate(1, 1, 1));

    const TDateTime t = at(friday, 16, 30, 15, 250);
    const date_time_fields fields = date_time_fields::from_date_time(t);
    EXPECT_EQ(fields.day, 17);
    EXPECT_EQ(fields.month, 11);
    EXPECT_EQ(fields.year, 2006);
    EXPECT_EQ(fields.hour, 16);
    EXPECT_EQ(fields.minute, 30);
    EXPECT_EQ(fields.second, 15);
    EXPECT_EQ(fields.millisecond, 250);
    EXPECT_NEAR(fields.to_date_time(), t, 1e-9);
    date_time_fields copy;
    copy = fields;
    EXPECT_NEAR(copy.to_date_time(), t, 1e-9);

    // Arguments run from day to year and then from hour to millisecond, so the 13 in the next
    // check is the month.
    EXPECT_NEAR(encode_date_time(17, 11, 2006, 16, 30, 15, 250), t, 1e-9);
    EXPECT_THROW(encode_date_time(1, 13, 2006, 0, 0, 0, 0), platform::EConvertError);
    EXPECT_THROW(encode_date_time(1, 1, 2006, 24, 0, 0, 0), platform::EConvertError);
    // Fields are 16-bit: -1 is 65535, no valid hour.
    EXPECT_THROW(encode_date_time(1, 1, 2006, -1, 0, 0, 0), platform::EConvertError);
}

TEST(MarketCalendar, AddingHours)
{
    // These are hours of the clock, not of trading: 48 from Monday 1:00 is Wednesday 1:00, and
    // three back from there is Sunday 22:00.
    EXPECT_NEAR(add_hours(at(monday, 10), 3), at(monday, 13), 1e-9);
    EXPECT_NEAR(add_hours(at(monday, 1), -3), at(monday - 1, 22), 1e-9);
    EXPECT_NEAR(add_hours(at(monday, 1), 48), at(wednesday, 1), 1e-9);
}

} // namespace
