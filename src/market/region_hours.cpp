/*
 * Chooses a region's hours, as fractions of a day, and its date format; known_region_or_uk maps an
 * unknown region to the UK first.
 */
#include "market/region_hours.h"

#include "platform/time_units.h"

region_hours session_hours(market_region region)
{
    switch (known_region_or_uk(region)) {
    case market_region::us:
        return {13.0 / 24.0, 22.0 / 24.0};
    case market_region::eu:
        return {7.0 / 24.0, 16.0 / 24.0};
    case market_region::uk:
    case market_region::unknown:
        break;
    }
    return {8.0 / 24.0, 17.0 / 24.0};
}

region_hours daily_bar_hours(market_region region)
{
    if (known_region_or_uk(region) == market_region::us)
        return {13.0 / 24.0, 21.0 / 24.0};
    return session_hours(region);
}

// Needs no such mapping, since unknown already differs from us.
const char* region_date_format(market_region region)
{
    return region == market_region::us ? "mmm dd yyyy" : "dd mmm yyyy";
}
