#pragma once
// A region's market hours, in the program's own time (UK time), as fractions of a day, and
// its date format. An unknown region takes the UK's throughout.
//
// Two sets of hours, and they differ for the US:
// - the session the market calendar counts as open-market time (market_calendar.h): nine hours
//   in every region, UK 08:00-17:00, EU 07:00-16:00, US 13:00-22:00;
// - the trading day of a daily price bar, whose end is the close the technical indicators
//   read: the same as the session for the UK and EU, but for the US 13:00-21:00, ending at
//   the New York exchanges' closing bell (16:00 there) rather than at the calendar's
//   nine-hour mark.
#include "market/region.h"

struct region_hours {
    double open = 0;
    double close = 0;
};

// The open-market session of the market calendar.
region_hours session_hours(market_region region);

// The trading day a daily bar spans; `close` is the day's closing price time.
region_hours daily_bar_hours(market_region region);

// The date format of the region, in the platform's format letters: "mmm dd yyyy" in the US,
// "dd mmm yyyy" elsewhere.
const char* region_date_format(market_region region);
