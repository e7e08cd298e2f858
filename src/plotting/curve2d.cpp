/*
 * Evaluates a Catmull-Rom curve through the control points and strokes it as short straight
 * segments. A value between low and high becomes a position from 0 to n - 1, whose whole part
 * picks the segment and whose fraction is the place within it. Drawing walks that position from
 * end to end.
 */
#include "plotting/curve2d.h"

#include <cmath>

#include "plotting/colour_map.h"
#include "platform/canvas.h"

double curve2D::curve_position(double low, double high, double value) const
{
    const double n = static_cast<double>(points.size());
    // Written negated so that NaN gives 0 too. When low equals high, one of these two tests
    // returns first, so the division never meets a zero span.
    if (!(value > low))
        return 0;
    if (value > high)
        return n - 1;
    return (n - 1) * (value - low) / (high - low);
}

vector2D curve2D::spline_point(double low, double high, double value) const
{
    const std::size_t n = points.size();
    if (n == 0)
        return {};
    if (n == 1)
        return points[0];
    const double p = curve_position(low, high, value);
    const double floor_p = std::floor(p);
    if (!std::isfinite(p) || floor_p < 0)
        return points[0];
    const std::size_t h = static_cast<std::size_t>(floor_p);
    if (h >= n - 1)
        return points[n - 1];
    const double t = p - floor_p;
    const std::vector<vector2D>& c = points;
    // Beyond the first point the missing neighbour lies two steps out, beyond the last one
    // step out; a two-point curve takes one rule at each end.
    const vector2D before = h == 0 ? c[0] - (c[1] - c[0]) * 2.0 : c[h - 1];
    const vector2D after = h + 2 < n ? c[h + 2] : c[h] + (c[h + 1] - c[h]) * 2.0;
    return catmull_rom(before, c[h], c[h + 1], after, t);
}

void curve2D::draw(platform::canvas& canvas, const rectangle& source, const rectangle& target,
                   platform::TColor colour) const
{
    canvas.set_pen_colour(colour);
    if (points.empty())
        return;
    const auto pixel_of = [&](const vector2D& p) {
        const vector2D s = map_point(source, target, p);
        return std::pair<int, int>(to_pixel(s.x), to_pixel(s.y));
    };
    auto [x0, y0] = pixel_of(points.front());
    canvas.move_to(x0, y0);
    const double last = static_cast<double>(points.size() - 1);
    const double step = last / 50;
    // With five points, last is 4 and the step 0.08. Summed steps can round off the exact end, so
    // the last point is joined separately.
    for (double t = 0; t < last; t += step) {
        auto [x, y] = pixel_of(spline_point(0, last, t));
        canvas.line_to(x, y);
    }
    auto [xn, yn] = pixel_of(points.back());
    canvas.line_to(xn, yn);
}
