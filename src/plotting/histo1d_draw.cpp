/*
 * Paints a histogram onto a canvas: background, bars, vertical marks for the mean and the spread,
 * a text legend and a frame. The full and the brief drawing take the same path and differ only in
 * the legend lines they ask for. Values become pixels through map_point, with `data` as the range
 * shown and `screen` as its place on the canvas, while the legend is placed by fractions of
 * `screen`. Bars must come first, because their step fills the whole background. Pen and brush
 * stay as last set, so a step that depends on a colour sets it itself.
 */
#include <cstdint>
#include <string>

#include "plotting/histo1d.h"
#include "platform/canvas.h"
#include "platform/number_text.h"

namespace {

// Both fractions are parts of the screen rectangle's width and height, so the legend scales with
// it. With from_right, x is measured leftwards from the right edge: on a rectangle 200 wide with
// its right edge at 210, 0.18 puts the text at 174.
struct legend_line {
    std::string text;
    double x_fraction;
    double y_fraction;
    bool from_right;
};

void write_legend(platform::canvas& canvas, const rectangle& screen,
                  const std::vector<legend_line>& lines)
{
    const double w = screen.width();
    const double h = screen.height();
    for (const legend_line& l : lines) {
        const double x = l.from_right ? screen.right() - l.x_fraction * w
                                      : screen.left() + l.x_fraction * w;
        canvas.text_out(to_pixel(x), to_pixel(screen.top() + l.y_fraction * h), l.text);
    }
}

} // namespace

void histo1D::draw_bars(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                        platform::TColor background, platform::TColor bar) const
{
    // draw_lines sets no pen width, so this one also holds for its marks within draw and
    // draw_brief; the statistics methods called alone use whatever width the canvas has.
    canvas.set_pen_width(1);
    canvas.set_brush_colour(background);
    canvas.fill_rect(to_pixel(screen.left()), to_pixel(screen.top()), to_pixel(screen.right()),
                     to_pixel(screen.bottom()));
    // Tested after the fill, so a histogram without bins still clears its area.
    if (num_bins <= 0)
        return;
    canvas.set_brush_colour(bar);
    const double w = bin_width();
    // Unstored bins weigh 0 and draw nothing, so walking the stored ones paints the same.
    std::int64_t previous = -1;
    for (const bin& b : bins) {
        const std::int64_t i = b.first;
        // The bins are sorted by index, so repeats are neighbours: stored indices 3, 3, 7 give two
        // bars. Starting `previous` at -1 hides no bin, as negative indices are skipped anyway.
        if (i == previous || i < 0 || i >= num_bins)
            continue;
        previous = i;
        // Looked up rather than taken from b.second, so that a repeated index is drawn with the
        // weight the lookup settles on.
        const double wt = weight(i);
        if (wt == 0)
            continue;
        const double l = start + static_cast<double>(i) * w;
        // With start 10 and width 2, bin 3 spans 16 to 18, from its weight down to 0.
        const vector2D top_left = map_point(data, screen, {l, wt});
        const vector2D bottom_right = map_point(data, screen, {l + w, 0});
        canvas.fill_rect(to_pixel(top_left.x), to_pixel(top_left.y), to_pixel(bottom_right.x),
                         to_pixel(bottom_right.y));
    }
}

void histo1D::draw_lines(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                         platform::TColor background, platform::TColor text) const
{
    const double m = mean();
    const double s = std_deviation();
    const double cy = data.centre().y;
    const int bottom = to_pixel(screen.bottom() - 1);
    const int top = to_pixel(screen.top());
    const auto vertical = [&](double value, platform::TColor pen) {
        // Only x is used; cy merely completes the point. Nothing here limits the value to the
        // range of `data`.
        const int x = to_pixel(map_point(data, screen, {value, cy}).x);
        canvas.set_brush_colour(background);
        canvas.set_pen_colour(pen);
        canvas.move_to(x, bottom);
        canvas.line_to(x, top);
        canvas.set_pen_style(platform::pen_style::solid);
    };
    // A mean of 50 and a deviation of 5 give marks at 50, 0, 55, 45, 60 and 40. Later marks paint
    // over earlier ones in the same pixel column.
    vertical(m, text);
    vertical(0, platform::clSilver);
    vertical(m + s, platform::clSilver);
    vertical(m - s, platform::clSilver);
    vertical(m + 2 * s, platform::clSilver);
    vertical(m - 2 * s, platform::clSilver);
}

namespace {

// The legend of a drawn histogram: the range under the bars, then its statistics. The brief
// legend is the first four lines.
std::vector<legend_line> statistics_legend(const histo1D& h, const rectangle& data, bool brief)
{
    // The range labels come from `data`, not from the histogram's own start and end, so they name
    // the limits actually plotted.
    std::vector<legend_line> lines = {
        {platform::FloatToStrF(data.left(), 2), 0.03, 0.85, false},
        {platform::FloatToStrF(data.right(), 2), 0.18, 0.85, true},
        {"Mean : " + platform::FloatToStrF(h.mean(), 3), 0.01, 0.01, false},
        {"Std.Dev : " + platform::FloatToStrF(h.std_deviation(), 3), 0.01, 0.11, false}};
    if (brief)
        return lines;
    // Rows continue in steps of 0.1 of the height; the last, at 0.51, stays above the range labels
    // at 0.85.
    lines.push_back({"Number of Bins : " + std::to_string(h.num_bins), 0.01, 0.21, false});
    lines.push_back({"Stepsize : " + platform::FloatToStrF(h.bin_width(), 3), 0.01, 0.31, false});
    lines.push_back({"Max Count : " + platform::FloatToStr(h.max_weight()), 0.01, 0.41, false});
    lines.push_back(
        {"Weighted Sum : " + platform::FloatToStrF(h.weighted_sum(), 3), 0.01, 0.51, false});
    return lines;
}

} // namespace

void histo1D::draw_statistics(platform::canvas& canvas, const rectangle& data,
                              const rectangle& screen, platform::TColor background,
                              platform::TColor text) const
{
    draw_lines(canvas, data, screen, background, text);
    const platform::TColor kept = canvas.font_colour();
    canvas.set_font_colour(text);
    write_legend(canvas, screen, statistics_legend(*this, data, false));
    canvas.set_font_colour(kept);
}

void histo1D::draw_brief_statistics(platform::canvas& canvas, const rectangle& data,
                                    const rectangle& screen, platform::TColor background,
                                    platform::TColor text) const
{
    draw_lines(canvas, data, screen, background, text);
    // Kept so that the caller's later text does not take on the legend's colour.
    const platform::TColor kept = canvas.font_colour();
    canvas.set_font_colour(text);
    write_legend(canvas, screen, statistics_legend(*this, data, true));
    canvas.set_font_colour(kept);
}

void histo1D::draw(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                   platform::TColor background, platform::TColor bar, platform::TColor text) const
{
    draw_bars(canvas, data, screen, background, bar);
    if (num_bins <= 0)
        return;
    draw_statistics(canvas, data, screen, background, text);
    // draw_lines left the brush at the background colour, which would otherwise still be set for
    // the frame.
    canvas.set_brush_colour(text);
    canvas.frame_rect(to_pixel(screen.left()), to_pixel(screen.top()), to_pixel(screen.right()),
                      to_pixel(screen.bottom()));
}

void histo1D::draw_brief(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                         platform::TColor background, platform::TColor bar,
                         platform::TColor text) const
{
    draw_bars(canvas, data, screen, background, bar);
    if (num_bins <= 0)
        return;
    draw_brief_statistics(canvas, data, screen, background, text);
    canvas.set_brush_colour(text);
    canvas.frame_rect(to_pixel(screen.left()), to_pixel(screen.top()), to_pixel(screen.right()),
                      to_pixel(screen.bottom()));
}
