#pragma once
// The scatter chart window: two shares' percentage changes over a period selected on a stock
// chart, with the fitted line (charts/scatter_chart). Freed when closed.
#include <memory>
#include <string>

#include "charts/scatter_chart.h"
#include "ui/charts/small_chart_window.h"

class data_selection;

class TScatterChart : public small_chart_window {
    Q_OBJECT
public:
    // first: the stock chart's selection, read here only; second: the other share's, which
    // the window lets go once its prices are loaded.
    TScatterChart(QWidget* parent, const std::string& caption, const data_selection& first,
                  std::unique_ptr<data_selection> second,
                  const scatter_chart_colours& colours = {});

    const scatter_chart& core() const { return chart_; }

protected:
    void paint_chart(platform::canvas& canvas) override;
    void layout_chart(int client_width, int client_height, double status_height) override;

private:
    scatter_chart chart_;
};
