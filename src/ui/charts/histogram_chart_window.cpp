/*
 * Wraps a histogram_chart in a small_chart_window: the chart is computed once from the selection,
 * and painting and layout are passed on to it.
 */
#include "ui/charts/histogram_chart_window.h"

#include "platform/text_codec.h"

THistogramChart::THistogramChart(QWidget* parent, int bins, const std::string& caption,
                                 const data_selection& selection,
                                 const histogram_chart_colours& colours)
    : small_chart_window(parent, "HistogramChart", QStringLiteral("HistogramChart")),
      chart_(selection, bins, colours)
{
    // Must run here rather than in the base constructor, since the caption and status text come
    // from chart_, which is built after the base.
    finish_construction(platform::cp1252_to_qstring(chart_.caption(caption)),
                        platform::cp1252_to_qstring(chart_.status_text()));
}

void THistogramChart::paint_chart(platform::canvas& canvas) { chart_.paint(canvas); }

void THistogramChart::layout_chart(int client_width, int client_height, double status_height)
{
    chart_.layout(client_width, client_height, status_height);
}
