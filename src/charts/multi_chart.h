#pragma once
// Two shares' prices over a selected period, one above the other: each pane draws one share's
// price line scaled to its own price range, with its highest and lowest price written at the
// pane's left edge. Built once; the window (TMultiChart) only lays it out and paints it.
#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

class data_selection;

namespace platform {
class canvas;
}

struct multi_chart_colours {
    platform::TColor background = platform::clWhite;
    platform::TColor lines = platform::clNavy;
    platform::TColor frames = platform::clBlack;
};

class multi_chart {
public:
    // Loads both selections' prices, every one (the demo's ticks among them, as the stock chart
    // draws them); the second selection is let go once they are loaded.
    multi_chart(const data_selection& first, std::unique_ptr<data_selection> second,
                const multi_chart_colours& colours);
    // The same over price series already at hand (null for one that could not be loaded).
    multi_chart(const time_series* first, const time_series* second,
                const multi_chart_colours& colours);

    std::string caption(const std::string& given) const;
    std::string status_text() const;
    bool failed() const { return !first_; }
    const time_series* first_series() const { return first_.get(); }
    const time_series* second_series() const { return second_.get(); }
    const rectangle& first_extent() const { return first_extent_; }
    const rectangle& second_extent() const { return second_extent_; }
    const rectangle& plot_area() const { return plot_area_; }
    const rectangle& upper_pane() const { return upper_pane_; }
    const rectangle& lower_pane() const { return lower_pane_; }

    // The status bar's height: the bottom margin is one pixel more.
    void layout(int client_width, int client_height, double status_height);
    void paint(platform::canvas& canvas) const;

private:
    void keep(const time_series* first, const time_series* second);

    multi_chart_colours colours_;
    std::unique_ptr<time_series> first_;
    std::unique_ptr<time_series> second_;
    rectangle first_extent_;
    rectangle second_extent_;
    rectangle plot_area_;
    rectangle upper_pane_;
    rectangle lower_pane_;
    double right_margin_ = 1;
};
