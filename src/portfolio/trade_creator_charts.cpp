/*
 * Paints the trade creator's two boxes from results the creator already holds, so painting changes
 * none of its state. Both painters take their area from the same function, fill it first, and then
 * map data coordinates onto pixels through a data frame and a screen rectangle. The payoff painter
 * hands over to one of three chart functions by the creator's chart kind and passes on their
 * answer, false meaning that only the white background is there. The canvas keeps its pen, brush
 * and font between calls, so the order in which they are set matters throughout.
 */
#include "portfolio/trade_creator_charts.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "equity/time_series.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/number_text.h"
#include "portfolio/trade_creator.h"

namespace {

// The lowest byte is red and the highest blue, the reverse of web notation: 0xFF0000 is blue here
// and 0x0000FF is red.
constexpr platform::TColor black = 0x000000;
constexpr platform::TColor white = 0xFFFFFF;
constexpr platform::TColor blue = 0xFF0000;
constexpr platform::TColor lime = 0x00FF00;
constexpr platform::TColor red = 0x0000FF;

// The box the texts' positions were laid out for; other sizes scale them.
constexpr double design_width = 261;
constexpr double design_height = 202;

// Turns a position laid out for the design box into a pixel of the real one, cutting off
// fractions. In a box 522 wide, x(210) gives 210 * 522 / 261 = 420. The result counts from the
// box's corner, not from the drawing area's.
struct text_place {
    int width;
    int height;
    int x(double design_x) const { return static_cast<int>(design_x * width / design_width); }
    int y(double design_y) const { return static_cast<int>(design_y * height / design_height); }
};

void fill_area(platform::canvas& canvas, const rectangle& area, platform::TColor colour)
{
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(colour);
    canvas.fill_rect(to_pixel(area.left()), to_pixel(area.top()), to_pixel(area.right()),
                     to_pixel(area.bottom()));
}

// The border takes its colour from the brush, not the pen, so this leaves the brush in the
// border's colour. Text written afterwards needs labels_in_black again.
void frame_area(platform::canvas& canvas, const rectangle& area, platform::TColor colour)
{
    canvas.set_brush_colour(colour);
    canvas.frame_rect(to_pixel(area.left()), to_pixel(area.top()), to_pixel(area.right()),
                      to_pixel(area.bottom()));
}

// A vertical line from one pixel above the lower mapped point up to the upper one.
void vertical_marker(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                     double x)
{
    const vector2D upper = map_point(data, screen, {x, data.top()});
    const vector2D lower = map_point(data, screen, {x, data.bottom()});
    canvas.move_to(to_pixel(lower.x), to_pixel(lower.y) - 1);
    canvas.line_to(to_pixel(upper.x), to_pixel(upper.y));
}

void labels_in_black(platform::canvas& canvas)
{
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(white);
    canvas.set_font_colour(black);
}

// The bars' band: 10 % to 90 % (or 85 %) of the frame's height, one pixel in at the sides.
rectangle bar_band(const rectangle& frame, double bottom_fraction)
{
    const double h = frame.height();
    return rectangle(frame.top() + 0.1 * h, frame.top() + bottom_fraction * h, frame.left() + 1,
                     frame.right() - 1);
}

// The data frame a chart maps from. A payoff that is the same at every price has a frame of
// no height (and its profit chart one of no width), which would map every bar onto a line: the
// frame then reaches to profit 0, where the bars start, and spreads around a lone point.
rectangle spread_frame(const rectangle& frame)
{
    double top = frame.top();
    double bottom = frame.bottom();
    double left = frame.left();
    double right = frame.right();
    // A payoff of -40 at every price gives top 0 and bottom -40. If the payoff is 0 everywhere,
    // reaching to 0 still leaves no height, so the frame becomes 1 to -1.
    if (!(top > bottom)) {
        top = std::max(top, 0.0);
        bottom = std::min(bottom, 0.0);
        if (!(top > bottom)) {
            top += 1;
            bottom -= 1;
        }
    }
    // Half the point's distance from 0 goes on either side, but at least 1: a lone 100 gives 50 to
    // 150, and a lone 0.5 gives -0.5 to 1.5. The absolute value keeps the spread positive for a
    // loss.
    if (!(right > left)) {
        const double half = std::max(1.0, 0.5 * std::abs(left));
        left -= half;
        right += half;
    }
    return rectangle(top, bottom, left, right);
}

bool paint_price_probability(platform::canvas& canvas, const trade_creator& creator,
                             const rectangle& area)
{
    const histo1D* slice = creator.closing_slice();
    // A slice with no first bin has nothing to draw, and neither has one without an occupied
    // rectangle. Both leave the area as the caller filled it.
    if (!slice || slice->first_bin() == -1)
        return false;
    const auto frame = slice->new_occupied_rectangle();
    if (!frame)
        return false;
    slice->draw_brief(canvas, *frame, area, white, blue, black);
    return true;
}

bool paint_profit_price(platform::canvas& canvas, const trade_creator& creator,
                        const rectangle& area, const text_place& at)
{
    const profit_price_result& p = creator.profit_price();
    if (!p.valid)
        return false;
    const rectangle band = bar_band(area, 0.9);
    const rectangle frame = spread_frame(p.frame);
    const time_series curve(p.curve.begin(), p.curve.end());
    draw_series_bars(canvas, frame, band, curve, lime, red);

    labels_in_black(canvas);
    canvas.text_out(at.x(5), at.y(100), platform::FloatToStrF(p.lo, 2));
    canvas.text_out(at.x(210), at.y(100), platform::FloatToStrF(p.hi, 2));
    canvas.text_out(at.x(5), at.y(178), "Max Loss : " + platform::FloatToStrF(p.max_loss, 2));
    canvas.text_out(at.x(7), at.y(18), "Max Profit : " + platform::FloatToStrF(p.max_profit, 2));

    canvas.set_pen_colour(black);
    canvas.set_pen_width(1);
    // Each break-even price gets a small cross on the zero-profit line with the price written
    // below it. It must be mapped with the same frame and band as the bars, or the crosses would
    // slip away from the places where the bars change sign.
    for (const double price : p.break_even_prices) {
        const vector2D m = map_point(frame, band, {price, 0});
        const int x = to_pixel(m.x);
        const int y = to_pixel(m.y);
        canvas.move_to(x - 2, y);
        canvas.line_to(x + 3, y);
        canvas.move_to(x, y - 2);
        canvas.line_to(x, y + 3);
        canvas.text_out(x - 2, y + 5, platform::FloatToStrF(price, 2));
    }
    frame_area(canvas, area, black);
    return true;
}

bool paint_profit_probability(platform::canvas& canvas, const trade_creator& creator,
                              const rectangle& area, const text_place& at)
{
    const profit_probability_result& r = creator.profit_probability();
    if (r.status != profit_probability_status::drawn)
        return false;
    const rectangle band = bar_band(area, 0.85);
    const rectangle frame = spread_frame(r.frame);
    // The average's marker first: where every outcome is one profit, it stands on that bar,
    // and the bar stays seen over it.
    if (r.probabilities_known) {
        // Mapped onto the whole area rather than the band, so the line runs the full height, past
        // the bars at both ends.
        canvas.set_pen_colour(black);
        canvas.set_pen_width(2);
        vertical_marker(canvas, frame, area, r.avg_profit);
    }
    canvas.set_pen_width(2);
    // In each point x is a profit and y its probability, so a bar rises from probability 0 to that
    // value. A profit of exactly 0 counts as no gain and is drawn red.
    for (const vector2D& p : r.joined) {
        const vector2D foot = map_point(frame, band, {p.x, 0});
        const vector2D head = map_point(frame, band, p);
        canvas.set_pen_colour(p.x > 0 ? lime : red);
        canvas.move_to(to_pixel(foot.x), to_pixel(foot.y));
        canvas.line_to(to_pixel(head.x), to_pixel(head.y));
    }

    const trade_creator_summary& s = creator.summary();
    labels_in_black(canvas);
    canvas.text_out(at.x(5), at.y(178), s.max_loss_text());
    canvas.text_out(at.x(200), at.y(178), s.max_profit_text());
    canvas.text_out(at.x(7), at.y(18), "Loss");
    canvas.text_out(at.x(220), at.y(18), "Profit");
    canvas.text_out(at.x(7), at.y(37), "Trading costs : " + platform::FloatToStrF(r.trading_costs, 2));
    // The probability is kept as a fraction, so 0.634 is shown as 63.4%. Where the probabilities
    // are not known, this and the average read n/a instead of a number that means nothing.
    canvas.text_out(at.x(7), at.y(73),
                    "Prob. Profit : " +
                        (r.probabilities_known ? platform::FloatToStrF(r.prob_profit * 100, 1) + "%"
                                               : std::string("n/a")));
    canvas.text_out(at.x(7), at.y(55),
                    "Avg. Profit : " + (r.probabilities_known ? platform::FloatToStrF(r.avg_profit, 2)
                                                              : std::string("n/a")));
    canvas.set_pen_width(1);
    frame_area(canvas, area, black);
    return true;
}

// The text in lines broken at blanks to fit the width, from the area's top left corner down
// as far as the area reaches.
void write_wrapped(platform::canvas& canvas, const rectangle& area, const std::string& text)
{
    const int left = to_pixel(area.left()) + 4;
    const int width = to_pixel(area.right()) - 4 - left;
    const int bottom = to_pixel(area.bottom()) - 2;
    int y = to_pixel(area.top()) + 4;
    std::string line;
    std::size_t pos = 0;
    auto put = [&](const std::string& out) {
        // A line that would cross the bottom is not written, and the false ends the wrapping, so
        // the rest of a long text is dropped without a sign.
        if (y + canvas.text_height(out) > bottom)
            return false;
        canvas.text_out(left, y, out);
        y += canvas.text_height(out) + 1;
        return true;
    };
    while (pos < text.size()) {
        std::size_t end = text.find(' ', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (line.empty() || canvas.text_width(longer) <= width) {
            line = longer;
            continue;
        }
        if (!put(line))
            return;
        line = word;
    }
    // The loop writes a line only when the next word does not fit, so the last one is still
    // waiting here.
    if (!line.empty())
        put(line);
}

} // namespace

// The rectangle takes top, bottom, left, right in that order. A box of 261 by 202 gives rows 15 to
// 200 and columns 2 to 259.
rectangle trade_creator_drawing_area(int width, int height)
{
    return rectangle(15, height - 2, 2, width - 2);
}

void paint_trade_creator_prediction(platform::canvas& canvas, const trade_creator& creator,
                                    int width, int height)
{
    const rectangle area = trade_creator_drawing_area(width, height);
    fill_area(canvas, area, black);
    if (!creator.prediction()) {
        // An inspected trade without a prediction says why.
        if (!creator.note().empty()) {
            // With a clear brush the white letters stand directly on the black fill. The solid
            // style is put back afterwards because the canvas would otherwise keep the clear one.
            canvas.set_brush_style(platform::brush_style::clear);
            canvas.set_font_colour(white);
            write_wrapped(canvas, area, creator.note());
            canvas.set_brush_style(platform::brush_style::solid);
        }
        return;
    }
    if (const platform::bitmap* picture = creator.prediction_picture())
        canvas.stretch_draw(to_pixel(area.left()), to_pixel(area.top()), to_pixel(area.right()),
                            to_pixel(area.bottom()), *picture);
    canvas.set_pen_colour(white);
    canvas.set_pen_width(1);
    // Drawn after the picture, which would cover it. The line stands at the chosen closing time
    // itself, which can differ from the time of the slice the charts use.
    vertical_marker(canvas, creator.prediction_frame(), area, creator.closing_time());
    frame_area(canvas, area, white);
}

bool paint_trade_creator_payoff(platform::canvas& canvas, const trade_creator& creator,
                                int width, int height)
{
    const rectangle area = trade_creator_drawing_area(width, height);
    // Filling comes before any test, so an earlier chart is wiped even when nothing new can be
    // drawn.
    fill_area(canvas, area, white);
    if (!creator.prediction())
        return false;
    const text_place at{width, height};
    switch (creator.chart()) {
    case trade_creator_chart::price_probability:
        return paint_price_probability(canvas, creator, area);
    case trade_creator_chart::profit_price:
        return paint_profit_price(canvas, creator, area, at);
    case trade_creator_chart::profit_probability:
        return paint_profit_probability(canvas, creator, area, at);
    default:
        return false;
    }
}
