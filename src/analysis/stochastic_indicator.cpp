#include "analysis/stochastic_indicator.h"

#include <cmath>

#include "analysis/indicator_drawing.h"
#include "analysis/indicator_windows.h"
#include "market/region_hours.h"
#include "platform/canvas.h"

time_series close_in_range(const time_series& series, int period, market_region region,
                           std::size_t first_point, bool from_high)
{
    time_series result;
    if (period < 0 || series.size() <= first_point)
        return result;
    const double close_time = daily_bar_hours(region).close;
    const trailing_extremes range = trailing_window_extremes(series, period);
    result.reserve(series.size() - first_point);
    // Points of one day share their close: it is looked up once per day.
    double close_day = std::nan("");
    series_value close;
    for (std::size_t i = first_point; i < series.size(); ++i) {
        const double x = series[i].x;
        const double day = std::floor(x);
        if (day != close_day) {
            close = time_series::value_at(series, day - 1.0 + close_time);
            close_day = day;
        }
        const double low = range.low[i];
        const double high = range.high[i];
        if (!close.found || !(high > low))
            continue;
        const double value = from_high ? (high - close.value) * 100.0 / (high - low)
                                       : (close.value - low) * 100.0 / (high - low);
        result.emplace_back(x, value);
    }
    return result;
}

stochastic_indicator::stochastic_indicator(const time_series& series, int period,
                                           market_region region)
    : points(close_in_range(series, period, region, 0, false))
{
}

void stochastic_indicator::draw(platform::canvas* canvas, const rectangle& data,
                                const rectangle& screen, platform::TColor line,
                                platform::TColor background, platform::TColor frame) const
{
    if (canvas == nullptr)
        return;
    const rectangle range = oscillator_percent_range(data);
    draw_oscillator_panel(*canvas, range, screen, points, "Stochastic Indicator",
                          {50.0, 25.0, 75.0}, line, background, frame);
}
