#include "market/market_calendar.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;

// The week of 13 November 2006: Monday 13th ... Sunday 19th.
TDateTime at(int day, int hour, int minute = 0, int second = 0, int msec = 0)
{
    return EncodeDate(2006, 11, day) + EncodeTime(hour, minute, second, msec);
}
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
    int open_minute, close_minute;

    bool open_during(long long minute) const
    {
        const TDateTime t = minute / 1440.0;
        const int weekday = platform::DayOfWeek(t);
        const long long of_day = minute % 1440;
        return weekday != 1 && weekday != 7 && of_day >= open_minute && of_day < close_minute;
    }

    // The first moment by which `minutes` open minutes have passed since `start`.
    long long add(long long start, long long minutes) const
    {
        long long m = start;
        while (!open_during(m))
            ++m;
        for (;; ++m) {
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
    const long long week_start = static_cast<long long>(EncodeDate(2006, 11, 13)) * 1440;
    for (const auto& region : regions) {
        for (long long start = week_start; start < week_start + 7 * 1440; start += 173) {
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

TEST(MarketCalendar, ThirdFridayAndWednesday)
{
    EXPECT_EQ(third_friday(11, 2006), EncodeDate(2006, 11, 17));
    EXPECT_EQ(third_wednesday(11, 2006), EncodeDate(2006, 11, 15));
    EXPECT_EQ(third_friday(3, 2024), EncodeDate(2024, 3, 15));
    // A month starting on a Friday.
    EXPECT_EQ(third_friday(9, 2006), EncodeDate(2006, 9, 15));
    EXPECT_EQ(third_wednesday(1, 1900), EncodeDate(1900, 1, 17));
    EXPECT_EQ(third_friday(12, 2100), EncodeDate(2100, 12, 17));
    for (const auto& [month, year] : {std::pair{13, 2006}, {0, 2006}, {6, 1899}, {1, 2101}}) {
        EXPECT_EQ(third_friday(month, year), 0.0) << month << "/" << year;
        EXPECT_EQ(third_wednesday(month, year), 0.0) << month << "/" << year;
    }
}

TEST(MarketCalendar, DateTimeFields)
{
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

    EXPECT_NEAR(encode_date_time(17, 11, 2006, 16, 30, 15, 250), t, 1e-9);
    EXPECT_THROW(encode_date_time(1, 13, 2006, 0, 0, 0, 0), platform::EConvertError);
    EXPECT_THROW(encode_date_time(1, 1, 2006, 24, 0, 0, 0), platform::EConvertError);
    // Fields are 16-bit: -1 is 65535, no valid hour.
    EXPECT_THROW(encode_date_time(1, 1, 2006, -1, 0, 0, 0), platform::EConvertError);
}

TEST(MarketCalendar, AddingHours)
{
    EXPECT_NEAR(add_hours(at(monday, 10), 3), at(monday, 13), 1e-9);
    EXPECT_NEAR(add_hours(at(monday, 1), -3), at(monday - 1, 22), 1e-9);
    EXPECT_NEAR(add_hours(at(monday, 1), 48), at(wednesday, 1), 1e-9);
}

} // namespace
