#include "plotting/colour_map.h"

#include <cmath>

vector3D vector3D::operator/(double d) const
{
    if (d == 0)
        return {};
    return {x / d, y / d, z / d};
}

double colour_map::curve_position(double low, double high, double value) const
{
    const double n = static_cast<double>(colours.size());
    if (low == high || !(value > low))
        return 0;
    if (value >= high)
        return n - 1;
    return (n - 1) * (value - low) / (high - low);
}

vector3D colour_map::spline_colour(double low, double high, double value) const
{
    const std::size_t n = colours.size();
    if (n == 0)
        return {};
    if (n == 1)
        return colours[0];
    if (n == 2) {
        if (low == high)
            return {};
        if (!(value > low))
            return colours[0];
        if (value >= high)
            return colours[1];
        const double t = (value - low) / (high - low);
        return colours[0] * (1 - t) + colours[1] * t;
    }
    if (!(value > low))
        value = low;
    if (value >= high)
        value = high;
    const double p = curve_position(low, high, value);
    const double floor_p = std::floor(p);
    if (!std::isfinite(p) || floor_p < 0)
        return colours[0];
    const std::size_t h = static_cast<std::size_t>(floor_p);
    if (h >= n - 1)
        return colours[n - 1];
    const double t = p - floor_p;
    const curve3D& c = colours;
    if (h == 0)
        return catmull_rom(c[0] - (c[1] - c[0]) * 2.0, c[0], c[1], c[2], t);
    if (h == n - 2)
        return catmull_rom(c[n - 3], c[n - 2], c[n - 1], c[n - 2] + (c[n - 1] - c[n - 2]) * 2.0,
                           t);
    return catmull_rom(c[h - 1], c[h], c[h + 1], c[h + 2], t);
}

vector3D colour_map::colour_at(double value) const
{
    vector3D c = spline_colour(min_value, max_value, value);
    clamp_components(0, 1, 0, 1, 0, 1, c);
    return c;
}

namespace {

int byte_of(double component)
{
    if (!(component > 0))
        return 0;
    if (component >= 1)
        return 255;
    return static_cast<int>(component * 255) & 0xFF;
}

} // namespace

platform::TColor colour_map::tcolor_at(double value) const
{
    const vector3D c = colour_at(value);
    return platform::rgb(byte_of(c.x), byte_of(c.y), byte_of(c.z));
}

int colour_map::red_at(double value) const { return byte_of(colour_at(value).x); }
int colour_map::green_at(double value) const { return byte_of(colour_at(value).y); }
int colour_map::blue_at(double value) const { return byte_of(colour_at(value).z); }

vector3D tcolor_to_vector3D(platform::TColor colour)
{
    vector3D c(platform::red_of(colour) / 255.0, platform::green_of(colour) / 255.0,
               platform::blue_of(colour) / 255.0);
    clamp_components(0, 1, 0, 1, 0, 1, c);
    return c;
}

namespace {

void clamp_one(double low, double high, double& v)
{
    if (v <= low)
        v = low;
    if (v >= high)
        v = high;
}

} // namespace

void clamp_components(double red_low, double red_high, double green_low, double green_high,
                      double blue_low, double blue_high, vector3D& colour)
{
    clamp_one(red_low, red_high, colour.x);
    clamp_one(green_low, green_high, colour.y);
    clamp_one(blue_low, blue_high, colour.z);
}
