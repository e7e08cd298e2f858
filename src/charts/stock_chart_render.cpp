/*
 * Paints a whole stock chart onto a canvas from a scene and its price series, and holds the
 * arithmetic for ticks, labels and boxes that the painting rests on. render_stock_chart works out
 * the plotting frame and the data's area inside it, puts both in a painter_context, and calls the
 * layers from back to front. Layers that belong to the data run under a data_clip; axes, axis
 * labels, title and inspector run outside it. Grid lines and labels walk the same tick sequences,
 * so they fall on the same positions. The order of the layers decides what covers what, and a
 * layer sets the pen, brush or font it needs before drawing.
 */
#include "charts/stock_chart_render.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <array>
#include <cmath>

#include "equity/latest_price.h"
#include "market/market_calendar.h"
#include "market/region_hours.h"
#include "platform/canvas.h"
#include "platform/number_text.h"
#include "platform/time_units.h"
#include "text/price_text.h"

namespace {

using platform::canvas;
using platform::pixel_point;

// Loops over ticks stop here whatever the arithmetic does: a view far beyond any sensible
// zoom must not hang the paint.
constexpr int max_ticks = 4000;

// Coarsest first: time_step returns the first unit that the width exceeds, so the order must stay
// descending. A view 3 days wide is not above ONE_WEEK but is above ONE_DAY, and gets daily ticks.
// ONE_SECOND is not listed because it is the fallback when no unit fits.
constexpr std::array<double, 11> time_ladder = {ONE_CENTURY, ONE_DECADE, ONE_YEAR, ONE_MONTH,
                                                ONE_WEEK,    ONE_DAY,    HALF_DAY, ONE_HOUR,
                                                TEN_MINUTES, ONE_MINUTE, TEN_SECONDS};

// An exact match on symbol and market together; draw_expiry_markers gives these charts third
// Fridays and any other caption third Wednesdays.
bool is_index_chart(const std::string& caption)
{
    return caption == "^FTSE LSE" || caption == "^DJI NYS" || caption == "^NDX NAS";
}

// The step's tick after t, or the plain multiple when a calendar tick cannot be formed
// (dates before year 1 or after 9998).
double calendar_tick(double step, double t)
{
    // Comparing doubles with == works here because time_step hands out the ladder's own constants
    // unchanged. Months, years and decades differ in length, so their ticks come from the calendar
    // instead of from multiples of the step.
    if (step == ONE_DECADE || step == ONE_YEAR || step == ONE_MONTH) {
        if (t >= 2 && t < 2958000) {  // 1 Jan 1900 .. year 9998
            int year = 0, month = 0, day = 0;
            platform::DecodeDate(t, year, month, day);
            // Decades count from the year of t and are not rounded: from a day in 2024 the next
            // tick is 1 January 2034, and the one after it 1 January 2044.
            if (step == ONE_DECADE)
                return platform::EncodeDate(year + 10, 1, 1);
            if (step == ONE_YEAR)
                return platform::EncodeDate(year + 1, 1, 1);
            return month == 12 ? platform::EncodeDate(year + 1, 1, 1)
                               : platform::EncodeDate(year, month + 1, 1);
        }
    }
    // The next multiple strictly after t: with a step of 0.5, t = 10.2 gives floor(20.4) + 1 = 21
    // and so 10.5, while t = 10.5 gives 11. Rounding can bring the product back to t or below, and
    // the line after adds one more step so that the tick loop still advances.
    const double c = step * (std::floor(t / step) + 1);
    return c > t ? c : c + step;
}

// The drawing state the layers share.
struct painter_context {
    // The canvas and scene are references, so a context must not outlive the render call that made
    // it; the two rectangles are copies and have to be final when it is built.
    canvas& c;
    const stock_chart_scene& scene;
    rectangle frame;   // the plotting area the axes stand in
    rectangle screen;  // the data's part of it, left of the price axis and above the time axis

    vector2D to_screen(const vector2D& p) const { return map_point(scene.view, screen, p); }
    pixel_point pixel(const vector2D& p) const
    {
        const vector2D s = to_screen(p);
        return {to_pixel(s.x), to_pixel(s.y)};
    }
    // Takes its ends in data coordinates and uses whatever pen is current, so the caller sets
    // colour and width first.
    void line(const vector2D& a, const vector2D& b)
    {
        const pixel_point pa = pixel(a);
        const pixel_point pb = pixel(b);
        c.move_to(pa.x, pa.y);
        c.line_to(pb.x, pb.y);
    }
};

// While it lives, drawing reaches only the data's area: nothing the data layers draw can lie
// over the axes or their labels, whatever the view or the prices.
class data_clip {
public:
    explicit data_clip(painter_context& pc) : painter_(pc.c.painter())
    {
        // Paired with the restore in the destructor. Copying is deleted because a second restore
        // would unbalance the painter's stack of saved states.
        painter_.save();
        // Intersecting keeps any clip the painter already has. The floor of 0 covers a window
        // smaller than its margins, whose data area would otherwise give a negative size.
        painter_.setClipRect(QRect(0, 0, std::max(0, to_pixel(pc.screen.right())),
                                   std::max(0, to_pixel(pc.screen.bottom()))),
                             Qt::IntersectClip);
    }
    ~data_clip() { painter_.restore(); }
    data_clip(const data_clip&) = delete;
    data_clip& operator=(const data_clip&) = delete;

private:
    QPainter& painter_;
};

// The sequence of time ticks across the view.
template <typename F>
void for_each_time_tick(const rectangle& view, F&& f)
{
    // The step is fixed for the whole walk, and each tick is derived from the one before, since
    // calendar steps vary in length. Ticks lie strictly between the view's left and right edges.
    const double step = time_step(view_width(view));
    double t = first_time_tick(view);
    for (int n = 0; n < max_ticks && t < view.right(); ++n) {
        f(t);
        // next_time_tick gives back t itself when it cannot advance, for instance for a time that
        // is not finite; without this test the same tick would be drawn up to max_ticks times.
        const double next = next_time_tick(step, t);
        if (!(next > t))
            break;
        t = next;
    }
}

template <typename F>
void for_each_price_tick(const rectangle& view, F&& f)
{
    const double step = price_step(view);
    const double first = first_price_tick(view);
    for (int k = 0; k < max_ticks; ++k) {
        // Computed from the index and not by repeated adding, so rounding errors do not build up
        // along the axis. The negated test below also ends the loop when p is not a number.
        const double p = first + k * step;
        if (!(p < view.top()))
            break;
        f(p);
    }
}

void draw_time_grid(painter_context& pc)
{
    const rectangle& view = pc.scene.view;
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.grid_colour);
    for_each_time_tick(view, [&](double t) {
        pc.line({t, view.top()}, {t, view.bottom()});
    });
}

void draw_price_grid(painter_context& pc)
{
    const rectangle& view = pc.scene.view;
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.grid_colour);
    for_each_price_tick(view, [&](double p) {
        pc.line({view.left(), p}, {view.right(), p});
    });
}

void draw_end_of_day_bars(painter_context& pc, const stock_chart_series& series)
{
    const rectangle& view = pc.scene.view;
    // Beyond 350 days across, the daily bars are left out.
    if (view_width(view) > 350)
        return;
    // The range is found in the open series alone and then used as the index into all four, so
    // entry i must be the same day in each. The shortest series sets the limit, which keeps the
    // loop from reading past the end of one that is incomplete.
    const auto [i0, i1] = visible_index_range(series.open, view.left(), view.right());
    const std::size_t usable =
        std::min({series.open.size(), series.high.size(), series.low.size(), series.close.size()});
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.line_colour);
    for (int i = i0; i < i1 && static_cast<std::size_t>(i) < usable; ++i) {
        const pixel_point open = pc.pixel(series.open[i]);
        const pixel_point close = pc.pixel(series.close[i]);
        const pixel_point high = pc.pixel(series.high[i]);
        const pixel_point low = pc.pixel(series.low[i]);
        // One bar is a vertical stroke from high to low, with the open as a 2-pixel tick on its
        // left and the close as one on its right.
        pc.c.move_to(high.x, high.y);
        pc.c.line_to(low.x, low.y);
        pc.c.move_to(open.x - 2, open.y);
        pc.c.line_to(open.x, open.y);
        pc.c.move_to(close.x + 2, close.y);
        pc.c.line_to(close.x, close.y);
    }
}

// The price line: every column of pixels with the lowest and the highest price of its points,
// reached from the column before and left at its last point (plotting/column_line.h), read a
// column at a time from the series' summary when the series gives one.
int draw_price_line(painter_context& pc, const stock_chart_series& series, line_reading* read)
{
    const std::span<const vector2D> points = series.price;
    const rectangle& view = pc.scene.view;
    const auto [i0, i1] = visible_index_range(points, view.left(), view.right());
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.line_colour);
    const bool box = pc.scene.box_style;
    line_drawing drawing;
    drawing.join = box ? line_join::steps : line_join::direct;
    // The simple algorithm keeps the join that box_style chose above, and crosses override it. Any
    // other value is treated as sampling.
    switch (pc.scene.drawing_algorithm) {
    case drawing_simple: break;
    case drawing_crosses: drawing.join = line_join::crosses; break;
    default:
        // Sampling: a step across a gap in trading (a night, a weekend) is left out, so that a
        // view of days shows each day's line on its own.
        if (box && view_width(view) >= ONE_DAY)
            drawing.gap_pixels = gap_pixels(view, pc.screen);
        break;
    }
    // Two points are two crosses, not a line.
    if (i1 - i0 < 3)
        drawing.join = line_join::crosses;
    // With every_point set the summary is not used. Both ways get the same range, join and gap, so
    // the choice affects how points are read and drawn, not which period is shown.
    if (series.every_point)
        draw_line_every_point(pc.c, points, i0, i1, view, pc.screen, drawing, read);
    else
        draw_line_by_columns(pc.c, points, i0, i1, view, pc.screen, drawing,
                             series.price_summary, read);
    // The number of points inside the view, not the number of strokes drawn; render_stock_chart
    // passes it on as points_in_view.
    return i1 - i0;
}

void draw_expiry_markers(painter_context& pc)
{
    const rectangle& view = pc.scene.view;
    pc.c.set_pen_colour(pc.scene.colours.expiry_colour);
    int year = 0, month = 0, day = 0;
    platform::DecodeDate(pc.scene.now, year, month, day);
    const bool fridays = is_index_chart(pc.scene.caption);
    // This month and the next three. From November, k = 2 gives month (11 - 1 + 2) % 12 + 1 = 1
    // and adds 12 / 12 = 1 to the year, so the marker falls in January of the next year.
    for (int k = 0; k < 4; ++k) {
        const int m = (month - 1 + k) % 12 + 1;
        const int y = year + (month - 1 + k) / 12;
        const double expiry = fridays ? third_friday(m, y) : third_wednesday(m, y);
        // This month's expiry may already have passed; it is then dropped, which leaves three
        // markers instead of four.
        if (expiry > pc.scene.now)
            pc.line({expiry, view.bottom()}, {expiry, view.top()});
    }
}

void draw_axes(painter_context& pc)
{
    const double w = pc.frame.width();
    const double h = pc.frame.bottom() - pc.frame.top();
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.frame_colour);
    // The same axis_fraction shapes chart_data_area, and the frame starts at (0, 0), so the two
    // axes run exactly along the bottom and right edges of the data's area.
    pc.c.move_to(0, to_pixel(axis_fraction * h));
    pc.c.line_to(to_pixel(w), to_pixel(axis_fraction * h));
    pc.c.move_to(to_pixel(axis_fraction * w), 0);
    pc.c.line_to(to_pixel(axis_fraction * w), to_pixel(h));
}

void draw_price_labels(painter_context& pc, std::span<const vector2D> prices)
{
    const stock_chart_scene& scene = pc.scene;
    const rectangle& view = scene.view;
    // The font and pen colours found here are put back at the end, so that this layer does not
    // recolour what is drawn after it.
    const platform::TColor kept_font = pc.c.font_colour();
    const platform::TColor kept_pen = pc.c.pen_colour();
    pc.c.set_brush_colour(scene.colours.background_colour);
    pc.c.set_font_colour(scene.colours.text_colour);
    pc.c.set_brush_style(platform::brush_style::clear);
    const double latest = latest_price_point(prices, scene.now).y;
    // Five pixels to the right of the price axis: the client width less the right margin is the
    // frame's width, with or without the event stream.
    const int label_x = to_pixel((scene.client_width - scene.right_margin) * axis_fraction + 5);
    for_each_price_tick(view, [&](double p) {
        const int y = to_pixel(pc.to_screen({view.right(), p}).y);
        pc.c.text_out(label_x, y + 1, price_label(p, scene.percentage_axis, latest));
    });

    // Minor ticks at a tenth of the step, up from the first tick and down from it.
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(scene.colours.text_colour);
    const double axis_x = axis_fraction * pc.frame.width();
    // With a view from 95.5 to 130 the step is 10 and the first tick 100, so minor ticks run 100,
    // 101 and on to 129, then 99 down to 96. Going down from the first tick is needed because it
    // can lie almost a whole step above the bottom edge.
    const double minor = price_step(view) * 0.1;
    const double first = first_price_tick(view);
    auto tick = [&](double p) {
        const int y = to_pixel(pc.to_screen({view.right(), p}).y);
        pc.c.move_to(to_pixel(axis_x - 3), y);
        pc.c.line_to(to_pixel(axis_x), y);
    };
    // Ten minor ticks fit in one step, hence ten times the usual limit on the loop.
    for (int k = 0; k < 10 * max_ticks && first + k * minor < view.top(); ++k)
        tick(first + k * minor);
    for (int k = 1; k < 10 * max_ticks && first - k * minor > view.bottom(); ++k)
        tick(first - k * minor);
    pc.c.set_pen_colour(kept_pen);
    pc.c.set_font_colour(kept_font);
}

void draw_time_labels(painter_context& pc)
{
    const stock_chart_scene& scene = pc.scene;
    const rectangle& view = scene.view;
    const platform::TColor kept_font = pc.c.font_colour();
    pc.c.set_font_colour(scene.colours.text_colour);
    pc.c.set_brush_style(platform::brush_style::clear);
    const double step = time_step(view_width(view));
    const double h = pc.frame.bottom() - pc.frame.top();
    const int label_y = to_pixel(axis_fraction * h + 5);
    bool date_written = false;
    // A view that reaches the present moment is of today, also when it begins the evening
    // before (Zoom - Today just after midnight); any other names the day of its first tick.
    const bool reaches_now = view.left() <= scene.now && scene.now <= view.right();
    for_each_time_tick(view, [&](double t) {
        // The label starts one pixel to the right of its grid line and just under the time axis,
        // outside the data's area, which is why this layer runs without the clip.
        const int x = pc.pixel({t, view.bottom()}).x;
        pc.c.text_out(x + 1, label_y, time_label(step, t, scene.region));
        // Short steps name the day once, in the corner: one date per paint, so a view across
        // midnight does not print two dates over each other.
        if (step <= ONE_HOUR && !date_written) {
            // On a box of the background: the price line passes under the corner.
            pc.c.set_brush_style(platform::brush_style::solid);
            pc.c.set_brush_colour(scene.colours.background_colour);
            // Reached on the first tick only, so t is the earliest tick in the view.
            pc.c.text_out(20, 20, platform::FormatDateTime(region_date_format(scene.region),
                                                           reaches_now ? scene.now : t));
            // Back to clear, or the time labels that follow would each paint a background box, and
            // neighbouring boxes could cover one another's text.
            pc.c.set_brush_style(platform::brush_style::clear);
            date_written = true;
        }
    });
    pc.c.set_font_colour(kept_font);
}

void draw_present_moment(painter_context& pc)
{
    pc.c.set_pen_colour(pc.scene.colours.now_colour);
    // No test is made for a present moment outside the view: x then falls outside the data's area
    // and the caller's clip removes the line.
    const int x = pc.pixel({pc.scene.now, pc.scene.view.bottom()}).x;
    pc.c.move_to(x, to_pixel(pc.screen.top()));
    pc.c.line_to(x, to_pixel(pc.screen.bottom()));
}

void draw_latest_price(painter_context& pc, std::span<const vector2D> prices)
{
    // An index at or past the end means there is no latest price to mark, so neither cross nor
    // label is drawn.
    const std::size_t index = latest_price_index(prices, pc.scene.now);
    if (index >= prices.size())
        return;
    const vector2D last = prices[index];
    const pixel_point p = pc.pixel(last);
    pc.c.set_pen_width(1);
    pc.c.set_pen_colour(pc.scene.colours.line_colour);
    pc.c.move_to(p.x - 5, p.y);
    pc.c.line_to(p.x + 5, p.y);
    pc.c.move_to(p.x, p.y - 5);
    pc.c.line_to(p.x, p.y + 5);
    const platform::TColor kept_font = pc.c.font_colour();
    pc.c.set_brush_style(platform::brush_style::solid);
    pc.c.set_brush_colour(pc.scene.colours.background_colour);
    pc.c.set_font_colour(pc.scene.colours.text_colour);
    const std::string label = price_text(last.y);
    // The label is measured before it is placed, because the side of the cross it goes on depends
    // on its width. The box comes back not shown when the cross lies outside the data's area.
    const label_box box = latest_price_label_box(
        p, pc.c.text_width(label), pc.c.text_height(label), pc.screen);
    if (box.shown)
        pc.c.text_out(box.left, box.top, label);
    pc.c.set_font_colour(kept_font);
}

void draw_drag_box(painter_context& pc)
{
    // Both corners are kept as data points and mapped afresh at each paint, so the box stays on
    // the same times and prices if the view changes during a drag.
    const pixel_point a = pc.pixel(pc.scene.press_point);
    const pixel_point b = pc.pixel(pc.scene.cursor_point);
    pc.c.set_brush_colour(pc.scene.colours.frame_colour);
    // A box dragged up or to the left is drawn all the same.
    const int left = std::min(a.x, b.x);
    const int right = std::max(a.x, b.x);
    // A zoom box has a height of its own. Selecting data concerns a period only, as
    // stock_chart::mouse_release passes on just the time, so that box spans the full height
    // whatever the cursor's price.
    if (pc.scene.mouse_mode == mouse_zoom)
        pc.c.frame_rect(left, std::min(a.y, b.y), right, std::max(a.y, b.y));
    else
        pc.c.frame_rect(left, to_pixel(pc.screen.top()), right, to_pixel(pc.screen.bottom()));
}

// The Inspector's three texts and where each cell starts: the date above the cursor, the
// time below it, the price to its right.
struct readout_text {
    int x;
    int y;
    std::string text;
};
// Used both to paint the read-out and to measure it in inspector_readout_box, so the measured area
// matches the painted one; an offset changed here changes both. With the cursor at (200, 100) the
// date starts at (170, 80), the time at (170, 112) and the price at (215, 100).
std::array<readout_text, 3> readout_texts(pixel_point p, const vector2D& cursor_point)
{
    return {{{p.x - 30, p.y - 20, platform::FormatDateTime("dd mmm yy", cursor_point.x)},
             {p.x - 30, p.y + 12, platform::FormatDateTime("hh:nn", cursor_point.x)},
             {p.x + 15, p.y, price_text(cursor_point.y)}}};
}

void draw_inspector(painter_context& pc)
{
    const stock_chart_scene& scene = pc.scene;
    const platform::TColor kept_font = pc.c.font_colour();
    pc.c.set_font_colour(scene.colours.text_colour);
    // A solid brush puts each text on its own box of background, which keeps it readable over the
    // price line.
    pc.c.set_brush_style(platform::brush_style::solid);
    pc.c.set_brush_colour(scene.colours.background_colour);
    pc.c.set_pen_colour(scene.colours.line_colour);
    pc.c.set_pen_width(1);
    for (const readout_text& t : readout_texts(pc.pixel(scene.cursor_point), scene.cursor_point))
        pc.c.text_out(t.x, t.y, t.text);
    pc.c.set_font_colour(kept_font);
}

// Lines centred in the data's area, each on a box of the background.
void draw_note(painter_context& pc, const std::vector<std::string>& lines)
{
    if (lines.empty())
        return;
    const platform::TColor kept_font = pc.c.font_colour();
    pc.c.set_font_colour(pc.scene.colours.text_colour);
    pc.c.set_brush_style(platform::brush_style::solid);
    pc.c.set_brush_colour(pc.scene.colours.background_colour);
    const int line_height = pc.c.text_height("Ag") + 4;
    const int middle_x = to_pixel(0.5 * (pc.screen.left() + pc.screen.right()));
    // Half the block's height above the middle: two lines of 20 pixels in an area from 0 to 400
    // start at 200 - 20 = 180, and the second follows at 200.
    int y = to_pixel(0.5 * (pc.screen.top() + pc.screen.bottom())) -
            line_height * static_cast<int>(lines.size()) / 2;
    for (const std::string& line : lines) {
        // A line wider than the area starts 4 pixels inside its left edge, so its beginning stays
        // visible and the clip cuts its end.
        pc.c.text_out(std::max(to_pixel(pc.screen.left()) + 4,
                               middle_x - pc.c.text_width(line) / 2),
                      y, line);
        y += line_height;
    }
    pc.c.set_brush_style(platform::brush_style::clear);
    pc.c.set_font_colour(kept_font);
}

void draw_title(painter_context& pc)
{
    const platform::TColor kept_font = pc.c.font_colour();
    // Boldness is kept along with the colour, since a font left bold would widen text measured and
    // drawn later on the same canvas.
    const bool kept_bold = pc.c.font_bold();
    pc.c.set_font_colour(pc.scene.colours.text_colour);
    pc.c.set_font_bold(true);
    // On a box of the background, above the date that short steps write at (20, 20).
    pc.c.set_brush_style(platform::brush_style::solid);
    pc.c.set_brush_colour(pc.scene.colours.background_colour);
    pc.c.text_out(20, 3, pc.scene.title);
    pc.c.set_brush_style(platform::brush_style::clear);
    pc.c.set_font_bold(kept_bold);
    pc.c.set_font_colour(kept_font);
}

} // namespace

// The smallest box around the three read-out texts. The canvas must have the same font as the one
// that paints, or the box will not fit what is on screen.
label_box inspector_readout_box(platform::canvas& c, platform::pixel_point cursor,
                                const vector2D& cursor_point)
{
    label_box box;
    for (const readout_text& t : readout_texts(cursor, cursor_point)) {
        const int right = t.x + c.text_width(t.text);
        const int bottom = t.y + c.text_height(t.text);
        // The first text sets the box outright. Taking minimums and maximums against a default box
        // would stretch it towards that box's starting coordinates.
        if (!box.shown) {
            box = {true, t.x, t.y, right, bottom};
            continue;
        }
        box.left = std::min(box.left, t.x);
        box.top = std::min(box.top, t.y);
        box.right = std::max(box.right, right);
        box.bottom = std::max(box.bottom, bottom);
    }
    return box;
}

std::vector<std::string> empty_view_note(const rectangle& view, std::span<const vector2D> prices,
                                         platform::TDateTime now)
{
    if (prices.empty())
        return {};
    // With nothing in view both indexes are equal and count the prices before it: five prices all
    // earlier than the view give first = last = 5, and five all later give 0.
    const auto [first, last] = visible_index_range(prices, view.left(), view.right());
    const bool before = first > 0;
    const bool after = last < static_cast<int>(prices.size());
    // No note when a price is visible, nor when the view falls in a gap with prices on both sides.
    // Past this point prices lie on exactly one side of the view, which the indexing below depends
    // on.
    if (first < last || (before && after))
        return {};
    const auto when = [](double t) { return platform::FormatDateTime("dddd dd mmm yyyy hh:nn", t); };
    const bool reaches_now = view.left() <= now && now <= view.right();
    std::vector<std::string> lines;
    // The first line depends on where now is. Outside the view the text speaks of the period;
    // inside it, a last price at or after today's midnight, floor(now), is named by its time, and
    // anything older or still to come counts as no prices today.
    if (!reaches_now)
        lines.push_back("No prices in this period");
    else if (before && prices[first - 1].x >= std::floor(now))
        lines.push_back("No prices since " + platform::FormatDateTime("hh:nn", prices[first - 1].x));
    else
        lines.push_back("No prices today, " + platform::FormatDateTime("dddd dd mmm yyyy", now));
    if (before) {
        const double t = prices[first - 1].x;
        // The shorter zoom is suggested only if the view reaches the present and the price is less
        // than 10 days old; otherwise Reset View is.
        const bool in_last_week = reaches_now && t > now - 10;
        lines.push_back("The latest price is of " + when(t) + ": " +
                        (in_last_week ? "Zoom - last Week" : "Reset View") + " shows it");
    } else {
        // Not before means all prices come after the view, so the first one is the nearest.
        lines.push_back("The first price is of " + when(prices.front().x) +
                        ": Reset View shows it");
    }
    return lines;
}

rectangle chart_area(int client_width, int client_height, double right_margin,
                     double bottom_margin)
{
    return rectangle(vector2D(0, 0),
                     vector2D(client_width - right_margin, client_height - bottom_margin));
}

rectangle chart_data_area(const rectangle& frame)
{
    // Scales width and height from the frame's top-left corner; the strips left over on the right
    // and at the bottom hold the axis labels.
    return rectangle(frame.corner1,
                     vector2D(frame.left() + axis_fraction * frame.width(),
                              frame.top() + axis_fraction * (frame.bottom() - frame.top())));
}

label_box latest_price_label_box(platform::pixel_point point, int text_width, int text_height,
                                 const rectangle& screen)
{
    label_box box;
    const int right = to_pixel(screen.right());
    const int bottom = to_pixel(screen.bottom());
    // A cross outside the data's area is not drawn: a label alone would point at nothing.
    if (point.x < to_pixel(screen.left()) || point.x >= right ||
        point.y < to_pixel(screen.top()) || point.y >= bottom)
        return box;
    // Placed 7 pixels right of the point, and moved only where it would overrun. In an area of 800
    // by 400, a 40 by 16 label for the point (780, 395) would end at 827, so it flips to left =
    // 780 - 7 - 40 = 733, and its top rises from 395 to 384.
    box.shown = true;
    box.left = point.x + 7;
    if (box.left + text_width > right)
        box.left = point.x - 7 - text_width;
    box.top = point.y;
    if (box.top + text_height > bottom)
        box.top = bottom - text_height;
    // Applied last, so in an area smaller than the label the left and top edges win and the text
    // overruns on the right or at the bottom.
    box.left = std::max(box.left, to_pixel(screen.left()));
    box.top = std::max(box.top, to_pixel(screen.top()));
    box.right = box.left + text_width;
    box.bottom = box.top + text_height;
    return box;
}

std::pair<int, int> visible_index_range(std::span<const vector2D> series, double left,
                                        double right)
{
    // Both searches need the series sorted in vector2D's order. The result is half open: times 1,
    // 2, 3, 4, 5 in a view from 1.5 to 4.5 give 1 and 4, which is three points. Starting the
    // second search at first keeps last from falling below it, even for a view whose edges are
    // reversed.
    const auto first = std::upper_bound(series.begin(), series.end(), vector2D(left, 0.0));
    const auto last = std::lower_bound(first, series.end(), vector2D(right, 0.0));
    return {static_cast<int>(first - series.begin()), static_cast<int>(last - series.begin())};
}

stock_chart_paint render_stock_chart(platform::canvas& c, const stock_chart_scene& scene,
                                     const stock_chart_series& series,
                                     int previous_points_in_view)
{
    stock_chart_paint result;
    // Stays in the result when there are no prices, because draw_price_line is then not called.
    result.points_in_view = previous_points_in_view;

    c.set_brush_style(platform::brush_style::solid);
    c.set_brush_colour(scene.colours.background_colour);
    c.fill_rect(0, 0, scene.client_width, scene.client_height);

    const double plot_width = scene.client_width - scene.right_margin;
    // With the event stream the chart takes the top 67 percent of the window and the strip below
    // runs down to the bottom margin: in a window 600 high the division is at 402.
    const rectangle frame =
        scene.show_event_stream
            ? rectangle(vector2D(0, 0), vector2D(plot_width, 0.67 * scene.client_height))
            : chart_area(scene.client_width, scene.client_height, scene.right_margin,
                         scene.bottom_margin);
    result.screen = chart_data_area(frame);
    const int strip_top = to_pixel(0.67 * scene.client_height);
    const int strip_bottom = to_pixel(scene.client_height - scene.bottom_margin);

    // Built only after result.screen is set, because the context copies it.
    painter_context pc{c, scene, frame, result.screen};
    // Overlays and expiry markers need a view of more than half a day.
    const bool wide = view_width(scene.view) > HALF_DAY;

    if (scene.show_event_stream) {
        c.set_brush_style(platform::brush_style::solid);
        c.set_brush_colour(platform::clWhite);
        c.fill_rect(0, strip_top, to_pixel(plot_width), strip_bottom);
    }
    {
        // The overlays are painted first and so lie beneath the grid and the price line. The
        // braces matter: the clip ends with them, and the axes and labels after them must be free
        // of it.
        const data_clip clip(pc);
        if (wide && scene.overlays)
            scene.overlays(c, scene.view, result.screen);
        draw_time_grid(pc);
        draw_price_grid(pc);
        if (scene.show_end_of_day)
            draw_end_of_day_bars(pc, series);
        if (!series.price.empty())
            result.points_in_view = draw_price_line(pc, series, &result.price_line_read);
        if (scene.show_expiry_dates && wide)
            draw_expiry_markers(pc);
    }
    draw_axes(pc);
    draw_price_labels(pc, series.price);
    draw_time_labels(pc);
    {
        // Clipped again because it is drawn after the labels and must not cross the axes.
        const data_clip clip(pc);
        draw_present_moment(pc);
    }
    if (scene.show_event_stream) {
        c.set_brush_colour(platform::clBlack);
        c.frame_rect(0, strip_top, to_pixel(plot_width), strip_bottom);
    }
    {
        // The topmost data layers: the latest price, the note and the drag box cover the line and
        // the grid but still stop at the axes.
        const data_clip clip(pc);
        draw_latest_price(pc, series.price);
        draw_note(pc, empty_view_note(scene.view, series.price, scene.now));
        if (scene.drag_box_visible)
            draw_drag_box(pc);
    }
    if (!scene.title.empty())
        draw_title(pc);
    // Last and unclipped, so the read-out lies over everything else and may extend across the axes
    // near an edge.
    if (scene.inspector)
        draw_inspector(pc);
    return result;
}

// --- Axis arithmetic ------------------------------------------------------------------------

double view_width(const rectangle& view) { return view.right() - view.left(); }

double time_step(double width)
{
    // The comparison is strict: a view of exactly one day gets ticks every HALF_DAY. A width that
    // is negative or not a number exceeds no unit and falls through to ONE_SECOND.
    for (double unit : time_ladder)
        if (width > unit)
            return unit;
    return ONE_SECOND;
}

double next_time_tick(double step, double t)
{
    // Returning t unchanged is the signal on which for_each_time_tick stops.
    if (!(step > 0) || !std::isfinite(t))
        return t;
    return calendar_tick(step, t);
}

double first_time_tick(const rectangle& view)
{
    // Strictly after the left edge, so a tick that falls exactly on the edge is skipped.
    return next_time_tick(time_step(view_width(view)), view.left());
}

double price_step(const rectangle& view)
{
    const double h = view.top() - view.bottom();
    // Finds the smallest power of ten that is at least the height and steps by a tenth of it: a
    // height of 34.5 leads to 100 and a step of 10, and a height of 100 also to 10. Starting at -3
    // makes 0.0001 the finest step, which a flat or inverted view gets too.
    int e = -3;
    // 10^308 is the largest power a double holds; a height beyond it (or not a number) keeps
    // the coarsest step.
    while (e < 308 && !(std::pow(10.0, e) >= h))
        ++e;
    return std::pow(10.0, e - 1);
}

double first_price_tick(const rectangle& view)
{
    const double step = price_step(view);
    // The first multiple strictly above the bottom: a bottom of 95.5 with a step of 10 gives 100,
    // and a bottom of exactly 100 gives 110.
    return step * (std::floor(view.bottom() / step) + 1);
}

double gap_pixels(const rectangle& view, const rectangle& screen)
{
    const double step = time_step(view_width(view));
    // Stands for the steps not listed below, TEN_SECONDS and ONE_SECOND. Coarser steps allow
    // longer gaps before the line is broken.
    double gap = 2 * ONE_SECOND;
    if (step == ONE_CENTURY)
        gap = 10 * ONE_DAY;
    else if (step == ONE_DECADE)
        gap = 4 * ONE_DAY;
    else if (step == ONE_YEAR)
        gap = 2 * ONE_DAY;
    else if (step == ONE_MONTH)
        gap = HALF_DAY;
    else if (step == ONE_WEEK || step == ONE_DAY || step == HALF_DAY)
        gap = 25 * ONE_MINUTE;
    else if (step == ONE_HOUR)
        gap = 3 * ONE_MINUTE;
    else if (step == TEN_MINUTES || step == ONE_MINUTE)
        gap = 3 * ONE_SECOND;
    const double w = view_width(view);
    // Turns the gap from time into pixels: a view of 5 days has daily steps and a gap of 25
    // minutes, which on an area 1000 pixels wide is about 3.5 pixels. A view of no width gives 0
    // instead of a division by zero.
    return w == 0 ? 0.0 : screen.width() * gap / w;
}

// --- Labels ---------------------------------------------------------------------------------

std::string region_date_time_format(market_region region)
{
    return std::string(region_date_format(region)) + " hh:nn";
}

std::string time_label_format(double step, market_region region)
{
    if (step == ONE_CENTURY || step == ONE_DECADE || step == ONE_YEAR)
        return "yyyy";
    if (step == ONE_MONTH)
        return "mmm yyyy";
    if (step == ONE_WEEK || step == ONE_DAY)
        return region_date_format(region);
    // Two ticks fall on one day at this step, so the date alone would not tell them apart.
    if (step == HALF_DAY)
        return region_date_time_format(region);
    if (step == ONE_HOUR || step == TEN_MINUTES)
        return "hh:nn";
    // Left for ONE_MINUTE and the finer steps. Like the hour formats above it carries no date,
    // which draw_time_labels writes once in the corner.
    return "hh:nn:ss";
}

std::string time_label(double step, double t, market_region region)
{
    return platform::FormatDateTime(time_label_format(step, region), t);
}

std::string price_label(double price, bool percentage_axis, double latest_price)
{
    std::string label = price_text(price);
    // Without a usable latest price there is nothing to take a percentage of, and zero would be a
    // divisor, so the plain price is returned.
    if (!percentage_axis || latest_price == 0 || !std::isfinite(latest_price))
        return label;
    const double d = (price - latest_price) / latest_price * 100;
    // A negative number brings its own minus sign, so only a rise or no change needs the plus:
    // against a latest price of 100, a tick at 110 gives d = 10 after " +", and one at 95 gives -5
    // after a space.
    label += price - latest_price >= 0 ? " +" : " ";
    label += platform::FloatToStrF(d, 3);
    label += "%";
    return label;
}
