#pragma once
// The histogram window: the distribution of the price changes of a period selected on a
// stock chart (charts/histogram_chart). Freed when closed.
#include <string>

#include "charts/histogram_chart.h"
#include "ui/charts/small_chart_window.h"

class data_selection;

class THistogramChart : public small_chart_window {
    Q_OBJECT
public:
    // The selection is read here only.
    THistogramChart(QWidget* parent, int bins, const std::string& caption,
                    const data_selection& selection,
                    const histogram_chart_colours& colours = {});

    const histogram_chart& core() const { return chart_; }

protected:
    void paint_chart(platform::canvas& canvas) override;
    void layout_chart(int client_width, int client_height, double status_height) override;

private:
    histogram_chart chart_;
};
