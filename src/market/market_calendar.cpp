#include "market/market_calendar.h"

#include <cmath>

#include "market/region_hours.h"
#include "platform/time_units.h"

namespace {

using platform::TDateTime;

// A moment that displays as the opening or closing millisecond counts as that moment: the
// sum of a date and a time of day is not exact in binary, and 17:00:00.000 must still be
// inside the session.
constexpr double half_millisecond = 0.5 / 86400000.0;

constexpr int sunday = 1;
constexpr int wednesday = 4;
constexpr int friday = 6;
constexpr int saturday = 7;

double time_of_day(TDateTime t)
{
    return std::fmod(t, 1.0);
}

TDateTime day_of(TDateTime t)
{
    return t - std::fmod(t, 1.0);
}

bool trading_moment(TDateTime t, const region_hours& hours)
{
    const int weekday = platform::DayOfWeek(t);
    if (weekday == saturday || weekday == sunday)
        return false;
    const double f = time_of_day(t);
    return f >= hours.open - half_millisecond && f <= hours.close + half_millisecond;
}

TDateTime next_open(TDateTime t, const region_hours& hours)
{
    const TDateTime day = day_of(t);
    const int weekday = platform::DayOfWeek(t);
    if (weekday == saturday)
        return day + 2 + hours.open;
    if (weekday == sunday)
        return day + 1 + hours.open;
    if (time_of_day(t) < hours.open - half_millisecond)
        return day + hours.open;
    if (weekday == friday)
        return day + 3 + hours.open;
    return day + 1 + hours.open;
}

// The trading day `sessions` trading days after `day` (a Monday to Friday midnight), counted
// in whole weeks of five sessions and the days left over, so that no count is walked.
TDateTime trading_days_after(TDateTime day, double sessions)
{
    const int monday = 2;
    const double weeks = std::floor(sessions / 5.0);
    const double rest = sessions - 5.0 * weeks;
    const double weekday = platform::DayOfWeek(day) - monday;  // 0 to 4
    const double weekend = weekday + rest >= 5.0 ? 2.0 : 0.0;
    return day + 7.0 * weeks + rest + weekend;
}

TDateTime add_open_time(TDateTime t, double d, const region_hours& hours)
{
    if (!(d > 0))
        return t;
    // Time outside the sessions does not count: start at the next opening.
    if (!trading_moment(t, hours))
        t = next_open(t, hours);
    const TDateTime day = day_of(t);
    const double session = hours.close - hours.open;
    // The open-market time from this session's opening to the end, and how many sessions it
    // passes whole. An end on a closing moment stays there rather than at the next opening.
    const double from_open = t - (day + hours.open) + d;
    const double passed = std::ceil((from_open - half_millisecond) / session) - 1.0;
    if (!(passed > 0))
        return t + d;
    return trading_days_after(day, passed) + hours.open + (from_open - passed * session);
}

TDateTime third_weekday(int month, int year, int weekday)
{
    if (month < 1 || month > 12 || year < 1900 || year > 2100)
        return 0.0;
    const TDateTime first = platform::EncodeDate(year, month, 1);
    const TDateTime next = month == 12 ? platform::EncodeDate(year + 1, 1, 1)
                                       : platform::EncodeDate(year, month + 1, 1);
    int count = 0;
    for (TDateTime date = first; date < next; date += 1.0) {
        if (platform::DayOfWeek(date) == weekday && ++count == 3)
            return date;
    }
    return 0.0;
}

// The fields as the record stores them, each value cut to the record's 16 bits.
date_time_fields fields_of(int day, int month, int year, int hour, int minute, int second,
                           int millisecond)
{
    date_time_fields fields;
    fields.day = static_cast<std::uint16_t>(day);
    fields.month = static_cast<std::uint16_t>(month);
    fields.year = static_cast<std::uint16_t>(year);
    fields.hour = static_cast<std::uint16_t>(hour);
    fields.minute = static_cast<std::uint16_t>(minute);
    fields.second = static_cast<std::uint16_t>(second);
    fields.millisecond = static_cast<std::uint16_t>(millisecond);
    return fields;
}

} // namespace

date_time_fields date_time_fields::from_date_time(TDateTime t)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    platform::DecodeDate(t, year, month, day);
    platform::DecodeTime(t, hour, minute, second, msec);
    return fields_of(day, month, year, hour, minute, second, msec);
}

TDateTime date_time_fields::to_date_time() const
{
    return platform::EncodeTime(hour, minute, second, millisecond) +
           platform::EncodeDate(year, month, day);
}

TDateTime encode_date_time(int day, int month, int year, int hour, int minute, int second,
                           int millisecond)
{
    return fields_of(day, month, year, hour, minute, second, millisecond).to_date_time();
}

TDateTime third_friday(int month, int year)
{
    return third_weekday(month, year, friday);
}

TDateTime third_wednesday(int month, int year)
{
    return third_weekday(month, year, wednesday);
}

TDateTime add_hours(TDateTime t, int n)
{
    return t + n * ONE_HOUR;
}

bool is_trading_time(TDateTime t)
{
    return trading_moment(t, session_hours(market_region::uk));
}

bool is_trading_time_in_region(TDateTime t, market_region region)
{
    return trading_moment(t, session_hours(region));
}

TDateTime next_trading_open(TDateTime t)
{
    return next_open(t, session_hours(market_region::uk));
}

TDateTime next_trading_open_in_region(TDateTime t, market_region region)
{
    return next_open(t, session_hours(region));
}

TDateTime trading_close_time(TDateTime t)
{
    return day_of(t) + session_hours(market_region::uk).close;
}

TDateTime region_open_time(TDateTime t, market_region region)
{
    return day_of(t) + session_hours(region).open;
}

TDateTime region_close_time(TDateTime t, market_region region)
{
    return day_of(t) + session_hours(region).close;
}

TDateTime add_trading_time(TDateTime t, double d)
{
    return add_open_time(t, d, session_hours(market_region::uk));
}

TDateTime add_trading_time_in_region(TDateTime t, double d, market_region region)
{
    return add_open_time(t, d, session_hours(region));
}
