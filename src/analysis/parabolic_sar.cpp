#include "analysis/parabolic_sar.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "analysis/indicator_drawing.h"
#include "analysis/indicator_windows.h"
#include "market/region_hours.h"
#include "platform/canvas.h"

namespace {

constexpr double af_step = 0.02;
constexpr double af_limit = 0.2;
constexpr int extreme_days = 14;

struct day_range {
    bool found = false;
    double high = 0;
    double low = 0;
};

// High and low of the window [end - 1, end].
day_range range_of_day(const time_series& series, double end)
{
    day_range r;
    const window_point high = max_point_in_window(series, end - 1.0, end);
    const window_point low = min_point_in_window(series, end - 1.0, end);
    r.found = high.found && low.found;
    r.high = high.point.y;
    r.low = low.point.y;
    return r;
}

} // namespace

parabolic_sar::parabolic_sar(const time_series& series, market_region region)
{
    if (series.empty())
        return;
    const double close_time = daily_bar_hours(region).close;
    const double t1 = series.back().x;
    // The first day with a close, a range and a next day with both: a series that opens on a
    // weekend or a holiday starts at its first two traded days instead of never.
    double d0 = std::floor(series.front().x);
    series_value c0, c1;
    day_range first, second;
    for (;; d0 += 1.0) {
        if (!(d0 + 2.0 < t1 + 1.0))
            return;
        c0 = time_series::value_at(series, d0 + close_time);
        c1 = time_series::value_at(series, d0 + 1.0 + close_time);
        first = range_of_day(series, d0 + 1.0);
        second = range_of_day(series, d0 + 2.0);
        if (c0.found && c1.found && first.found && second.found)
            break;
        // Jump over a long gap to the day before the next price.
        const std::size_t next = first_after(series, d0 + 1.0);
        if (next >= series.size())
            return;
        d0 = std::max(d0, std::floor(series[next].x) - 2.0);
    }
    const double d1 = d0 + 1.0;
    const double d2 = d0 + 2.0;

    bool rising = c0.value < c1.value;
    double sar = rising ? first.low : first.high;
    sar_points.emplace_back(d1, sar);
    trend_points.emplace_back(d1, rising ? 1.0 : 0.0);
    double ep = rising ? std::max(first.high, second.high) : std::min(first.low, second.low);
    double af = af_step;
    double step = std::fabs(ep - sar) * af;
    double previous_high = second.high;
    double previous_low = second.low;

    // The extreme of [t - 14, t] is the extreme of the last 14 day windows [d - 1, d], whose
    // union that is; they are kept here so that each day costs the same whatever the window.
    // The first day end's window reaches back over the two starting days and before them.
    std::deque<day_range> recent;
    for (int back = extreme_days - 1; back > 0; --back)
        recent.push_back(range_of_day(series, d2 - back));
    const auto extreme_of_recent = [&recent](bool highest, double fallback) {
        bool any = false;
        double best = fallback;
        for (const day_range& r : recent) {
            if (!r.found)
                continue;
            const double v = highest ? r.high : r.low;
            if (!any || (highest ? v > best : v < best))
                best = v;
            any = true;
        }
        return best;
    };

    for (double t = d2; t < t1; t += 1.0) {
        const day_range day = range_of_day(series, t);
        recent.push_back(day);
        while (recent.size() > static_cast<std::size_t>(extreme_days))
            recent.pop_front();
        if (!day.found)
            continue;

        double new_sar = sar;
        double new_ep = ep;
        bool reversed = false;
        if (rising && sar + step > day.low) {
            rising = false;
            reversed = true;
            new_sar = ep;
            new_ep = day.low;
        } else if (rising && day.low > sar + step) {
            new_ep = extreme_of_recent(true, day.high);
            new_sar = std::min({sar + step, previous_low, day.low});
        } else if (!rising && day.high > sar - step) {
            rising = true;
            reversed = true;
            new_sar = ep;
            new_ep = day.high;
        } else if (!rising && day.high < sar - step) {
            new_ep = extreme_of_recent(false, day.low);
            new_sar = std::max({sar - step, previous_high, day.high});
        } else {
            // The day touches the level exactly: it neither continues nor reverses the trend.
            previous_high = day.high;
            previous_low = day.low;
            continue;
        }
        sar_points.emplace_back(t, new_sar);
        trend_points.emplace_back(t, rising ? 1.0 : 0.0);

        if (reversed)
            af = af_step;
        else if (new_ep != ep)
            af = std::min(af + af_step, af_limit);
        step = std::fabs(new_ep - new_sar) * af;
        previous_high = day.high;
        previous_low = day.low;
        sar = new_sar;
        ep = new_ep;
    }
}

void parabolic_sar::draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
                         platform::TColor rising, platform::TColor falling) const
{
    if (canvas == nullptr || sar_points.size() < 2)
        return;
    const view_range in_view = points_in_view(sar_points, data.left(), data.right());
    if (in_view.count() < 3)
        return;
    canvas->set_pen_width(1);
    canvas->set_pen_colour(rising);
    canvas->set_brush_style(platform::brush_style::solid);
    for (std::size_t i = in_view.first + 1; i < in_view.last; ++i) {
        const vector2D p = map_point(data, screen, sar_points[i]);
        const int x = to_pixel(p.x);
        const int y = to_pixel(p.y);
        // trend_points shares the times of sar_points, so its value is read by index.
        const bool up = i < trend_points.size() && trend_points[i].y > 0.0;
        canvas->set_brush_colour(up ? rising : falling);
        canvas->ellipse(x - 3, y - 3, x + 3, y + 3);
    }
    canvas->set_pen_width(1);
    canvas->set_pen_colour(rising);
    canvas->set_pen_style(platform::pen_style::solid);
}
