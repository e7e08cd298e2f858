#pragma once
// The prices a day's figures are made of (a daily bar, an indicator's day, the values an
// analyser or a chart of changes takes), of prices that may hold the demo's simulated ticks:
// on a day that holds a market's tick, the demo's ticks of that day are left out, as every
// figure of the share leaves them out (equity::figure_prices_of, archive/day_row.h). A day the
// demo alone priced keeps its ticks: they are all the share has. A chart that draws the ticks
// themselves draws them all.
#include <functional>

#include "equity/time_series.h"

// `prices` sorted by time; `simulated` says whether a point is one of the demo's ticks. The
// end-of-day row's point is no tick and tells nothing of who priced its day.
time_series figure_prices(const time_series& prices,
                          const std::function<bool(const vector2D&)>& simulated);
