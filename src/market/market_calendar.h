#pragma once
// The markets' trading calendar: trading hours by region, the next opening, adding
// open-market time, and the third Friday and Wednesday of a month. Stateless; safe on any
// thread. The hours are each region's session (session_hours, region_hours.h); an unknown
// region keeps the UK's. Monday to Friday trade, with no holidays. The functions without a
// region are the UK's.
#include <cstdint>

#include "market/region.h"
#include "platform/datetime.h"

// A date and time taken apart into its fields.
struct date_time_fields {
    std::uint16_t day = 1;
    std::uint16_t month = 1;
    std::uint16_t year = 1;
    std::uint16_t hour = 0;
    std::uint16_t minute = 0;
    std::uint16_t second = 0;
    std::uint16_t millisecond = 0;

    static date_time_fields from_date_time(platform::TDateTime t);
    // Raises platform::EConvertError when a field is out of range.
    platform::TDateTime to_date_time() const;
};

// Each field is taken as a 16-bit unsigned value; raises platform::EConvertError when one is
// out of range.
platform::TDateTime encode_date_time(int day, int month, int year, int hour, int minute,
                                     int second, int millisecond);

// The date (midnight) of the month's third Friday / Wednesday; 0 when the month is outside
// 1..12 or the year outside 1900..2100.
platform::TDateTime third_friday(int month, int year);
platform::TDateTime third_wednesday(int month, int year);

// t moved by n hours (n may be negative).
platform::TDateTime add_hours(platform::TDateTime t, int n);

// Inside the trading hours of a trading day; the opening and closing moments belong to them.
bool is_trading_time(platform::TDateTime t);
bool is_trading_time_in_region(platform::TDateTime t, market_region region);

// The next session's opening: the same day's when t is a trading day before its opening,
// else the following trading day's. Never earlier than t.
platform::TDateTime next_trading_open(platform::TDateTime t);
platform::TDateTime next_trading_open_in_region(platform::TDateTime t, market_region region);

// Opening and closing moments on t's day.
platform::TDateTime trading_close_time(platform::TDateTime t);
platform::TDateTime region_open_time(platform::TDateTime t, market_region region);
platform::TDateTime region_close_time(platform::TDateTime t, market_region region);

// t moved by d days of open-market time: the closed hours and days in between do not count.
// A start outside trading hours first moves to the next opening; d <= 0 gives t unchanged.
platform::TDateTime add_trading_time(platform::TDateTime t, double d);
platform::TDateTime add_trading_time_in_region(platform::TDateTime t, double d,
                                               market_region region);
