#pragma once
// How two shares' price moves go together over a selected period: for each sampling time of
// the second share one cross, across its percentage change, up the first share's change at
// the same time, with the least-squares line through the crosses. Built once; the window
// (TScatterChart) only lays it out for its client area and paints it.
#include <memory>
#include <string>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

class data_selection;

namespace platform {
class canvas;
}

struct scatter_chart_colours {
    platform::TColor background = platform::clWhite;
    platform::TColor points = platform::clNavy;
    platform::TColor axes = platform::clBlack;
    platform::TColor line = platform::clBlack;
};

class scatter_chart {
public:
    // Loads both selections' prices that a day's figures are made of (a move between the demo's
    // price and a market's is no move of the share); the second selection is the chart's to
    // let go once they are loaded.
    scatter_chart(const data_selection& first, std::unique_ptr<data_selection> second,
                  const scatter_chart_colours& colours);
    // The same over price series already at hand (null for one that could not be loaded).
    scatter_chart(const time_series* first, const time_series* second,
                  const scatter_chart_colours& colours);

    std::string caption(const std::string& given) const;
    std::string status_text() const;
    bool failed() const { return !series_; }
    const time_series* series() const { return series_.get(); }
    bool line_found() const { return line_found_; }
    // Gradient in x, intercept in y.
    const vector2D& line() const { return line_; }
    const rectangle& data_frame() const { return data_frame_; }
    const rectangle& screen_frame() const { return screen_frame_; }

    void layout(int client_width, int client_height, double bottom_margin);
    void paint(platform::canvas& canvas) const;

private:
    void join(const time_series* first, const time_series* second);

    scatter_chart_colours colours_;
    std::unique_ptr<time_series> series_;
    bool line_found_ = false;
    vector2D line_;
    rectangle data_frame_;
    rectangle screen_frame_;
    double right_margin_ = 0;
    int client_width_ = 0;
    int client_height_ = 0;
};
