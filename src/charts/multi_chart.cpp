/*
 * Holds its own copies of two price series and paints each as a line in its own half of the plot,
 * scaled to its own extent. Both constructors end in keep, which stores both series or neither, so
 * a null first_ is how caption, status_text and paint recognise a failed chart. Layout has to run
 * before paint, which takes its rectangles as they stand and computes none.
 */
#include "charts/multi_chart.h"

#include "charts/series_pair.h"
#include "equity/data_selection.h"
#include "platform/canvas.h"
#include "platform/number_text.h"

multi_chart::multi_chart(const data_selection& first, std::unique_ptr<data_selection> second,
                         const multi_chart_colours& colours)
    : colours_(colours)
{
    const series_pair loaded = load_series_pair(first, std::move(second), "Multi Chart",
                                               selection_prices::every_price);
    // The loaded pair is freed when the constructor returns; the chart lives on because keep
    // copies the series.
    keep(loaded.first.get(), loaded.second.get());
}

multi_chart::multi_chart(const time_series* first, const time_series* second,
                         const multi_chart_colours& colours)
    : colours_(colours)
{
    keep(first, second);
}

void multi_chart::keep(const time_series* first, const time_series* second)
{
    // An empty series counts as a missing one. Returning before either member is set is what lets
    // status_text test first_ alone and then dereference second_.
    if (!first || !second || first->empty() || second->empty())
        return;
    first_ = std::make_unique<time_series>(*first);
    second_ = std::make_unique<time_series>(*second);
    first_extent_ = time_series::get_extent(*first_);
    second_extent_ = time_series::get_extent(*second_);
}

std::string multi_chart::caption(const std::string& given) const
{
    return first_ ? given : "Error";
}

std::string multi_chart::status_text() const
{
    if (!first_)
        return "Data not available";
    return "Number of Data Points : " + platform::IntToStr(static_cast<long long>(first_->size())) +
           " " + platform::IntToStr(static_cast<long long>(second_->size()));
}

void multi_chart::layout(int client_width, int client_height, double status_height)
{
    const double w = client_width - right_margin_;
    // With a client height of 400 and a status height of 19, h is 380 and the panes meet at y =
    // 190.
    const double h = client_height - (status_height + 1);
    plot_area_ = rectangle(vector2D(0, 0), vector2D(w, h));
    upper_pane_ = rectangle(vector2D(0, 0), vector2D(w, h / 2));
    lower_pane_ = rectangle(vector2D(0, h / 2), vector2D(w, h));
}

namespace {

void frame(platform::canvas& canvas, const rectangle& r)
{
    canvas.frame_rect(to_pixel(r.left()), to_pixel(r.top()), to_pixel(r.right()),
                      to_pixel(r.bottom()));
}

void labels(platform::canvas& canvas, const rectangle& pane, const rectangle& extent)
{
    const double w = pane.width();
    const double h = pane.bottom() - pane.top();
    const int x = to_pixel(pane.left() + 0.01 * w);
    canvas.text_out(x, to_pixel(pane.top() + 0.02 * h), platform::FloatToStrF(extent.top(), 2));
    canvas.text_out(x, to_pixel(pane.top() + 0.88 * h),
                    platform::FloatToStrF(extent.bottom(), 2));
}

} // namespace

void multi_chart::paint(platform::canvas& canvas) const
{
    canvas.set_brush_colour(colours_.background);
    canvas.fill_rect(0, 0, to_pixel(plot_area_.right()), to_pixel(plot_area_.bottom()));
    canvas.set_font_colour(colours_.frames);
    // Labels are written on a failed chart too, from extents that keep never set.
    labels(canvas, upper_pane_, first_extent_);
    labels(canvas, lower_pane_, second_extent_);
    if (first_)
        draw_series_line(canvas, first_extent_, upper_pane_, *first_, colours_.lines);
    if (second_)
        draw_series_line(canvas, second_extent_, lower_pane_, *second_, colours_.lines);
    // The borders come last so that they lie over the price lines; frame_rect draws with the
    // brush, hence the change from the background colour.
    canvas.set_brush_colour(colours_.frames);
    frame(canvas, plot_area_);
    frame(canvas, upper_pane_);
    frame(canvas, lower_pane_);
}
