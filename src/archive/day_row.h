#pragma once
// The end-of-day row a day's ticks make: the one way the program makes a day's row from its
// ticks (Update End-of-Day on a chart, Data Utilities' Update, the demo archive's rows, the
// technical chart's bar of a day whose row the demo made), so
// that none of them leaves out the rule of the day's figures (archive/day_figures.h): a day
// whose ticks include a market's is made of the market's ticks alone, a day the demo alone
// priced keeps its ticks, and a tick of price 0 or below is no trade.
//
// Of the ticks kept, ordered by time: the date and open of the earliest, the close of the
// latest, the extremes of all, and the volume of the latest that carries one (a tick's volume
// is the day's volume so far; -1, as a teletext page gives none, carries none).
#include <array>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archive/eod_file.h"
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

// The demo's ticks of a day, in simulated_tick_order (archive/simulated_ticks_file.h).
using day_marks_reader = std::function<std::vector<vector2D>(double day)>;

// The days of `prices` (ticks and the points end-of-day rows put at their opens, sorted by
// time) whose row's point the rule of a day's figures passes over (archive/day_figures.h: a
// row the demo made, of a day a market has priced since), ascending. `marks_of` is asked only
// of a day that holds a row's point beside other points.
std::vector<double> days_of_rows_giving_way(std::span<const vector2D> prices,
                                            const day_marks_reader& marks_of);

// The rows of `days` (ascending) among an end-of-day file's rows and the ticks of their days
// give way to the rows the days' ticks make now (day_row_of_ticks, the row Update End-of-Day
// would write), point, bar and volume alike; a day keeps no row when none of its ticks is a
// trade. `rows` holds what read_eod_rows gives with the ticks among it, each series sorted by
// time: `price` the rows' points and the ticks' prices, `volume` the rows' volumes and the
// ticks' (at the ticks' times). Every other row stands as it is.
void take_rows_of_days(const eod_series& rows, std::span<const double> days,
                       const day_marks_reader& marks_of);

// The rows among their days' ticks as the day's figures take them: take_rows_of_days over the
// days whose rows give way (days_of_rows_giving_way).
void take_rows_as_figures(const eod_series& rows, const day_marks_reader& marks_of);
