#pragma once
// The summary of a share's series that a chart keeps between its paints (plotting/
// series_summary.h), brought up to date from the series' view at each paint: the price line is
// then drawn a pixel column at a time, reading what the window shows rather than the series.
//
// It keeps the view it last summarised, parked (so the share may still put a late tick among
// the points in place). A view of the same block whose points were not moved since (the
// view resumes: only points added past its end) is summarised from its old end on, which is
// the few ticks recorded since; any other (a late tick put among the points, a series
// replaced whole by a data command, a block grown into a new one) afresh, one pass over the
// points. Window thread only, like the chart.
#include <cstddef>

#include "equity/shared_series.h"
#include "plotting/series_summary.h"

class kept_summary {
public:
    // The summary of `view`'s points, which the caller reads (not parked).
    const series_summary& follow(const series_view& view);
    // Lets the share's series go.
    void clear();

    // How the last follow made it: the points it read, and whether from the start.
    std::size_t last_read() const { return last_read_; }
    bool last_afresh() const { return last_afresh_; }

private:
    series_view basis_;
    series_summary summary_;
    std::size_t last_read_ = 0;
    bool last_afresh_ = false;
};
