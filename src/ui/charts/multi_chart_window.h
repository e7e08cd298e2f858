#pragma once
// The multi-chart window: two shares' prices over a period selected on a stock chart, in two
// panes one above the other (charts/multi_chart). Freed when closed.
#include <memory>
#include <string>

#include "charts/multi_chart.h"
#include "ui/charts/small_chart_window.h"

class data_selection;

class TMultiChart : public small_chart_window {
    Q_OBJECT
public:
    // first: the stock chart's selection, read here only; second: the other share's, which
    // the window lets go once its prices are loaded.
    TMultiChart(QWidget* parent, const std::string& caption, const data_selection& first,
                std::unique_ptr<data_selection> second, const multi_chart_colours& colours = {});

    const multi_chart& core() const { return chart_; }

protected:
    void paint_chart(platform::canvas& canvas) override;
    void layout_chart(int client_width, int client_height, double status_height) override;

private:
    multi_chart chart_;
};
