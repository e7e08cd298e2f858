#pragma once
// Colours as triples of doubles (red, green, blue in 0..1) and a smooth value-to-colour scale
// through a few control colours spread evenly over a value range.
#include <vector>

#include "platform/colour.h"

class vector3D {
public:
    vector3D() = default;
    vector3D(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

    vector3D operator+(const vector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    vector3D operator-(const vector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    vector3D operator*(double f) const { return {x * f, y * f, z * f}; }
    // (0, 0, 0) for a divisor of 0.
    vector3D operator/(double d) const;
    bool operator==(const vector3D&) const = default;

    double x = 0;  // red
    double y = 0;  // green
    double z = 0;  // blue
};

inline vector3D operator*(double f, const vector3D& v) { return v * f; }

// Control colours of a scale, the colour of the lowest value first.
using curve3D = std::vector<vector3D>;

class colour_map {
public:
    // The colour of a value, clamped to 0..1; black for an empty map.
    vector3D colour_at(double value) const;
    // As a 0x00BBGGRR value, each component times 255 truncated.
    platform::TColor tcolor_at(double value) const;
    int red_at(double value) const;
    int green_at(double value) const;
    int blue_at(double value) const;

    // The raw spline colour over [low, high] (may overshoot 0..1 between control colours).
    vector3D spline_colour(double low, double high, double value) const;
    // The fractional index of value along the control colours.
    double curve_position(double low, double high, double value) const;

    curve3D colours;
    double min_value = 0;
    double max_value = 1;
};

// (red, green, blue) bytes of a 0x00BBGGRR value over 255.
vector3D tcolor_to_vector3D(platform::TColor colour);

// Each component at or below its low becomes the low, then at or above its high the high.
void clamp_components(double red_low, double red_high, double green_low, double green_high,
                      double blue_low, double blue_high, vector3D& colour);

// One uniform Catmull-Rom segment between p1 and p2 at t in [0, 1]; shared by the colour
// scale and the smooth curves.
template <class V>
V catmull_rom(const V& p0, const V& p1, const V& p2, const V& p3, double t)
{
    const double t2 = t * t;
    const double t3 = t2 * t;
    return (p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2
            + (p1 * 3.0 - p2 * 3.0 + p3 - p0) * t3)
           * 0.5;
}
