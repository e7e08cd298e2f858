/*
 * Turns two price series into percentage changes, joins them into points and fits a straight line
 * through these. Both constructors go through join, which leaves series_ null when a step yields
 * nothing; caption and status_text report that null as an error. Paint maps data_frame_ onto
 * screen_frame_, so layout has to come first. A failed chart still paints its labels, axes and
 * border, only without crosses or line.
 */
#include "charts/scatter_chart.h"

#include <algorithm>

#include "charts/series_pair.h"
#include "equity/data_selection.h"
#include "platform/canvas.h"
#include "platform/number_text.h"

scatter_chart::scatter_chart(const data_selection& first, std::unique_ptr<data_selection> second,
                             const scatter_chart_colours& colours)
    : colours_(colours)
{
    const series_pair loaded = load_series_pair(first, std::move(second), "Scatter Chart",
                                               selection_prices::figures);
    join(loaded.first.get(), loaded.second.get());
}

scatter_chart::scatter_chart(const time_series* first, const time_series* second,
                             const scatter_chart_colours& colours)
    : colours_(colours)
{
    join(first, second);
}

void scatter_chart::join(const time_series* first, const time_series* second)
{
    // The unit square stands in until there are points, so that paint has a frame of nonzero size
    // to map from on each early return below.
    data_frame_ = rectangle(vector2D(0, 0), vector2D(1, 1));
    if (!first || !second)
        return;
    const auto first_changes = time_series::new_percent_change_series(*first);
    const auto second_changes = time_series::new_percent_change_series(*second);
    if (!first_changes || !second_changes)
        return;
    // Across the second share's change, up the first share's at the same time.
    series_ = time_series::new_joined_series(*second_changes, *first_changes);
    if (!series_)
        return;
    // From here x is a change and no longer a time, so the points are put in ascending x before
    // the extent and the fit are taken. Points with equal x keep the order the join gave them.
    std::stable_sort(series_->begin(), series_->end(), less_by_x);
    data_frame_ = time_series::get_extent(*series_);
    // A fit that fails does not fail the chart: the crosses are still drawn, and paint leaves out
    // the line with its gradient and intercept.
    const line_fit fit = fit_straight_line(*series_);
    line_found_ = fit.success;
    if (fit.success)
        line_ = fit.coefficients;
}

std::string scatter_chart::caption(const std::string& given) const
{
    return series_ ? given : "Error";
}

std::string scatter_chart::status_text() const
{
    if (!series_)
        return "Error : required data not available";
    return "Number of Data Points : " + platform::IntToStr(static_cast<long long>(series_->size()));
}

void scatter_chart::layout(int client_width, int client_height, double bottom_margin)
{
    // The whole client size is kept beside the frame because paint runs the axes across the full
    // window, margins included.
    client_width_ = client_width;
    client_height_ = client_height;
    screen_frame_ = rectangle(vector2D(0, 0), vector2D(client_width - right_margin_,
                                                       client_height - bottom_margin));
}

void scatter_chart::paint(platform::canvas& canvas) const
{
    const rectangle& s = screen_frame_;
    const double w = s.width();
    const double h = s.bottom() - s.top();
    canvas.set_brush_colour(colours_.background);
    canvas.fill_rect(to_pixel(s.left()), to_pixel(s.top()), to_pixel(s.right()),
                     to_pixel(s.bottom()));

    canvas.set_font_colour(colours_.axes);
    // Positions are fractions of the frame: in a frame 400 wide starting at 0, 0.51 across is x =
    // 204, just right of the middle. The range labels therefore stay put, while the axes move with
    // the data.
    const auto label = [&](double across, double down, const std::string& text) {
        canvas.text_out(to_pixel(s.left() + across * w), to_pixel(s.top() + down * h), text);
    };
    label(0.01, 0.52, platform::FloatToStrF(data_frame_.left(), 2));
    label(0.51, 0.01, platform::FloatToStrF(data_frame_.top(), 2));
    label(0.51, 0.93, platform::FloatToStrF(data_frame_.bottom(), 2));
    label(0.90, 0.52, platform::FloatToStrF(data_frame_.right(), 2));
    if (line_found_) {
        label(0.03, 0.03, "Gradient : " + platform::FloatToStrF(line_.x, 2));
        label(0.03, 0.20, "Intercept : " + platform::FloatToStrF(line_.y, 2));
    }

    if (series_)
        draw_series_crosses(canvas, data_frame_, s, *series_, colours_.points);
    if (line_found_)
        draw_straight_line(&canvas, data_frame_, s, line_.x, line_.y, colours_.line);

    // The axes cross where both changes are zero, which is the middle of the frame only when the
    // data's range is centred on zero.
    const vector2D origin = map_point(data_frame_, s, vector2D(0, 0));
    canvas.set_pen_width(1);
    canvas.set_pen_colour(colours_.axes);
    canvas.move_to(0, to_pixel(origin.y));
    canvas.line_to(client_width_, to_pixel(origin.y));
    canvas.move_to(to_pixel(origin.x), 0);
    canvas.line_to(to_pixel(origin.x), client_height_);
    canvas.set_brush_colour(colours_.axes);
    canvas.frame_rect(to_pixel(s.left()), to_pixel(s.top()), to_pixel(s.right()),
                      to_pixel(s.bottom()));
}
