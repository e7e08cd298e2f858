#include "analysis/bollinger_band.h"

#include <cmath>

#include "analysis/indicator_drawing.h"
#include "analysis/indicator_windows.h"
#include "market/region_hours.h"
#include "analysis/moving_average.h"
#include "platform/canvas.h"

namespace {

constexpr int band_days = 14;

} // namespace

time_series daily_typical_prices(const time_series& series, market_region region)
{
    time_series typical;
    if (series.empty())
        return typical;
    const double close_time = daily_bar_hours(region).close;
    const double t1 = series.back().x;
    // Days without a price are passed over by jumping to the next price's day, so a long gap
    // costs one search, not one per empty day.
    for (double d = std::floor(series.front().x); d < t1;) {
        const window_point high = max_point_in_window(series, d, d + 1.0);
        const window_point low = min_point_in_window(series, d, d + 1.0);
        const series_value close = time_series::value_at(series, d + close_time);
        if (high.found && low.found && close.found)
            typical.emplace_back(d, (high.point.y + low.point.y + close.value) / 3.0);
        const std::size_t next = first_at_or_after(series, d + 1.0);
        if (next >= series.size())
            break;
        d = std::max(d + 1.0, std::floor(series[next].x) - 1.0);
    }
    return typical;
}

bollinger_band::bollinger_band(const time_series& series, double width, market_region region)
{
    const time_series typical = daily_typical_prices(series, region);
    middle_band = moving_average(typical, band_days).points;
    if (middle_band.empty())
        return;

    // The squared distance of each middle point from the price at its time, where there is a
    // price; prefix sums of these and of their count give each window's mean in one step.
    const std::size_t n = middle_band.size();
    std::vector<double> sum_sq(n + 1, 0.0);
    std::vector<std::size_t> count(n + 1, 0);
    for (std::size_t j = 0; j < n; ++j) {
        const series_value price = time_series::value_at(series, middle_band[j].x);
        const double d = price.found ? middle_band[j].y - price.value : 0.0;
        sum_sq[j + 1] = sum_sq[j] + d * d;
        count[j + 1] = count[j] + (price.found ? 1 : 0);
    }
    upper_band.reserve(n);
    lower_band.reserve(n);
    std::size_t lo = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = middle_band[i].x;
        while (lo < i && middle_band[lo].x < x - band_days)
            ++lo;
        // The window is [x - 14, x): the points from lo up to, not including, i (the grid is
        // strictly increasing, so nothing after i lies before x).
        const std::size_t found = count[i] - count[lo];
        if (found == 0)
            continue;
        const double mean_sq = std::max(0.0, (sum_sq[i] - sum_sq[lo]) / static_cast<double>(found));
        const double deviation = std::sqrt(mean_sq);
        upper_band.emplace_back(x, middle_band[i].y + width * deviation);
        lower_band.emplace_back(x, middle_band[i].y - width * deviation);
    }
}

void bollinger_band::draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
                          platform::TColor first, platform::TColor second,
                          platform::TColor third) const
{
    if (canvas == nullptr || middle_band.size() < 2)
        return;
    if (points_in_view(middle_band, data.left(), data.right()).count() < 3) {
        canvas->set_brush_colour(third);
        canvas->frame_rect(to_pixel(screen.left()), to_pixel(screen.top()),
                           to_pixel(screen.right()), to_pixel(screen.bottom()));
        return;
    }
    // The middle band too: the average the bands are measured from is what a reader looks
    // for between them.
    draw_line_in_view(*canvas, data, screen, middle_band, first, 1);
    draw_line_in_view(*canvas, data, screen, upper_band, second, 1);
    draw_line_in_view(*canvas, data, screen, lower_band, third, 1);
    canvas->set_pen_width(1);
}
