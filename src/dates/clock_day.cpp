#include "dates/clock_day.h"

#include <cmath>

platform::TDateTime place_clock_time(double clock, platform::TDateTime now)
{
    if (!std::isfinite(clock))
        return clock;
    const double time_of_day = clock - std::floor(clock);
    const platform::TDateTime latest = latest_clock_moment(now);
    const platform::TDateTime when = std::floor(latest) + time_of_day;
    return when > latest ? when - 1.0 : when;
}
