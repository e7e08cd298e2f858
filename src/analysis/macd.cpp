#include "analysis/macd.h"

#include "analysis/exp_moving_average.h"
#include "analysis/indicator_drawing.h"
#include "platform/canvas.h"

macd::macd(const time_series& series)
{
    const exp_moving_average fast(series, 12);
    const exp_moving_average slow(series, 26);
    if (fast.points.empty() || slow.points.empty() ||
        fast.points.back().x < slow.points.front().x)
        return;
    points.reserve(fast.points.size());
    for (const vector2D& p : fast.points) {
        const series_value s = time_series::value_at(slow.points, p.x);
        if (s.found)
            points.emplace_back(p.x, p.y - s.value);
    }
}

rectangle macd::value_range(const rectangle& data) const
{
    double top = 1.2 * time_series::max_value(points);
    double bottom = 1.2 * time_series::min_value(points);
    // A flat MACD (a constant price, or none at all) still needs a range to map into, or every
    // point and the zero line would land on the panel's corner.
    if (!(top > bottom)) {
        top += 1.0;
        bottom -= 1.0;
    }
    return rectangle(vector2D(data.left(), top), vector2D(data.right(), bottom));
}

void macd::draw(platform::canvas* canvas, const rectangle& data, const rectangle& screen,
                platform::TColor line, platform::TColor background, platform::TColor frame) const
{
    if (canvas == nullptr)
        return;
    draw_oscillator_panel(*canvas, value_range(data), screen, points,
                          "MACD (Moving Average Convergence-Divergence)", {0.0}, line,
                          background, frame);
}
