#pragma once
// Drawing shared by the indicators: a line through the points of a series that lie in view,
// and the panel every oscillator draws itself in. Only the points in view are mapped.
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/canvas.h"
#include "platform/colour.h"

// A line through the points with data.left() <= x < data.right(), each mapped from `data` to
// `screen`; nothing when fewer than `at_least` lie in view. The pen's width and colour are
// set here and left as they are.
bool draw_line_in_view(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                       const time_series& series, platform::TColor colour, int width,
                       std::size_t at_least = 3);

// Points [first, last) of the series mapped from `data` to `screen` and each joined to the one
// before by a straight line in the canvas's pen, the first only moved to. With a one-pixel solid
// pen it is drawn a pixel column at a time (plotting/column_line.h): the same pixels, at the
// cost of the columns rather than of the points.
void draw_joined_points(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                        const time_series& series, std::size_t first, std::size_t last);

// A data point of `data` as the pixel it falls on in `screen`.
platform::pixel_point pixel_of(const rectangle& data, const rectangle& screen, const vector2D& p);

// The value range of the oscillators that run from 0 to 100 (RSI, stochastic, W%R): 5 to
// spare at either end, left and right as the data's.
rectangle oscillator_percent_range(const rectangle& data);

// A panel's title at its top left, drawn last on a box of the background: in a low panel
// the curve runs through the title's line, and the title stays readable over it.
void draw_panel_title(platform::canvas& canvas, const rectangle& screen, const std::string& title,
                      platform::TColor colour, platform::TColor background);

// An oscillator panel: background, silver reference lines at the given levels of `frame`
// (whose left and right are the view's), the line of the points in view (when at least 3 lie
// there), the title over them, and a frame. `frame` holds the panel's value range.
void draw_oscillator_panel(platform::canvas& canvas, const rectangle& frame,
                           const rectangle& screen, const time_series& points,
                           const std::string& title, const std::vector<double>& levels,
                           platform::TColor line, platform::TColor background,
                           platform::TColor frame_colour);
