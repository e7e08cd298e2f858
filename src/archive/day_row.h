#pragma once
// The end-of-day row a day's ticks make: the one way the program makes a day's row from its
// ticks (Update End-of-Day on a chart, Data Utilities' Update, the demo archive's rows), so
// that none of them leaves out the rule of the day's figures (archive/day_figures.h): a day
// whose ticks include a market's is made of the market's ticks alone, a day the demo alone
// priced keeps its ticks, and a tick of price 0 or below is no trade.
//
// Of the ticks kept, ordered by time: the date and open of the earliest, the close of the
// latest, the extremes of all, and the volume of the latest that carries one (a tick's volume
// is the day's volume so far; -1, as a teletext page gives none, carries none).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "geometry/geometry.h"

struct day_row {
    double date = 0.0;  // a whole day number
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::optional<double> volume;  // none when no tick kept carries one
};

// The row of ticks (time, price, volume) given in any order, `simulated` naming the demo's
// among them (time, price) in simulated_tick_order; nullopt when none is a trade.
std::optional<day_row> day_row_of_ticks(std::vector<std::array<double, 3>> ticks,
                                        const std::vector<vector2D>& simulated);

// The row of the ticks of a day file ("<symbol>_<dd-mm-yyyy>.intra"), with the marks beside
// it ("<symbol>_<dd-mm-yyyy>.simulated"); nullopt when it holds no trade or cannot be read.
// The caller holds the instrument folder's lock.
std::optional<day_row> day_row_of_file(const std::string& day_path);
