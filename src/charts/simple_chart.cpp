/*
 * Draws a run of values as a line, with the differences between them as bars in a band low in the
 * same plot. The constructors given data feed take_values, which builds the points, the
 * differences and both extents once; layout then sets the rectangles that paint reads. A failed
 * resampling is logged and sets failed_, which caption and status_text turn into error texts.
 */
#include "charts/simple_chart.h"

#include <exception>

#include "equity/regularized_timeseries.h"
#include "platform/canvas.h"
#include "platform/number_text.h"
#include "runtime/logs.h"

// A chart made from colours alone has no points but has not failed: it keeps the given caption and
// reports 0 data points.
simple_chart::simple_chart(const simple_chart_colours& colours) : colours_(colours) {}

simple_chart::simple_chart(const data_selection& selection, const simple_chart_colours& colours)
    : colours_(colours)
{
    try {
        // A view of the selected stored prices, not of a simulation: no noise.
        const regularized_timeseries resampled(selection, resampling::interpolated);
        take_values(resampled.values);
    } catch (const std::exception& e) {
        log_error(std::string("Simple Chart : ") + e.what());
        failed_ = true;
    }
}

simple_chart::simple_chart(const std::vector<double>& values, const simple_chart_colours& colours)
    : colours_(colours)
{
    take_values(values);
}

void simple_chart::take_values(const std::vector<double>& values)
{
    points_.reserve(values.size());
    // The x of a point is its index, so values are spaced evenly: 5, 7, 6 become (0, 5), (1, 7),
    // (2, 6).
    for (std::size_t i = 0; i < values.size(); ++i)
        points_.emplace_back(static_cast<double>(i), values[i]);
    points_extent_ = time_series::get_extent(points_);
    // The difference series may come back null; differences_ then stays empty and the chart goes
    // on without bars.
    if (const auto changes = time_series::new_difference_series(points_))
        differences_ = *changes;
    differences_extent_ = time_series::get_extent(differences_);
}

std::string simple_chart::caption(const std::string& given) const
{
    return failed_ ? "Error" : given;
}

std::string simple_chart::status_text() const
{
    if (failed_)
        return "Data not available";
    return "Number of Data Points : " + platform::IntToStr(static_cast<long long>(points_.size()));
}

void simple_chart::layout(int client_width, int client_height, double status_height)
{
    client_width_ = client_width;
    client_height_ = client_height;
    status_height_ = status_height;
    plot_area_ = rectangle(vector2D(0, 0),
                           vector2D(client_width - right_margin_, client_height - status_height));
    const double h = plot_area_.bottom() - plot_area_.top();
    // The bars' band runs from 60% to 90% of the plot's height: for a plot 500 high, from y = 300
    // to y = 450.
    bar_area_ = rectangle(vector2D(0, 0.6 * h), vector2D(client_width - right_margin_, 0.9 * h));
}

void simple_chart::paint(platform::canvas& canvas) const
{
    const int right = to_pixel(client_width_ - right_margin_);
    const int bottom = to_pixel(client_height_ - status_height_);
    const double w = plot_area_.width();
    const double h = plot_area_.bottom() - plot_area_.top();

    canvas.set_brush_colour(colours_.background);
    canvas.fill_rect(0, 0, right, bottom);
    // Labels in the frame colour, which every colour scheme keeps readable on its background.
    canvas.set_font_colour(colours_.frame);
    const int x = to_pixel(plot_area_.left() + 0.01 * w);
    canvas.text_out(x, to_pixel(plot_area_.top() + 0.02 * h),
                    platform::FloatToStrF(points_extent_.top(), 2));
    canvas.text_out(x, to_pixel(plot_area_.top() + 0.92 * h),
                    platform::FloatToStrF(points_extent_.bottom(), 2));

    // The bars go first so that the line lies over them. They are scaled to their own extent, so
    // their heights cannot be read against the two labels, which give the range of the points.
    draw_series_bars(canvas, differences_extent_, bar_area_, differences_, platform::clLime,
                     platform::clRed);
    draw_series_line(canvas, points_extent_, plot_area_, points_, colours_.line);

    canvas.set_brush_colour(colours_.frame);
    canvas.frame_rect(0, 0, right, bottom);
}
