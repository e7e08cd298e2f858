#pragma once
// The distribution of a selected period's price changes: the selection resampled at its
// detail level, the change from each sample to the next counted into a histogram of the
// chosen number of bins. Built once; the window (THistogramChart) only lays it out for its
// client area and paints it.
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "plotting/histo1d.h"
#include "platform/colour.h"

class data_selection;

namespace platform {
class canvas;
}

struct histogram_chart_colours {
    platform::TColor background = platform::clWhite;
    platform::TColor bars = platform::clNavy;
    platform::TColor text = platform::clBlack;
};

class histogram_chart {
public:
    histogram_chart(const data_selection& selection, int bins,
                    const histogram_chart_colours& colours);
    // The same over resampled values already at hand.
    histogram_chart(const std::vector<double>& values, int bins,
                    const histogram_chart_colours& colours);

    // Without a histogram (fewer than two values: no change to count) the caption is
    // "Error" and the status says that the data is not available.
    std::string caption(const std::string& given) const;
    std::string status_text() const;
    const histo1D* histogram() const { return histogram_.get(); }
    const rectangle& data_frame() const { return data_frame_; }
    const rectangle& screen_frame() const { return screen_frame_; }

    // The client area less the status bar at the bottom.
    void layout(int client_width, int client_height, double bottom_margin);
    void paint(platform::canvas& canvas) const;

private:
    void count_changes(const std::vector<double>& values, int bins);

    histogram_chart_colours colours_;
    std::vector<vector2D> index_series_;
    std::unique_ptr<histo1D> histogram_;
    rectangle data_frame_;
    rectangle screen_frame_;
    double right_margin_ = 0;
};
