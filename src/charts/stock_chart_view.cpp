/*
 * Turns the clock, mouse positions and price points into chart frames, returned by value so that
 * the caller's view stays untouched. The x axis is time in days, so now - 10 is ten days ago, and
 * the y axis is price. corner1 holds left and top, corner2 right and bottom.
 */
#include "charts/stock_chart_view.h"

#include <algorithm>
#include <cmath>

#include "platform/time_units.h"

rectangle fitted_chart_view(const rectangle& extent, platform::TDateTime now)
{
    rectangle r = extent;
    r.zoom(1.1);
    // The width is read after the zoom: 100 days ending at now become 110 ending at now + 5, and
    // this moves the edge to now + 11.
    r.corner2.x = std::max(r.right(), now + 0.1 * r.width());
    return r;
}

rectangle default_chart_frame(platform::TDateTime now)
{
    return rectangle(1000, 0, now - 60, now + 10);
}

box_zoom_result box_zoom(const vector2D& press_pixel, const vector2D& release_pixel,
                         const vector2D& press_point, const vector2D& release_point)
{
    box_zoom_result result;
    // A drag of exactly 5 pixels on both axes passes.
    if (release_pixel.x < press_pixel.x + 5 || release_pixel.y < press_pixel.y + 5)
        return result;
    if (press_point.x == release_point.x || press_point.y == release_point.y) {
        result.outcome = box_zoom_outcome::degenerate;
        return result;
    }
    result.outcome = box_zoom_outcome::zoomed;
    result.view = rectangle(press_point, release_point);
    return result;
}

rectangle preset_view(const rectangle& view, preset_period period, platform::TDateTime now)
{
    rectangle r = view;
    switch (period) {
    case preset_period::today:
        r.corner1.x = now - 8 * ONE_HOUR;
        r.corner2.x = now + 2.5 * ONE_HOUR;
        break;
    case preset_period::last_week:
        r.corner1.x = now - 10;
        r.corner2.x = now + 2;
        break;
    case preset_period::last_month:
        r.corner1.x = now - 40;
        r.corner2.x = now + 14;
        break;
    }
    return r;
}

rectangle fit_prices_in_view(const rectangle& view,
                             std::initializer_list<std::span<const vector2D>> series)
{
    double low = 0;
    double high = 0;
    bool found = false;
    const auto before = [](const vector2D& p, double t) { return p.x < t; };
    for (const std::span<const vector2D> points : series) {
        // Binary search: a view of a few days over a history of many thousand ticks.
        auto it = std::lower_bound(points.begin(), points.end(), view.left(), before);
        for (; it != points.end() && it->x <= view.right(); ++it) {
            if (!std::isfinite(it->y))
                continue;
            low = found ? std::min(low, it->y) : it->y;
            high = found ? std::max(high, it->y) : it->y;
            found = true;
        }
    }
    if (!found)
        return view;
    // Half of 1.1 times the spread: prices 100 to 120 give 11 about 110, so 99 to 121.
    double half = 0.55 * (high - low);
    // A single level has no spread: 200 gets 190 to 210, and 0, where 5 % would be nothing, gets
    // -1 to 1.
    if (!(half > 0))
        half = low != 0 ? 0.05 * std::fabs(low) : 1.0;
    const double middle = 0.5 * (low + high);
    rectangle r = view;
    r.corner1.y = middle + half;
    r.corner2.y = middle - half;
    return r;
}

rectangle view_window(const rectangle& view, double left, double right, double latest_price)
{
    rectangle r = view;
    r.corner1.x = left;
    r.corner2.x = right;
    // Without a price there is nothing to narrow about: 5 % of 0 would flatten the chart.
    if (!(latest_price > 0))
        return r;
    r.corner1.y = std::min(r.top(), 1.05 * latest_price);
    r.corner2.y = std::max(r.bottom(), 0.95 * latest_price);
    return r;
}

std::optional<rectangle> follow_clock(const rectangle& view, platform::TDateTime now)
{
    // The frame set below, the same as the today preset's, passes this test again, so repeated
    // calls keep it moving. After two hours without a call its left edge is 10 hours back and the
    // view stays put.
    if (!(view.right() - view.left() < 1 && view.left() > now - 10 * ONE_HOUR))
        return std::nullopt;
    rectangle r = view;
    r.corner1.x = now - 8 * ONE_HOUR;
    r.corner2.x = now + 2.5 * ONE_HOUR;
    return r;
}

