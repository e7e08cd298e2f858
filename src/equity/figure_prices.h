#pragma once
// The prices a day's figures are made of (a daily bar, an indicator's day, the values an
// analyser or a chart of changes takes), over prices of many days that may hold the demo's
// simulated ticks and the points of its end-of-day rows: each day as the rule of a day's
// figures keeps it (archive/day_figures.h), the rule every figure of the share follows
// (equity::figure_prices_of, archive/day_row.h). A chart that draws the ticks themselves draws
// them all.
#include <functional>
#include <vector>

#include "equity/time_series.h"

// `prices` sorted by time; `marks_of(day)` gives the demo's ticks of a day as its marks name
// them, in simulated_tick_order (archive/simulated_ticks_file.h).
time_series figure_prices(const time_series& prices,
                          const std::function<std::vector<vector2D>(double day)>& marks_of);
