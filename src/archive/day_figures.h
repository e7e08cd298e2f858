#pragma once
// Which of a day's prices its figures are made of: the one rule every figure of a share
// follows (its last price, the movers, the portfolio's valuation and closes, the end-of-day
// row made of a day's ticks, a chart's daily bar, the prices picked for an analysis), so that
// no two of them can tell a day differently.
//
// - A price of 0 or below is no price: nothing was traded at it.
// - A day that holds a market's tick (a tick its marks do not name as the demo's,
//   archive/simulated_ticks_file.h) is made of the market's prices alone: the demo's simulated
//   ticks of that day are passed over, and so is the point of an end-of-day row made while
//   the demo alone priced the day (archive/eod_file.h: the row's open, at 08:00:57.6).
// - A day the demo alone priced keeps its prices, its row among them: they are all the share
//   has.
//
// A row made while the demo alone priced its day is known by its open: a row made of ticks
// opens at the first of them (archive/day_row.h), so the demo's row opens at the price of the
// day's first simulated tick. The row carries no mark of its own, and a row of an earlier
// version is known the same way. A row made again of the market's ticks, or imported, opens
// at the market's price and counts as the market's; one that happens to open at the demo's
// first price gives way to the market's ticks of its day, which say the same or more.
#include <functional>
#include <span>
#include <vector>

#include "geometry/geometry.h"

// One flag per point of `day_points` (the price points of one day, in any order: ticks, and
// the point an end-of-day row puts at its open), true for a point the day's figures take.
// `simulated` names the demo's ticks in simulated_tick_order, as the day's marks hold them;
// marks of other days may be among them.
std::vector<bool> day_figure_flags(std::span<const vector2D> day_points,
                                   std::span<const vector2D> simulated);

// The point of an end-of-day row (its open, at its day's end-of-day time) is that of a row
// made while the demo alone priced the day: it opens at the day's first simulated tick.
bool is_demo_day_row_point(vector2D row_point, std::span<const vector2D> simulated);

// Calls `each` with the points of each day of `points` (sorted by time), day by day.
void for_each_day(std::span<const vector2D> points,
                  const std::function<void(double day, std::span<const vector2D> of_day)>& each);
