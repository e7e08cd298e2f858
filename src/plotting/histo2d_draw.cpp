// The probability fan painted: density colours on a canvas or in a bitmap, and labelled
// percentile bands, in calendar time and in the open-market time of a region.
#include <algorithm>
#include <cmath>
#include <limits>

#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "market/market_calendar.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/number_text.h"

namespace {

// The fifth root keeps 0 and 1 in place and lifts small shares, so that the thin tails of a slice
// stay visible: a cell with 1 % of its slice's weight gets about 0.4, one with 0.001 % gets 0.1.
double density_value(double fraction) { return std::pow(fraction, 0.2); }

// Keeps a colour map's value range and gives it back at the end of a painter.
class range_keeper {
public:
    // The range is read here, so a keeper has to be made before set_unit_range; made after it, it
    // would save 0..1 and the caller's range would be lost. It holds a reference: the map must
    // outlive it.
    explicit range_keeper(colour_map& map)
        : map_(map), min_(map.min_value), max_(map.max_value)
    {
    }
    ~range_keeper()
    {
        // Run on every way out of the painter's scope, an exception from a drawing call included.
        map_.min_value = min_;
        map_.max_value = max_;
    }
    range_keeper(const range_keeper&) = delete;
    range_keeper& operator=(const range_keeper&) = delete;

private:
    colour_map& map_;
    double min_;
    double max_;
};

// Matches the map to density_value, which lies in 0..1 for a share in 0..1. The change is made in
// the caller's own map, so a painter that promises the range back pairs it with a range_keeper.
void set_unit_range(colour_map& map)
{
    map.min_value = 0;
    map.max_value = 1;
}

// The values are passed as corners: (x0, y1) is the left edge with the upper value, (x1, y0) the
// right edge with the lower one. Edges are rounded, not widths, so a neighbour given the same edge
// starts on the very pixel column or row that this block leaves out, with no gap or overlap.
pixel_block block_of(const rectangle& data, const rectangle& screen, double x0, double y1,
                     double x1, double y0)
{
    const vector2D p1 = map_point(data, screen, vector2D(x0, y1));
    const vector2D p2 = map_point(data, screen, vector2D(x1, y0));
    return {to_pixel(p1.x), to_pixel(p1.y), to_pixel(p2.x), to_pixel(p2.y)};
}

// A bitmap side from a 64-bit count: none for a count that no picture can have.
int bitmap_side(std::int64_t n)
{
    // Tested before the narrowing, so the cast cannot overflow: 100000 passes, 100001 gives 0 and
    // thus a picture without that side.
    if (n <= 0 || n > 100000)
        return 0;
    return static_cast<int>(n);
}

} // namespace

colour_map histo2D::band_map()
{
    colour_map map;
    // Components are red, green, blue in 0..1. The order gives the bands their look: draw_bands
    // asks for 1 - p/100, so a wide band (p = 90, value 0.1) lies near the black end and a narrow
    // one (p = 10, value 0.9) near the light grey end.
    map.colours = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {0.9, 0.9, 0.9}};
    map.min_value = 0;
    map.max_value = 1;
    return map;
}

// Both ends are included. With 50 bins, a slice that stores bins 12 to 30 gives (12, 30) and a
// missing slice gives (0, 49); with no bins at all hi becomes -1 and the painters' loops do
// nothing.
std::pair<std::int64_t, std::int64_t> histo2D::painted_bins(const histo1D* s) const
{
    // A slice with no stored bin, or only bin 0, is painted over every bin.
    const std::int64_t lo = s ? s->first_bin_or_zero() : 0;
    std::int64_t hi = s ? s->last_bin_or_zero() : 0;
    if (hi == 0)
        hi = num_y_bins - 1;
    return {lo, hi};
}

// --- Calendar time --------------------------------------------------------------------------

void histo2D::draw_density(platform::canvas& canvas, const rectangle& data,
                           const rectangle& screen, colour_map& map) const
{
    range_keeper keep(map);
    set_unit_range(map);
    const double w = slice_width();
    const double h = bin_height();
    for (std::int64_t s = 0; s < num_slices; ++s) {
        const histo1D* sl = slice(s);
        // Summed once per slice rather than for every cell. A total of 0 stands for a missing or
        // weightless slice, whose cells then take the colour of density 0 instead of dividing by
        // zero.
        const double total = sl ? sl->total_weight() : 0;
        const auto [lo, hi] = painted_bins(sl);
        // Worked out from the index, not by adding w to a running edge, so rounding errors do not
        // build up over a long fan.
        const double x0 = left + static_cast<double>(s) * w;
        const double x1 = x0 + w;
        for (std::int64_t b = lo; b <= hi; ++b) {
            const double y0 = bottom + static_cast<double>(b) * h;
            const double fraction = sl && total != 0 ? sl->weight(b) / total : 0;
            const pixel_block block = block_of(data, screen, x0, y0 + h, x1, y0);
            // The brush is put back after each cell, so the caller's later drawing finds the
            // colour it had set.
            const platform::TColor kept = canvas.brush_colour();
            canvas.set_brush_colour(map.tcolor_at(density_value(fraction)));
            canvas.fill_rect(block.left, block.top, block.right, block.bottom);
            canvas.set_brush_colour(kept);
        }
    }
}

std::unique_ptr<platform::bitmap> histo2D::new_density_bitmap(colour_map& map) const
{
    // The picture holds only the occupied rows: with lo = 12 and hi = 30 it is 19 rows high, row 0
    // showing bin 30 and row 18 bin 12.
    const std::int64_t lo = lowest_occupied_bin();
    const std::int64_t hi = highest_occupied_bin();
    // Bins lo .. hi both included: a fan whose points all fell into one bin is one row high.
    const int rows = bitmap_side(hi - lo + 1);
    const int columns = bitmap_side(num_slices);
    auto picture = std::make_unique<platform::bitmap>(columns, rows);
    range_keeper keep(map);
    set_unit_range(map);
    // Needs the 0..1 range set just above, as it uses the map's range unchanged. Without go_on it
    // cannot stop early, so its result carries nothing here.
    paint_density_rows(*picture, map);
    return picture;
}

// The loops follow the picture's size, not the fan's, so the caller must have sized it as
// new_density_bitmap does for pixels and cells to match. The map is const: its range has to be set
// beforehand.
bool histo2D::paint_density_rows(platform::bitmap& picture, const colour_map& map,
                                 const std::function<bool()>& go_on) const
{
    const std::int64_t hi = highest_occupied_bin();
    const int rows = picture.height();
    const int columns = picture.width();
    for (int r = 0; r < rows; ++r) {
        // An empty go_on means paint to the end. A no before row r leaves rows 0 to r - 1 painted
        // and the rest untouched.
        if (go_on && !go_on())
            return false;
        std::uint8_t* line = picture.scan_line(r);
        for (int c = 0; c < columns; ++c) {
            try {
                // Rows run downwards and bins upwards, hence hi - r.
                const double v = density_value(cell_fraction(c, hi - r));
                std::uint8_t* pixel = line + c * platform::bitmap::bytes_per_pixel;
                pixel[platform::bitmap::blue_offset] = static_cast<std::uint8_t>(map.blue_at(v));
                pixel[platform::bitmap::green_offset] =
                    static_cast<std::uint8_t>(map.green_at(v));
                pixel[platform::bitmap::red_offset] = static_cast<std::uint8_t>(map.red_at(v));
            } catch (const std::exception&) {
                // One pixel that cannot be coloured keeps what it had.
            }
        }
    }
    return true;
}

// Shared by calendar and open-market time, which differ only in curve_of: it turns a percentile
// into a new curve, or null when there is none. Bands are drawn in the order given, so later ones
// lie over earlier ones.
void histo2D::draw_bands(platform::canvas& canvas, const rectangle& data,
                         const rectangle& screen, const std::vector<double>& percentages,
                         platform::TColor text_colour,
                         const std::function<std::unique_ptr<curve2D>(double)>& curve_of) const
{
    const colour_map map = band_map();
    // A band that ends at the screen's edge keeps its label on the screen, clear of whatever
    // stands beyond it (a chart's price axis).
    const int edge = to_pixel(std::max(screen.left(), screen.right()));
    for (const double p : percentages) {
        // Written as a negation so that a NaN is skipped too, since every comparison with it is
        // false.
        if (!(p > 0 && p < 100))
            continue;
        try {
            const platform::TColor colour = map.tcolor_at(1 - p * 0.01);
            const std::string label = platform::FloatToStr(p);
            // The two curves enclose p per cent of the weight: p = 80 draws the 90th and the 10th
            // percentile, both in the colour of 0.2.
            for (const double q : {50 + p * 0.5, 50 - p * 0.5}) {
                const std::unique_ptr<curve2D> curve = curve_of(q);
                // A missing slice leaves no curve: the band is left out.
                if (!curve)
                    break;
                curve->draw(canvas, data, screen, colour);
                // At p = 0.01 or less the two curves lie within 0.005 of the 50th percentile,
                // practically the median line, and go unlabelled.
                if (p > 0.01) {
                    canvas.set_font_colour(text_colour);
                    // Read straight after the curve is drawn, because the label goes where drawing
                    // left the pen; any pen movement in between would shift it.
                    const platform::pixel_point at = canvas.pen_position();
                    // The label starts 8 pixels left of the pen, or further left where it would
                    // cross the edge: with the edge at 500, a pen at 495 and a text 20 wide, it
                    // starts at min(487, 480) = 480.
                    canvas.text_out(std::min(at.x - 8, edge - canvas.text_width(label)), at.y,
                                    label);
                }
            }
        } catch (const std::exception&) {
            // One band that cannot be drawn leaves the others.
        }
    }
}

void histo2D::draw_percentile_bands(platform::canvas& canvas, const rectangle& data,
                                    const rectangle& screen,
                                    const std::vector<double>& percentages,
                                    platform::TColor text_colour) const
{
    draw_bands(canvas, data, screen, percentages, text_colour,
               [this](double q) { return new_percentile_curve(q); });
}

// --- Open-market time ---------------------------------------------------------------------

std::vector<market_time_slice> histo2D::market_time_layout(market_region region) const
{
    std::vector<market_time_slice> layout;
    if (num_slices <= 0)
        return layout;
    const double w = slice_width();
    double t = left;
    // A fan that begins while the market is closed has its first slice moved to the next open.
    if (!is_trading_time_in_region(t, region))
        t = next_trading_open_in_region(t, region);
    // The cap bounds only the memory asked for in advance; a longer layout still grows as it is
    // filled.
    layout.reserve(static_cast<std::size_t>(std::min<std::int64_t>(num_slices, 1000000)));
    for (std::int64_t s = 0; s < num_slices; ++s) {
        market_time_slice m;
        m.start = t;
        const double end = t + w;
        // The test looks at the end alone: if t + w falls in trading time, the slice is one open
        // part.
        if (is_trading_time_in_region(end, region)) {
            m.end = end;
        } else {
            m.over_close = true;
            // Only trading time is counted. With hours of 8:00 to 16:00 and w of two hours, a
            // slice from 15:00 uses one hour up to the close and one after the next open, ending
            // at 9:00. The close is looked up from the start and the open from the end, as these
            // lie in different sessions.
            m.end = add_trading_time_in_region(t, w, region);
            m.close = region_close_time(t, region);
            m.open = region_open_time(m.end, region);
        }
        layout.push_back(m);
        t = m.end;
    }
    return layout;
}

std::unique_ptr<curve2D> histo2D::new_market_time_percentile_curve(
    double p, market_region region) const
{
    p = std::clamp(p, 0.0, 100.0);
    const double w = slice_width();
    double t = left;
    if (!is_trading_time_in_region(t, region))
        t = next_trading_open_in_region(t, region);
    auto curve = std::make_unique<curve2D>();
    for (std::int64_t s = 0; s < num_slices; ++s) {
        const histo1D* h = slice(s);
        // One missing slice discards the points gathered so far; draw_bands takes the null as a
        // band to leave out.
        if (!h)
            return nullptr;
        // Time moves on before the point is added, which puts each point at its slice's end rather
        // than its start.
        t = add_trading_time_in_region(t, w, region);
        curve->points.emplace_back(t, h->percentile(p));
    }
    return curve;
}

void histo2D::paint_market_time_density(const block_painter& fill, const rectangle& data,
                                        const rectangle& screen, colour_map& map,
                                        market_region region) const
{
    // No range_keeper here: the caller's map stays at 0..1 afterwards, so a caller that needs its
    // old range must save it.
    set_unit_range(map);
    const double h = bin_height();
    const std::vector<market_time_slice> layout = market_time_layout(region);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const market_time_slice& m = layout[i];
        const histo1D* sl = slice(static_cast<std::int64_t>(i));
        const double total = sl ? sl->total_weight() : 0;
        const auto [lo, hi] = painted_bins(sl);
        for (std::int64_t b = lo; b <= hi; ++b) {
            const double y0 = bottom + static_cast<double>(b) * h;
            const double y1 = y0 + h;
            const double fraction = sl && total != 0 ? sl->weight(b) / total : 0;
            const platform::TColor colour = map.tcolor_at(density_value(fraction));
            if (!m.over_close) {
                fill(block_of(data, screen, m.start, y1, m.end, y0), colour);
            } else {
                // Two blocks in the same colour, up to the close and from the open; nothing is
                // filled between them, so the background shows through the closed period.
                fill(block_of(data, screen, m.start, y1, m.close, y0), colour);
                fill(block_of(data, screen, m.open, y1, m.end, y0), colour);
            }
        }
    }
}

void histo2D::draw_market_time_density(platform::canvas& canvas, const rectangle& data,
                                       const rectangle& screen, colour_map& map,
                                       market_region region) const
{
    // The canvas is captured by reference, which holds because the painter calls the function only
    // before it returns.
    paint_market_time_density(
        [&canvas](const pixel_block& b, platform::TColor colour) {
            const platform::TColor kept = canvas.brush_colour();
            canvas.set_brush_colour(colour);
            canvas.fill_rect(b.left, b.top, b.right, b.bottom);
            canvas.set_brush_colour(kept);
        },
        data, screen, map, region);
}

std::unique_ptr<platform::bitmap> histo2D::new_market_time_density_bitmap(
    market_region region) const
{
    const std::int64_t lo = lowest_occupied_bin();
    const std::int64_t hi = highest_occupied_bin();
    const int rows = bitmap_side(hi - lo + 1);
    const int columns = bitmap_side(num_slices);
    auto picture = std::make_unique<platform::bitmap>(columns, rows);
    // With a side of 0 there is nothing to paint, and the canvas and the mapping below are not set
    // up.
    if (picture->empty())
        return picture;

    const double w = slice_width();
    // The value edges of slice 0's bins, which the slices share; the histogram's own
    // geometry when slice 0 is missing.
    const histo1D* first = slice(0);
    const double h = bin_height();
    const double value_top =
        first ? first->bin_right(hi) : bottom + static_cast<double>(hi + 1) * h;
    const double value_bottom = first ? first->bin_left(lo) : bottom + static_cast<double>(lo) * h;
    // Arguments run top, bottom, left, right, as for the screen rectangle. The width is calendar
    // time, so num_slices sets only the number of columns: a slice over a close spans more of them
    // than an ordinary one.
    const rectangle data(value_top, value_bottom, market_slice_time(0, region) - w,
                         market_slice_time(num_slices - 1, region) + w);
    // The whole picture: fills leave out their right column and bottom row, so a frame one
    // pixel smaller would leave the last row and column of the picture unpainted.
    const rectangle screen(0, rows, 0, columns);

    colour_map map = band_map();
    const std::vector<market_time_slice> layout = market_time_layout(region);
    platform::canvas canvas(*picture);
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const market_time_slice& m = layout[i];
        const histo1D* sl = slice(static_cast<std::int64_t>(i));
        const double total = sl ? sl->total_weight() : 0;
        const auto [blo, bhi] = painted_bins(sl);
        for (std::int64_t b = blo; b <= bhi; ++b) {
            const double y0 = bottom + static_cast<double>(b) * h;
            const double fraction = sl && total != 0 ? sl->weight(b) / total : 0;
            // The closed period takes the colour of the slice that runs over it.
            const pixel_block block = block_of(data, screen, m.start, y0 + h, m.end, y0);
            // The canvas is local to this picture, so the brush need not be put back.
            canvas.set_brush_colour(map.tcolor_at(density_value(fraction)));
            canvas.fill_rect(block.left, block.top, block.right, block.bottom);
        }
    }
    return picture;
}

void histo2D::draw_market_time_percentile_bands(platform::canvas& canvas,
                                                const rectangle& data, const rectangle& screen,
                                                const std::vector<double>& percentages,
                                                platform::TColor text_colour,
                                                market_region region) const
{
    // The region is captured with the fan because draw_bands passes on only the percentile.
    draw_bands(canvas, data, screen, percentages, text_colour, [this, region](double q) {
        return new_market_time_percentile_curve(q, region);
    });
}
