/*
 * Does the arithmetic of chart frames: bounding a series, moving and zooming a frame, and carrying
 * points between frames. A frame is two corners, left-top and right-bottom, and resizing works
 * outward from the centre. A zoom resizes first, then clips to the limit when growing or restores
 * the minimum size when shrinking, so the centre holds unless clipping moves a side.
 */
#include "geometry/geometry.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace {

// The stream's precision in the general format, but never the locale's decimal mark.
void put_number(std::ostream& out, double v)
{
    char buf[64];
    // In the general format a precision of 0 counts as 1.
    const int precision = out.precision() > 0 ? static_cast<int>(out.precision()) : 1;
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    out.write(buf, r.ptr - buf);
}

} // namespace

double vector2D::distance_to(const vector2D& o) const
{
    return std::sqrt((o.x - x) * (o.x - x) + (o.y - y) * (o.y - y));
}

std::ostream& operator<<(std::ostream& out, const vector2D& p)
{
    put_number(out, p.x);
    out << ' ';
    put_number(out, p.y);
    return out;
}

vector2D interpolate_at_x(const vector2D& p1, const vector2D& p2, double x)
{
    // a is the left point, so the order of the arguments does not change the line.
    const vector2D& a = p2.x < p1.x ? p2 : p1;
    const vector2D& b = p2.x < p1.x ? p1 : p2;
    if (a == b)
        return a;
    if (x == a.x)
        return a;
    if (x == b.x)
        return b;
    if (a.x == b.x)
        return (a + b) * 0.5;
    const double s = (b.y - a.y) / (b.x - a.x);
    // The intercept is averaged over both points. For (0, 1) and (4, 9), s = 2 and c = (10 - 2 *
    // 4) / 2 = 1, so x = 1 gives y = 3.
    const double c = ((a.y + b.y) - s * (a.x + b.x)) / 2;
    return {x, s * x + c};
}

rectangle::rectangle(const std::vector<vector2D>& series)
{
    if (series.empty())
        return;
    double l = series.front().x, r = l, t = series.front().y, b = t;
    for (const vector2D& p : series) {
        if (p.x < l)
            l = p.x;
        if (p.x > r)
            r = p.x;
        if (p.y < b)
            b = p.y;
        if (p.y > t)
            t = p.y;
    }
    corner1 = {l, t};
    corner2 = {r, b};
}

// On a screen frame top is the smaller y, so the plain difference could be negative.
double rectangle::height() const { return std::fabs(corner1.y - corner2.y); }

vector2D rectangle::centre() const
{
    return {(corner1.x + corner2.x) / 2, (corner1.y + corner2.y) / 2};
}

void rectangle::centre_on(const vector2D& p)
{
    // Both sizes are read before the corners they come from are overwritten.
    const double w = width();
    const double h = height();
    corner1 = {p.x - w / 2, p.y + h / 2};
    corner2 = {p.x + w / 2, p.y - h / 2};
}

void rectangle::set_width(double w)
{
    // The centre must be taken first, as it depends on both corners about to change.
    const vector2D c = centre();
    corner1.x = c.x - w / 2;
    corner2.x = c.x + w / 2;
}

void rectangle::set_height(double h)
{
    const vector2D c = centre();
    corner1.y = c.y + h / 2;
    corner2.y = c.y - h / 2;
}

void rectangle::clip_x_to_limit()
{
    if (corner1.x < limit->left())
        corner1.x = limit->left();
    if (corner2.x > limit->right())
        corner2.x = limit->right();
}

void rectangle::clip_y_to_limit()
{
    // Compares with top as the larger y, the way the resize before it leaves the corners for a
    // positive factor; the limit frame has to be oriented alike.
    if (corner1.y > limit->top())
        corner1.y = limit->top();
    if (corner2.y < limit->bottom())
        corner2.y = limit->bottom();
}

void rectangle::zoom_x(double f)
{
    set_width(width() * f);
    // Each side is clipped alone: 0 to 10 doubled is -5 to 15, and a limit of 0 to 12 leaves 0 to
    // 12, centred on 6 instead of 5.
    if (f > 1 && limits_on && limit)
        clip_x_to_limit();
    if (f < 1 && width() < min_width)
        set_width(min_width);
}

void rectangle::zoom_y(double f)
{
    set_height(height() * f);
    if (f > 1 && limits_on && limit)
        clip_y_to_limit();
    if (f < 1 && height() < min_height)
        set_height(min_height);
}

void rectangle::zoom(double f)
{
    const vector2D c = centre();
    const double w = width() * f;
    const double h = height() * f;
    corner1 = {c.x - w / 2, c.y + h / 2};
    corner2 = {c.x + w / 2, c.y - h / 2};
    if (f > 1 && limits_on && limit) {
        clip_x_to_limit();
        clip_y_to_limit();
    }
    // The minimum is applied about the centre: width 10 at f = 0.1 becomes 1, and a minimum of 4
    // widens it to 4.
    if (f < 1) {
        if (width() < min_width)
            set_width(min_width);
        if (height() < min_height)
            set_height(min_height);
    }
}

std::unique_ptr<rectangle> new_bounding_rectangle(const std::vector<vector2D>& series)
{
    return std::make_unique<rectangle>(series);
}

vector2D map_point(const rectangle& source, const rectangle& target, const vector2D& p)
{
    // These two differences are the divisors below.
    if (source.right() == source.left() || source.bottom() == source.top())
        return {};
    // With source x 0 to 10, top 100, bottom 0, and target x 0 to 200, top 0, bottom 50, the point
    // (5, 75) lands on (100, 12.5): both y differences are negative and cancel.
    return {target.left() + (target.right() - target.left()) * (p.x - source.left())
                                / (source.right() - source.left()),
            target.top() + (target.bottom() - target.top()) * (p.y - source.top())
                               / (source.bottom() - source.top())};
}
