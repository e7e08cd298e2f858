// The technical-analysis chart's painting: every paint lays out the panels and draws all of
// them again from the chart's own series, converting only the points inside the view's time
// range (found by bisection).
#include <QPainter>
#include <QRect>
#include <algorithm>

#include "analysis/bollinger_band.h"
#include "analysis/chart_scales.h"
#include "analysis/cta_chart.h"
#include "analysis/exp_moving_average.h"
#include "analysis/indicator_drawing.h"
#include "analysis/indicator_windows.h"
#include "analysis/macd.h"
#include "analysis/moving_average.h"
#include "analysis/parabolic_sar.h"
#include "analysis/rsi.h"
#include "analysis/stochastic_indicator.h"
#include "analysis/williams_indicator.h"
#include "platform/canvas.h"
#include "platform/datetime.h"
#include "platform/number_text.h"

namespace {

// Edges go through to_pixel one by one, so two panels that share an edge value round it to the
// same pixel and meet without a gap or an overlap. The brush style is set each time because the
// canvas keeps whatever the last drawing left.
void fill(platform::canvas& canvas, const rectangle& r, platform::TColor colour)
{
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(colour);
    canvas.fill_rect(to_pixel(r.left()), to_pixel(r.top()), to_pixel(r.right()),
                     to_pixel(r.bottom()));
}

// The border takes its colour from the brush, not the pen, so a caller that goes on to fill must
// set its own brush colour again.
void frame(platform::canvas& canvas, const rectangle& r, platform::TColor colour)
{
    canvas.set_brush_colour(colour);
    canvas.frame_rect(to_pixel(r.left()), to_pixel(r.top()), to_pixel(r.right()),
                      to_pixel(r.bottom()));
}

// A fifth of the largest volume to spare below zero and above the largest: the scale and the
// caption follow the whole series, not the zoom.
rectangle volume_range(const rectangle& view, double largest)
{
    return rectangle(vector2D(view.left(), 1.2 * largest), vector2D(view.right(), -0.2 * largest));
}

// Under the prices: light enough that the bars stand out.
constexpr platform::TColor grid_colour = platform::rgb(232, 232, 232);

} // namespace

// The order matters. The layout comes first because everything below reads the rectangles it sets,
// and the old problem is cleared before any drawing can report a new one. The volume is drawn
// before the prices, so when both fail the bars' message replaces the volume's in problem_.
void cta_chart::paint(platform::canvas& canvas, int width, int height)
{
    lay_out(width, height);
    problem_.clear();
    // Finds a sub-window's panel through its slot. Index 0 is the price panel, so slots start at
    // 1; a name without a slot, or a slot beyond the panels laid out, gives null and the
    // sub-window is skipped in this paint.
    const auto panel_of = [this](cta_sub_window which) -> const rectangle* {
        const auto it = slots_.find(cta_sub_window_name(which));
        if (it == slots_.end() || it->second < 1 ||
            it->second >= static_cast<int>(panels_.size()))
            return nullptr;
        return &panels_[static_cast<std::size_t>(it->second)];
    };
    const platform::TColor white = platform::clWhite;
    const platform::TColor black = platform::clBlack;
    // Each sub-window: the panel's plot, then its scale in the column beside it.
    const auto sub_window = [&](const rectangle& panel, const auto& draw, const rectangle& range) {
        // The whole panel is filled, scale column included, before the plot is drawn in its left
        // part. The frame comes last so that neither the plot nor the scale covers it.
        fill(canvas, panel, white);
        const rectangle plot = cta_plot_of_panel(panel, false);
        draw(plot);
        draw_value_scale(canvas, range, plot,
                         rectangle(vector2D(plot.right(), panel.top()), panel.corner2), black);
        frame(canvas, panel, frame_colour);
    };
    const rectangle percent_range = oscillator_percent_range(view_);

    if (const rectangle* p = volume_shown_ ? panel_of(cta_sub_window::volume) : nullptr) {
        // The same range that draw_volume works out for itself, from the same view and series; the
        // two must stay equal or the scale's figures would not match the bars.
        sub_window(*p, [&](const rectangle& plot) { draw_volume(canvas, plot); },
                   volume_range(view_, time_series::max_value(data_.volume)));
    }
    if (const rectangle* p = stochastic_ ? panel_of(cta_sub_window::stochastic) : nullptr)
        sub_window(*p, [&](const rectangle& plot) {
            stochastic_->draw(&canvas, view_, plot, sub_window_colour(cta_sub_window::stochastic), white, black);
        }, percent_range);
    if (const rectangle* p = rsi_ ? panel_of(cta_sub_window::rsi) : nullptr)
        sub_window(*p, [&](const rectangle& plot) {
            rsi_->draw(&canvas, view_, plot, sub_window_colour(cta_sub_window::rsi), white, black);
        }, percent_range);
    if (const rectangle* p = williams_ ? panel_of(cta_sub_window::williams) : nullptr)
        sub_window(*p, [&](const rectangle& plot) {
            williams_->draw(&canvas, view_, plot, sub_window_colour(cta_sub_window::williams), white, black);
        }, percent_range);
    if (const rectangle* p = macd_ ? panel_of(cta_sub_window::macd) : nullptr)
        sub_window(*p, [&](const rectangle& plot) {
            // Unlike the three oscillators above, which share one percent range, the scale here
            // takes its range from the indicator itself for the current view.
            macd_->draw(&canvas, view_, plot, sub_window_colour(cta_sub_window::macd), white, black);
        }, macd_->value_range(view_));

    fill(canvas, plot_rect_, white);
    draw_price_grid(canvas);
    // Overlays are computed over the whole series, not the view's values: what lies above or
    // below the price plot stays out of the sub-windows and the scales.
    canvas.painter().save();
    // A QRect made from two points includes both of them, hence the 1 taken off: a plot from 0 to
    // 500 clips to columns 0 to 499.
    canvas.painter().setClipRect(QRect(QPoint(to_pixel(price_plot_.left()), to_pixel(price_plot_.top())),
                                       QPoint(to_pixel(price_plot_.right()) - 1,
                                              to_pixel(price_plot_.bottom()) - 1)));
    // The first ticked style wins, so with Bar and Candlestick both ticked the OHLC bars are
    // drawn. With none ticked the grid and the overlays still appear.
    if (line_)
        draw_price_line(canvas);
    else if (bar_)
        draw_bars(canvas, false);
    else if (candlestick_)
        draw_bars(canvas, true);
    draw_overlays(canvas);

    // Both corners are kept in data coordinates and mapped through the view here. While the box is
    // drawn the inspector line gives way to it.
    if (dragging_) {
        const platform::pixel_point a = pixel_of(view_, price_plot_, drag_start_);
        const platform::pixel_point b = pixel_of(view_, price_plot_, mouse_point_);
        canvas.set_brush_colour(black);
        canvas.frame_rect(a.x, a.y, b.x, b.y);
    } else if (inspector_) {
        draw_inspector(canvas);
    }
    // The clip has to go before the scales are drawn, as they lie outside the price plot; each
    // save needs its restore.
    canvas.painter().restore();
    frame(canvas, price_plot_, frame_colour);
    // The value scale stops at the plot's bottom and the time scale below stops at its right edge,
    // so the corner where the column and the strip meet belongs to neither.
    draw_value_scale(canvas, view_, price_plot_,
                     rectangle(vector2D(price_plot_.right(), plot_rect_.top()),
                               vector2D(plot_rect_.right(), price_plot_.bottom())),
                     black);
    draw_time_scale(canvas, view_, price_plot_,
                    rectangle(vector2D(plot_rect_.left(), price_plot_.bottom()),
                              vector2D(price_plot_.right(), plot_rect_.bottom())),
                    region_, black);
    frame(canvas, plot_rect_, frame_colour);
}

void cta_chart::draw_price_grid(platform::canvas& canvas)
{
    // Faint lines at the price scale's ticks, under the prices.
    const int text_height = std::max(1, canvas.text_height("0"));
    // One tick is allowed for each 1.6 text heights: a plot 330 pixels high with text of 10 gives
    // 330 / 16, cut to 20. The text height is held to at least 1 above so that this cannot divide
    // by zero.
    const int room = static_cast<int>(price_plot_.height() / (1.6 * text_height));
    canvas.set_pen_width(1);
    canvas.set_pen_colour(grid_colour);
    for (const double v : value_ticks(view_.bottom(), view_.top(), room)) {
        const platform::pixel_point a = pixel_of(view_, price_plot_, vector2D(view_.left(), v));
        const platform::pixel_point b = pixel_of(view_, price_plot_, vector2D(view_.right(), v));
        canvas.move_to(a.x, a.y);
        canvas.line_to(b.x, b.y);
    }
}

// Draws data_.price, not figure_series(). With fewer than three points in view it draws nothing
// and, unlike the bars, leaves the status text alone.
void cta_chart::draw_price_line(platform::canvas& canvas)
{
    const time_series& price = data_.price;
    if (price.size() < 2)
        return;
    const view_range in_view = points_in_view(price, view_.left(), view_.right());
    if (in_view.count() < 3)
        return;
    canvas.set_pen_width(1);
    canvas.set_pen_colour(bar_colour);
    draw_joined_points(canvas, view_, price_plot_, price, in_view.first, in_view.last);
}

std::pair<std::size_t, std::size_t> cta_chart::bar_index_range(double left, double right) const
{
    // The open series alone sets the indices, which callers then use for all four daily series.
    // With opens at 1, 2, 3, 4, 5 and a view from 1 to 5 the result is [1, 4), the bars at 2, 3
    // and 4. The max keeps the range empty rather than reversed.
    const std::size_t first = first_after(data_.open, left);
    const std::size_t last = std::max(first, first_at_or_after(data_.open, right));
    return {first, last};
}

void cta_chart::draw_bars(platform::canvas& canvas, bool candles)
{
    const std::string what = candles ? "Error drawing Candlestick : " : "Error drawing OHLC bars : ";
    // The four daily series are filled together; a bar needs all four.
    const std::size_t count = std::min({data_.open.size(), data_.close.size(),
                                        data_.high.size(), data_.low.size()});
    auto [first, last] = bar_index_range(view_.left(), view_.right());
    last = std::min(last, count);
    // Fewer than three bars in view counts as a problem. The test adds to first instead of
    // subtracting because the indices are unsigned and the cap above can leave last below first:
    // with 10 and 8, the difference would wrap to a huge count.
    if (last < first + 3) {
        problem_ = what + "2";
        return;
    }
    canvas.set_pen_width(1);
    canvas.set_pen_colour(bar_colour);
    for (std::size_t i = first; i < last; ++i) {
        const platform::pixel_point o = pixel_of(view_, price_plot_, data_.open[i]);
        const platform::pixel_point c = pixel_of(view_, price_plot_, data_.close[i]);
        const platform::pixel_point h = pixel_of(view_, price_plot_, data_.high[i]);
        const platform::pixel_point l = pixel_of(view_, price_plot_, data_.low[i]);
        // A vertical stem from high to low, with a two-pixel tick on the left for the open and on
        // the right for the close.
        if (!candles) {
            canvas.move_to(h.x, h.y);
            canvas.line_to(l.x, l.y);
            canvas.move_to(o.x - 2, o.y);
            canvas.line_to(o.x, o.y);
            canvas.move_to(c.x + 2, c.y);
            canvas.line_to(c.x, c.y);
            continue;
        }
        // A day that closed where it opened counts as up.
        const bool up = data_.close[i].y >= data_.open[i].y;
        const platform::TColor colour = up ? up_colour : down_colour;
        canvas.set_brush_style(platform::brush_style::solid);
        canvas.set_brush_colour(colour);
        // At least one row, so that a day that closed where it opened still shows its body.
        canvas.fill_rect(o.x - 2, std::min(o.y, c.y), c.x + 2, std::max(o.y, c.y) + 1);
        canvas.set_pen_colour(colour);
        // On an up day the close is the body's top, so the wicks run from high to close and from
        // open to low. On a down day one line from high to low passes over the body in the body's
        // own colour.
        if (up) {
            canvas.move_to(h.x, h.y);
            canvas.line_to(c.x, c.y);
            canvas.move_to(o.x, o.y);
            canvas.line_to(l.x, l.y);
        } else {
            canvas.move_to(o.x, o.y);
            canvas.line_to(c.x, c.y);
            canvas.move_to(h.x, h.y);
            canvas.line_to(l.x, l.y);
        }
    }
}

void cta_chart::draw_volume(platform::canvas& canvas, const rectangle& panel)
{
    const time_series& volume = data_.volume;
    const double m = time_series::max_value(volume);
    const rectangle v = volume_range(view_, m);
    fill(canvas, panel, volume_background_colour);
    canvas.set_pen_width(1);
    canvas.set_pen_colour(platform::clSilver);
    const platform::pixel_point z0 = pixel_of(v, panel, vector2D(v.left(), 0.0));
    const platform::pixel_point z1 = pixel_of(v, panel, vector2D(v.right(), 0.0));
    canvas.move_to(z0.x, z0.y);
    canvas.line_to(z1.x, z1.y);

    const std::size_t first = first_after(volume, v.left());
    // A volume exactly on the view's right edge is included here, whereas bar_index_range leaves
    // such a bar out.
    const std::size_t last = std::max(first, first_after(volume, v.right()));
    if (last >= first + 3) {
        canvas.set_pen_colour(volume_colour);
        for (std::size_t i = first; i < last; ++i) {
            const platform::pixel_point top = pixel_of(v, panel, volume[i]);
            const platform::pixel_point base = pixel_of(v, panel, vector2D(volume[i].x, 0.0));
            canvas.move_to(top.x, top.y);
            canvas.line_to(base.x, base.y);
        }
    } else {
        // The zero line, the title and the frame are still drawn, so the panel stays recognisable
        // without its bars.
        problem_ = "Volume data not available";
    }
    draw_panel_title(canvas, panel, "Trading Volume : Maximum Value : " + platform::FloatToStr(m),
                     frame_colour, volume_background_colour);
    frame(canvas, panel, frame_colour);
}

void cta_chart::draw_overlays(platform::canvas& canvas)
{
    for (int slot = 0; slot < 5; ++slot) {
        // Relies on cta_overlay alternating simple and exponential averages by period: slot 2
        // gives 4 and 5, which are ma50 and ema50. Reordering the enum would give the lines the
        // wrong colours.
        const auto ma = static_cast<cta_overlay>(2 * slot);
        const auto ema = static_cast<cta_overlay>(2 * slot + 1);
        if (ma_[slot])
            ma_[slot]->draw(&canvas, view_, price_plot_, overlay_colour(ma));
        if (ema_[slot])
            ema_[slot]->draw(&canvas, view_, price_plot_, overlay_colour(ema));
    }
    const platform::TColor grey = overlay_colour(cta_overlay::bollinger);
    if (bollinger_)
        bollinger_->draw(&canvas, view_, price_plot_, grey, grey, grey);
    // Takes the candles' up and down colours instead of one from overlay_colour.
    if (sar_)
        sar_->draw(&canvas, view_, price_plot_, up_colour, down_colour);
}

void cta_chart::draw_inspector(platform::canvas& canvas)
{
    // Only the mouse's time is used; the cross mark sits at the price found for that time,
    // whatever the mouse's height. Where the series gives no value nothing is drawn.
    const double t = mouse_point_.x;
    const series_value v = time_series::value_at(data_.price, t);
    if (!v.found)
        return;
    const platform::pixel_point q = pixel_of(view_, price_plot_, vector2D(t, v.value));
    const int height = to_pixel(price_plot_.height());
    canvas.set_pen_width(1);
    canvas.set_pen_colour(platform::clSilver);
    canvas.set_brush_style(platform::brush_style::solid);
    canvas.set_brush_colour(platform::clWhite);
    canvas.move_to(q.x, 0);
    canvas.line_to(q.x, height);
    canvas.move_to(q.x - 3, q.y);
    canvas.line_to(q.x + 3, q.y);
    const std::string when = platform::FormatDateTime("dd mmm yy hh:nn", t);
    canvas.set_font_colour(frame_colour);
    // The time is written near both ends of the line, and the price, to one decimal, beside the
    // mark.
    canvas.text_out(q.x + 10, 20, when);
    canvas.text_out(q.x + 10, height - 20, when);
    canvas.text_out(q.x + 10, q.y, platform::FloatToStrF(v.value, 1));
}
