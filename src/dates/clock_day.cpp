#include "dates/clock_day.h"

#include <cmath>

platform::TDateTime place_clock_time(double clock, platform::TDateTime now)
{
    if (!std::isfinite(clock))
        return clock;
    const double time_of_day = clock - std::floor(clock);
    const platform::TDateTime latest = latest_clock_moment(now);
    // The latest turn of the time not later than the tolerance allows, and the next one.
    platform::TDateTime when = std::floor(latest) + time_of_day;
    if (when > latest)
        when -= 1.0;
    const platform::TDateTime next = when + 1.0;
    return next - now <= fast_clock_limit ? next : when;
}
