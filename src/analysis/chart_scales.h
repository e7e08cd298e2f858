#pragma once
// The scales of the technical-analysis chart's panels: a column of value labels right of each
// panel's plot and a strip of time labels under the price plot. Ticks are chosen so that their
// labels stand apart at the panel's size; the labels are written in the scale's own space,
// where no price or indicator is drawn.
#include <functional>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "market/region.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

// The step of value_ticks: 1, 2 or 5 times a power of ten; 0 for an empty or unreadable range.
double value_tick_step(double low, double high, int max_count);
// Values 1, 2 or 5 times a power of ten apart, every one of them with low <= v <= high, at most
// max_count of them (at least one step is taken); none for an empty or unreadable range.
std::vector<double> value_ticks(double low, double high, int max_count);

// A value as its label reads: as many decimals as the tick step needs (at most 4), thousands,
// millions and thousands of millions shortened to "k", "M" and "bn" from 10 000 on; zero
// plainly "0".
std::string value_tick_label(double value, double step);

// Time ticks across (left, right) whose labels, each `label_width` pixels wide at most, fit
// `pixels` side by side: the finest step of the stock chart's ladder (year, month, week, day,
// hour, ...) that leaves room between them. `step` is the ladder step chosen.
struct time_ticks {
    double step = 0;
    std::vector<double> times;
};
time_ticks choose_time_ticks(double left, double right, double pixels,
                             const std::function<int(double step)>& label_width);

// A value scale: `frame` holds the plot's value range (top the higher value), `plot` the plot
// in pixels and `column` the scale's column beside it. Each tick gets a short mark on the plot's
// edge and its label in the column, centred on its level and kept inside the column.
void draw_value_scale(platform::canvas& canvas, const rectangle& frame, const rectangle& plot,
                      const rectangle& column, platform::TColor ink);

// The time scale of a plot over `view`: a mark and a label under the plot for each tick, in
// the strip `strip`, in the region's date formats (no clock offset: the chart's times are
// shown as they are held).
void draw_time_scale(platform::canvas& canvas, const rectangle& view, const rectangle& plot,
                     const rectangle& strip, market_region region, platform::TColor ink);
