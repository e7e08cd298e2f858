#pragma once
// Demo prices for a new installation, so that its charts show something before any price has
// been captured or imported: for each share of the share list whose archive folder holds no
// prices yet, an end-of-day file over about a year of weekdays and day files of ticks for the
// last few weekdays up to now, each tick carrying the day's volume so far. The prices are a
// random walk, the same for a share every time (seeded by its key), and the share's
// information file says that they are demo data.
// Folders that hold any end-of-day, day or time-series file are never touched.
#include <string>

#include "archive/archive_folder.h"
#include "platform/datetime.h"

struct demo_archive_settings {
    platform::TDateTime now = 0;
    int history_days = 400;     // calendar days of end-of-day rows before the day files
    int recent_days = 5;        // weekdays with day files, today included when it trades
    double tick_minutes = 2.0;  // between two ticks of a day file
    archive_location archive;   // where the files go; its tables: the shares and subgroups
};

// The settings a new installation's demo prices are written with: the ticks end with the
// weekday before `now`'s day. A captured price more than the late-tick tolerance older than a
// share's last point is dropped, so demo ticks reaching into the current day would cost the
// first day's captured prices.
demo_archive_settings new_installation_demo_settings(platform::TDateTime now);

// The text the information file of a share with demo prices carries.
inline constexpr const char* demo_data_note =
    "DEMO DATA: generated prices for trying the program, not market quotes";

// Writes the demo set of one share of the settings' share list; false when the share is
// unknown, its folder holds prices already, or a file could not be written.
bool write_demo_prices(const std::string& symbol, const std::string& market,
                       const demo_archive_settings& settings);

// write_demo_prices for every share of the list; the number of shares written.
int write_demo_archive(const demo_archive_settings& settings);
