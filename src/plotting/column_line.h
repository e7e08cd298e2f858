#pragma once
// A line through a series sorted by time, drawn on a canvas (one-pixel pen, no smoothing) in one
// of three ways: each point joined to the one before straight (direct), by a step across at the
// level of the one before and then up or down to it (steps), or a cross on each point (crosses).
//
// Two drawings of the same pixels. draw_line_every_point maps and joins every point, which costs
// what the series holds. draw_line_by_columns reads the series a pixel column at a time: the
// points of a column all fall on its one column of pixels, where the per-point drawing paints
// the run from the column's lowest to its highest point, reached from where the line came in
// (the last point of the column before), and leaves the pen on the column's last point; so the
// column is drawn from its first and last point and its lowest and highest value, which a
// series_summary gives for a few blocks' reading. Crosses paint a cross on every pixel row the
// column's points fall on: the rows are found from the summary's blocks, a block whose rows
// are all painted already being passed over. What it costs is then what the window shows: a few
// dozen points and blocks read per column, whatever the series holds (crosses over prices that
// leap back and forth within a column read more).
//
// Points are mapped with map_point from `view` onto `screen` and truncated to whole pixels.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "geometry/geometry.h"
#include "plotting/series_summary.h"

namespace platform {
class canvas;
}

enum class line_join : std::uint8_t { direct, steps, crosses };

struct line_drawing {
    line_join join = line_join::direct;
    // Steps only: a step across between two points further apart than this (screen x, before
    // truncation) is not drawn, the pen moving across instead; the upright to the point is.
    double gap_pixels = std::numeric_limits<double>::infinity();
};

// What a drawing read: points of the series and blocks of the summary, and the columns drawn.
struct line_reading {
    std::size_t points = 0;
    std::size_t blocks = 0;
    std::size_t columns = 0;
};

// Every point of [first, last) mapped and joined; the first is only moved to (crosses too: the
// first point has no cross of its own). The pen colour and width are the canvas's.
void draw_line_every_point(platform::canvas& canvas, std::span<const vector2D> points,
                           std::size_t first, std::size_t last, const rectangle& view,
                           const rectangle& screen, const line_drawing& drawing,
                           line_reading* read = nullptr);

// The same pixels as draw_line_every_point, the pen left at the same place, reading per pixel
// column. `summary` summarises `points` (its size the same, exact()); without one the columns'
// points are read one by one, which still draws each column as one run.
void draw_line_by_columns(platform::canvas& canvas, std::span<const vector2D> points,
                          std::size_t first, std::size_t last, const rectangle& view,
                          const rectangle& screen, const line_drawing& drawing,
                          const series_summary* summary, line_reading* read = nullptr);
