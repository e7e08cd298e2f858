#pragma once
// The one rule that puts a clock time without a date (a quote page's "22:56:38", a teletext
// page's "14:32", a headline's "09:15") on a day. A page's own clock may run ahead of ours
// (two machines seldom agree), so how far a time lies ahead of the computer's clock decides:
// - up to clock_lead_tolerance ahead (or behind): today's time, counted as now;
// - further ahead, up to fast_clock_limit: still today's time, from a clock running fast. It
//   lies later than any time may be stored (latest_clock_moment), so the share refuses it
//   and the capture grid says why; a day early would store it as yesterday's price;
// - further ahead than that: the time is the day before's (a page showing yesterday's close
//   of 16:30 read at 10:00); a page whose clock is an hour or more off is rarer than a page
//   left at an earlier day's time.
// Ahead is counted to the time's next turn after now, across midnight: "00:05" read at
// 23:58 lies 7 minutes ahead, "22:00" read at 01:00 three hours behind.
#include "platform/datetime.h"
#include "platform/time_units.h"

// How far another machine's clock may run ahead of this one's for its times to count as now.
inline constexpr double clock_lead_tolerance = 5 * ONE_MINUTE;
// How far ahead a clock time may lie and still be read as today's from a clock running fast.
inline constexpr double fast_clock_limit = ONE_HOUR;

// The latest moment a clock time read at `now` may name: now plus the tolerance.
inline platform::TDateTime latest_clock_moment(platform::TDateTime now)
{
    return now + clock_lead_tolerance;
}

// True when a time lies further ahead of `now` than a clock may run ahead: a clock running
// fast, or a time zone set wrong.
inline bool beyond_clock_lead(platform::TDateTime when, platform::TDateTime now)
{
    return when > latest_clock_moment(now);
}

// The clock time (a fraction of a day; only its time of day counts, so a shifted time past
// midnight is fine) put on its day by the rule above. A time that is no finite number comes
// back unchanged.
platform::TDateTime place_clock_time(double clock, platform::TDateTime now);
