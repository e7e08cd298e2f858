#pragma once
// Points and frames of every chart. A point series (std::vector<vector2D> sorted by x) holds
// prices against time: x a date-time, y a value. A rectangle is either a data frame (top is the
// larger y) or a screen frame (top is the smaller pixel row); map_point carries a point from
// one frame to the other, corner to corner, so the y axis turns over without a special case.
#include <iosfwd>
#include <memory>
#include <vector>

class vector2D {
public:
    vector2D() = default;
    vector2D(double x_, double y_) : x(x_), y(y_) {}

    vector2D operator+(const vector2D& o) const { return {x + o.x, y + o.y}; }
    vector2D operator-(const vector2D& o) const { return {x - o.x, y - o.y}; }
    vector2D operator*(double f) const { return {x * f, y * f}; }
    double dot(const vector2D& o) const { return x * o.x + y * o.y; }
    double distance_to(const vector2D& o) const;

    // By x alone: points of one time are equivalent for sorting and bound searches.
    bool operator<(const vector2D& o) const { return x < o.x; }
    bool operator==(const vector2D& o) const { return x == o.x && y == o.y; }
    bool operator!=(const vector2D& o) const { return !(*this == o); }

    double x = 0;
    double y = 0;
};

// "x y" in the stream's number format, no line end.
std::ostream& operator<<(std::ostream& out, const vector2D& p);

inline bool less_by_x(const vector2D& a, const vector2D& b) { return a.x < b.x; }
inline bool equal_by_x(const vector2D& a, const vector2D& b) { return a.x == b.x; }

// The point of abscissa x on the straight line through p1 and p2 (extrapolated outside them);
// their midpoint when they share x but differ in y.
vector2D interpolate_at_x(const vector2D& p1, const vector2D& p2, double x);

class rectangle {
public:
    rectangle() = default;
    // Argument order top, bottom, left, right.
    rectangle(double top, double bottom, double left, double right)
        : corner1(left, top), corner2(right, bottom)
    {
    }
    rectangle(const vector2D& c1, const vector2D& c2) : corner1(c1), corner2(c2) {}
    // Bounding frame of a series; the all-zero frame for an empty one.
    explicit rectangle(const std::vector<vector2D>& series);

    // Copies carry the corners only: zoom rules stay with the frame they were set on (the
    // chart's zoom history keeps bare corners).
    rectangle(const rectangle& o) : corner1(o.corner1), corner2(o.corner2) {}
    rectangle& operator=(const rectangle& o)
    {
        corner1 = o.corner1;
        corner2 = o.corner2;
        return *this;
    }

    double left() const { return corner1.x; }
    double right() const { return corner2.x; }
    double top() const { return corner1.y; }
    double bottom() const { return corner2.y; }
    double width() const { return corner2.x - corner1.x; }
    double height() const;
    vector2D centre() const;

    // The y corners come back in data orientation (top = centre + height/2).
    void centre_on(const vector2D& p);
    void set_width(double w);
    void set_height(double h);
    void set_min_width(double w) { min_width = w; }
    void set_min_height(double h) { min_height = h; }
    // The limit is not owned and must outlive this frame.
    void set_limits(const rectangle* frame)
    {
        limit = frame;
        limits_on = true;
    }

    // f > 1 zooms out (clipped to the limit frame), f < 1 zooms in (not below the minimum
    // sizes), both about the centre.
    void zoom_x(double f);
    void zoom_y(double f);
    void zoom(double f);

    vector2D corner1;
    vector2D corner2;
    double min_width = 0;
    double min_height = 0;
    const rectangle* limit = nullptr;
    bool limits_on = false;

private:
    void clip_x_to_limit();
    void clip_y_to_limit();
};

std::unique_ptr<rectangle> new_bounding_rectangle(const std::vector<vector2D>& series);

// A frame coordinate as a whole pixel: truncated toward zero. Values a zoomed-in chart can
// throw far off the device are held to +-1e9, and NaN becomes 0.
inline int to_pixel(double v)
{
    if (!(v == v))
        return 0;
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return static_cast<int>(v);
}

// p carried from the source frame into the target frame; (0, 0) when the source has no
// width or no height. No clipping.
vector2D map_point(const rectangle& source, const rectangle& target, const vector2D& p);
