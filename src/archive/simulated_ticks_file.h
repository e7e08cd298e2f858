#pragma once
// Which ticks of a day file the demo simulated: "<symbol>_<dd-mm-yyyy>.simulated" beside the
// day file "<symbol>_<dd-mm-yyyy>.intra", one "time price" row per simulated tick, both
// numbers as the day file writes them. The day file keeps its own form, so every reader of day
// files (and a day file written before these marks) reads it as before; a tick of the day file
// that no row names came from a market.
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "platform/datetime.h"

// "<symbol>_<dd-mm-yyyy>.simulated".
std::string simulated_ticks_file_name(const std::string& symbol, platform::TDateTime day);

// Appends one row per tick, each (time, price) as its day file holds it. A file left ending in
// a cut row (a crash) loses that part first. True when all were written. The caller holds the
// instrument folder's lock.
bool append_simulated_ticks(const std::string& path, const std::vector<vector2D>& ticks);

// The order of read_simulated_ticks: by time, then by price.
bool simulated_tick_order(const vector2D& a, const vector2D& b);

// The ticks the file names, in simulated_tick_order, each time within 5 ms of a whole second
// read as that second (as a day file's rows are read); rows that are no two numbers, and a cut
// last row, are left out. Empty for a missing file. The caller holds the instrument folder's lock.
std::vector<vector2D> read_simulated_ticks(const std::string& path);
