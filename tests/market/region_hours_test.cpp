#include "market/region_hours.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/time_units.h"

namespace {

TEST(RegionHours, EachRegionsHoursAndDates)
{
    struct row {
        const char* code;
        double session_open, session_close;
        double bar_open, bar_close;
        std::string date_format;
    };
    const row rows[] = {
        {"UK", 8.0 / 24, 17.0 / 24, 8.0 / 24, 17.0 / 24, "dd mmm yyyy"},
        {"EU", 7.0 / 24, 16.0 / 24, 7.0 / 24, 16.0 / 24, "dd mmm yyyy"},
        // The daily bar ends at the closing bell, an hour before the calendar's session.
        {"US", 13.0 / 24, 22.0 / 24, 13.0 / 24, 0.875, "mmm dd yyyy"},
        // Codes that name no region keep the UK's hours and dates.
        {"", 8.0 / 24, 17.0 / 24, 8.0 / 24, 17.0 / 24, "dd mmm yyyy"},
        {"us", 8.0 / 24, 17.0 / 24, 8.0 / 24, 17.0 / 24, "dd mmm yyyy"},
        {"XX", 8.0 / 24, 17.0 / 24, 8.0 / 24, 17.0 / 24, "dd mmm yyyy"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string("region \"") + r.code + "\"");
        const market_region region = parse_market_region(r.code);
        EXPECT_EQ(session_hours(region).open, r.session_open);
        EXPECT_EQ(session_hours(region).close, r.session_close);
        EXPECT_EQ(daily_bar_hours(region).open, r.bar_open);
        EXPECT_EQ(daily_bar_hours(region).close, r.bar_close);
        EXPECT_EQ(region_date_format(region), r.date_format);
    }
}

} // namespace
