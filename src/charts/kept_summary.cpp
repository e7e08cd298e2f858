#include "charts/kept_summary.h"

const series_summary& kept_summary::follow(const series_view& view)
{
    std::size_t unchanged = 0;
    // The view last summarised resumes when its block's points stayed where they were: the
    // same block's points, still read through the same place, are those summarised, and any
    // more lie after them.
    if (basis_.resume() && !basis_.empty() && view.points().data() == basis_.points().data() &&
        view.size() >= basis_.size() && summary_.size() == basis_.size())
        unchanged = basis_.size();
    last_afresh_ = unchanged == 0;
    last_read_ = summary_.update(view.points(), unchanged);
    // A copy of a view that reads counts as a reader: parked at once.
    basis_ = view;
    basis_.park();
    return summary_;
}

void kept_summary::clear()
{
    basis_ = series_view();
    summary_.clear();
    last_read_ = 0;
    last_afresh_ = false;
}
