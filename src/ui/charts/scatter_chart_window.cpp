/*
 * Wraps a scatter_chart of two selections in a small_chart_window and forwards its painting and
 * layout calls to the chart.
 */
#include "ui/charts/scatter_chart_window.h"

#include "equity/data_selection.h"
#include "platform/text_codec.h"

// The first selection is only borrowed, while the second is moved on into chart_.
// finish_construction waits for the body because both texts it takes are read from the finished
// chart.
TScatterChart::TScatterChart(QWidget* parent, const std::string& caption,
                             const data_selection& first, std::unique_ptr<data_selection> second,
                             const scatter_chart_colours& colours)
    : small_chart_window(parent, "ScatterChart", QStringLiteral("ScatterChart")),
      chart_(first, std::move(second), colours)
{
    finish_construction(platform::cp1252_to_qstring(chart_.caption(caption)),
                        platform::cp1252_to_qstring(chart_.status_text()));
}

void TScatterChart::paint_chart(platform::canvas& canvas) { chart_.paint(canvas); }

void TScatterChart::layout_chart(int client_width, int client_height, double status_height)
{
    chart_.layout(client_width, client_height, status_height);
}
