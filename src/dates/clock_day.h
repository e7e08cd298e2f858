#pragma once
// The one rule that puts a clock time without a date (a quote page's "22:56:38", a teletext
// page's "14:32", a headline's "09:15") on a day. The time is today's unless that would lie
// ahead of the computer's clock, then the day before's; but a page's own clock may run ahead
// of ours by seconds or a few minutes (two machines seldom agree), and such a time is still
// today's, not yesterday's, and a time just after midnight read just before it is tomorrow's.
#include "platform/datetime.h"
#include "platform/time_units.h"

// How far another machine's clock may run ahead of this one's for its times to count as now.
inline constexpr double clock_lead_tolerance = 5 * ONE_MINUTE;

// The latest moment a clock time read at `now` may name: now plus the tolerance.
inline platform::TDateTime latest_clock_moment(platform::TDateTime now)
{
    return now + clock_lead_tolerance;
}

// The clock time (a fraction of a day; only its time of day counts, so a shifted time past
// midnight is fine) on the latest day on which it is not later than latest_clock_moment(now).
// A time that is no finite number comes back unchanged.
platform::TDateTime place_clock_time(double clock, platform::TDateTime now);
