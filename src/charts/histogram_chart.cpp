#include "charts/histogram_chart.h"

#include <exception>

#include "equity/regularized_timeseries.h"
#include "equity/time_series.h"
#include "platform/canvas.h"
#include "platform/number_text.h"
#include "runtime/logs.h"

histogram_chart::histogram_chart(const data_selection& selection, int bins,
                                 const histogram_chart_colours& colours)
    : colours_(colours)
{
    try {
        // The changes of the selected stored prices themselves: noise would count made-up
        // moves, different on every opening.
        const regularized_timeseries resampled(selection, resampling::interpolated);
        count_changes(resampled.values, bins);
    } catch (const std::exception& e) {
        log_error(std::string("Histogram Chart : ") + e.what());
    }
}

histogram_chart::histogram_chart(const std::vector<double>& values, int bins,
                                 const histogram_chart_colours& colours)
    : colours_(colours)
{
    count_changes(values, bins);
}

void histogram_chart::count_changes(const std::vector<double>& values, int bins)
{
    time_series index_series;
    index_series.reserve(values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        index_series.emplace_back(static_cast<double>(i), values[i]);
    index_series_ = index_series;
    const auto changes = time_series::new_difference_series(index_series);
    if (!changes || changes->empty())
        return;
    histogram_ = std::make_unique<histo1D>(bins, *changes);
    data_frame_ = *histogram_->new_plot_rectangle();
}

std::string histogram_chart::caption(const std::string& given) const
{
    return histogram_ ? given : "Error";
}

std::string histogram_chart::status_text() const
{
    if (!histogram_)
        return "Data not available";
    return "Number of Data Points : " + platform::FloatToStr(histogram_->total_weight());
}

void histogram_chart::layout(int client_width, int client_height, double bottom_margin)
{
    screen_frame_ = rectangle(vector2D(0, 0), vector2D(client_width - right_margin_,
                                                       client_height - bottom_margin));
}

void histogram_chart::paint(platform::canvas& canvas) const
{
    const int right = to_pixel(screen_frame_.right());
    const int bottom = to_pixel(screen_frame_.bottom());
    canvas.set_brush_colour(colours_.background);
    canvas.fill_rect(0, 0, right, bottom);
    if (histogram_)
        histogram_->draw(canvas, data_frame_, screen_frame_, colours_.background, colours_.bars,
                         colours_.text);
    canvas.set_brush_colour(colours_.text);
    canvas.frame_rect(0, 0, right, bottom);
}
