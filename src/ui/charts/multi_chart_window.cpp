/*
 * Wraps a multi_chart of two selections in a small_chart_window, which supplies the frame while
 * the chart does the layout and painting.
 */
#include "ui/charts/multi_chart_window.h"

#include "equity/data_selection.h"
#include "platform/text_codec.h"

// Ownership of the second selection moves into chart_, so the caller's pointer is empty
// afterwards. Caption and status text are asked for in the body, once chart_ exists.
TMultiChart::TMultiChart(QWidget* parent, const std::string& caption, const data_selection& first,
                         std::unique_ptr<data_selection> second,
                         const multi_chart_colours& colours)
    : small_chart_window(parent, "MultiChart", QStringLiteral("MultiChart")),
      chart_(first, std::move(second), colours)
{
    finish_construction(platform::cp1252_to_qstring(chart_.caption(caption)),
                        platform::cp1252_to_qstring(chart_.status_text()));
}

void TMultiChart::paint_chart(platform::canvas& canvas) { chart_.paint(canvas); }

void TMultiChart::layout_chart(int client_width, int client_height, double status_height)
{
    chart_.layout(client_width, client_height, status_height);
}
