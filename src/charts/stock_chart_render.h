#pragma once
// Drawing of the stock chart: the prices of one share against time, drawn from scratch on
// every paint in a fixed order of layers (background, grids, end-of-day bars, price line,
// expiry markers, axes and labels, the present moment, the latest price, the drag box, the
// inspector read-out). Pure drawing over the platform canvas: the window hands in its state
// and the share's series (read under the share's lock) and gets back the plotting area and
// the number of points in view, so the same code paints the window, its saved pictures, the
// tests and the benchmarks.
//
// Data points are (date-time, price); view maps them with map_point onto the data's area, the
// part of the plotting area left of the price axis and above the time axis, and pixel values
// are truncated toward zero. The data layers are clipped to that area, so the axes' labels
// are never drawn over.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "plotting/colour_scheme.h"
#include "geometry/geometry.h"
#include "market/region.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "plotting/column_line.h"
#include "plotting/series_summary.h"

// How the price line is drawn.
// Every drawing paints each pixel column the line crosses from its lowest to its highest price,
// reached from the column before and left at its last point, at a cost of what the window shows
// (plotting/column_line.h). With box style a line goes across at the level of the point before,
// then up or down; without, straight from one point to the next.
inline constexpr std::uint8_t drawing_simple = 0;    // every point joined
inline constexpr std::uint8_t drawing_sampling = 1;  // as simple, but in box style over a
                                                     // view of a day or more, no step across
                                                     // a gap in trading (gap_pixels)
inline constexpr std::uint8_t drawing_crosses = 2;   // a cross per point (the first left out)

// What a left-button release over the chart does.
inline constexpr std::uint8_t mouse_zoom = 0;
inline constexpr std::uint8_t mouse_select_data = 1;
inline constexpr std::uint8_t mouse_select_news = 2;

// Everything a paint reads of the window.
struct stock_chart_scene {
    int client_width = 0;
    int client_height = 0;
    double right_margin = 0;
    double bottom_margin = 0;
    rectangle view;
    colour_scheme colours;
    std::uint8_t drawing_algorithm = drawing_sampling;
    bool box_style = true;
    bool percentage_axis = false;
    bool inspector = false;
    bool drag_box_visible = false;
    std::uint8_t mouse_mode = mouse_zoom;
    bool show_expiry_dates = false;
    bool show_end_of_day = false;
    bool show_event_stream = false;
    vector2D cursor_point;
    vector2D press_point;
    // The window's caption: the index charts "^FTSE LSE", "^DJI NYS" and "^NDX NAS" mark
    // third Fridays, every other chart third Wednesdays.
    std::string caption;
    // The program's region (not the share's): clock offset and date formats of the labels
    // (region_hours.h).
    market_region region = market_region::uk;
    platform::TDateTime now = 0;
    // A line naming the share, written over the top left corner: pictures that leave the
    // window (a saved image, a print) carry it, the window's own paint has its caption.
    std::string title;
    // The analysers' probability overlays, painted under the grids of views wider than 12
    // hours; empty when the window has none to draw.
    std::function<void(platform::canvas&, const rectangle& view, const rectangle& screen)>
        overlays;
};

// The share's series, sorted by time. Only price is needed; the four end-of-day series
// (index-aligned with each other) are drawn as bars when the scene asks for them.
struct stock_chart_series {
    std::span<const vector2D> price;
    std::span<const vector2D> open;
    std::span<const vector2D> high;
    std::span<const vector2D> low;
    std::span<const vector2D> close;
    // A summary of `price` (its size the same), which the price line is drawn from a column at a
    // time; without one each column's prices are read one by one.
    const series_summary* price_summary = nullptr;
    // The price line drawn point by point, every point mapped and joined: the same picture at
    // the cost of the series (the tests' reference).
    bool every_point = false;
};

struct stock_chart_paint {
    rectangle screen;  // the data's area in pixels (chart_data_area), onto which view is mapped
    // Points in the visible time range (as many as Export writes of them); kept from the
    // previous paint when the share has no price.
    int points_in_view = 0;
    // What the price line read of the series and of its summary.
    line_reading price_line_read;
};

// Paints every layer; previous_points_in_view is what the result keeps when nothing is drawn.
stock_chart_paint render_stock_chart(platform::canvas& canvas, const stock_chart_scene& scene,
                                     const stock_chart_series& series,
                                     int previous_points_in_view = 0);

// The plotting area of a client area: (0, 0) to (width - right margin, height - bottom margin).
rectangle chart_area(int client_width, int client_height, double right_margin,
                     double bottom_margin);

// The axes stand at this fraction of the plotting area's width (the price axis) and height (the
// time axis); their labels stand right of and below them.
inline constexpr double axis_fraction = 0.85;
// The part of a plotting area the view is mapped onto: left of the price axis and above the time
// axis, so that no price, band or marker inside the view lands on the axes' labels.
rectangle chart_data_area(const rectangle& frame);

// Where the latest price's label stands: right of its cross, or left of it where the price axis
// is near, and above the time axis; never over the labels of either axis. Not shown when the
// cross lies outside the data's area.
struct label_box {
    bool shown = false;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
label_box latest_price_label_box(platform::pixel_point point, int text_width, int text_height,
                                 const rectangle& screen);

// The box the Inspector's read-out covers around the cursor's pixel (the date above it, the
// time below it, the price to its right), in the font of `c`; cursor_point is the data point
// under the cursor. Always shown.
label_box inspector_readout_box(platform::canvas& c, platform::pixel_point cursor,
                                const vector2D& cursor_point);

// What the data's area says when the view holds none of the share's prices (sorted by time)
// while they all lie on one side of it, so that no line crosses it either: that there are no
// prices today (for a view that reaches now) or in the period, and where the nearest price
// lies and which command shows it. No lines while a price lies in the view, when prices lie
// on both sides, or when the share has none.
std::vector<std::string> empty_view_note(const rectangle& view, std::span<const vector2D> prices,
                                         platform::TDateTime now);

// Index range [first, last) of the points of a sorted series strictly inside (left, right):
// the same rule as the share's own price index search.
std::pair<int, int> visible_index_range(std::span<const vector2D> series, double left,
                                        double right);

// --- Axis arithmetic ------------------------------------------------------------------------

double view_width(const rectangle& view);
// The first of century, decade, year, month, week, day, half day, hour, ten minutes, minute,
// ten seconds that the width exceeds; one second when it exceeds none.
double time_step(double width);
// The first tick strictly after t: 1 January ten years on or of the next year for decade and
// year steps, the 1st of the next month for month steps, else the next multiple of the step
// counted from day 0 (week ticks fall on Saturdays, hour ticks on whole hours).
double next_time_tick(double step, double t);
double first_time_tick(const rectangle& view);
// 10^(e - 1) for the smallest e >= -3 with 10^e >= the view's height: never below 0.0001.
double price_step(const rectangle& view);
// The first multiple of the price step strictly above the view's bottom.
double first_price_tick(const rectangle& view);
// The time gap, in pixels, across which the sampling algorithm does not join two points.
double gap_pixels(const rectangle& view, const rectangle& screen);

// --- Labels ---------------------------------------------------------------------------------

// The region's date format (region_date_format) followed by " hh:nn".
std::string region_date_time_format(market_region region);
// The format of a time tick's label for a time step.
std::string time_label_format(double step, market_region region);
// The label of the time tick t: the program's own time, as the grid, the other windows and the
// archive give it, written in the region's date format. A year tick names the year it stands
// in.
std::string time_label(double step, double t, market_region region);
// The label of a price grid line; with the percentage axis the change from the latest price
// follows (" +5.000%", " -5.000%"), left out when the latest price is 0.
std::string price_label(double price, bool percentage_axis, double latest_price);
