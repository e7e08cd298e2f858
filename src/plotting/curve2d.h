#pragma once
// A smooth curve through ordered control points (uniform Catmull-Rom), drawn as about 50
// straight segments through a data-to-screen mapping. The curve's parameter runs from 0 to
// n - 1, parameter k lying on control point k.
#include <vector>

#include "geometry/geometry.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class curve2D {
public:
    // 0 at or below low, n - 1 above high, linear between.
    double curve_position(double low, double high, double value) const;
    vector2D spline_point(double low, double high, double value) const;
    // Pen colour set here; pen width and style as the canvas has them.
    void draw(platform::canvas& canvas, const rectangle& source, const rectangle& target,
              platform::TColor colour) const;

    std::vector<vector2D> points;
};
