#pragma once
// The simple chart of a period selected on a stock chart: the prices resampled at the
// selection's detail level, drawn as a line against their sample number, the largest and the
// smallest value as labels, and a bar for each change from one sample to the next. A
// snapshot: the values are taken once, when the chart is made. The window (TSimpleChart)
// lays it out for its client area and paints what it says.
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "equity/time_series.h"
#include "platform/colour.h"

class data_selection;

namespace platform {
class canvas;
}

struct simple_chart_colours {
    platform::TColor frame = platform::clBlack;
    platform::TColor line = platform::clNavy;
    platform::TColor background = platform::clWhite;
};

class simple_chart {
public:
    // No data: the plain form.
    explicit simple_chart(const simple_chart_colours& colours = {});
    // Resamples the selection; a selection that cannot be resampled gives the error state.
    simple_chart(const data_selection& selection, const simple_chart_colours& colours);
    // The same over resampled values already at hand.
    simple_chart(const std::vector<double>& values, const simple_chart_colours& colours);

    // "Error" when the data could not be formed, else the caption given.
    std::string caption(const std::string& given) const;
    // "Number of Data Points : n", or "Data not available".
    std::string status_text() const;
    bool failed() const { return failed_; }

    // The client area's size and the status bar's height when the window was made.
    void layout(int client_width, int client_height, double status_height);
    // Background with the two labels, the change bars, the value line, the frame.
    void paint(platform::canvas& canvas) const;

    const time_series& points() const { return points_; }
    const time_series& differences() const { return differences_; }
    const rectangle& points_extent() const { return points_extent_; }
    const rectangle& differences_extent() const { return differences_extent_; }
    const rectangle& plot_area() const { return plot_area_; }
    const rectangle& bar_area() const { return bar_area_; }
    const simple_chart_colours& colours() const { return colours_; }

private:
    void take_values(const std::vector<double>& values);

    simple_chart_colours colours_;
    bool failed_ = false;
    time_series points_;
    time_series differences_;
    rectangle points_extent_;
    rectangle differences_extent_;
    rectangle plot_area_;
    rectangle bar_area_;
    double right_margin_ = 0;
    double status_height_ = 0;
    int client_width_ = 0;
    int client_height_ = 0;
};
