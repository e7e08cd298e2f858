#pragma once
// How the stock chart's view moves: the frame it opens on, box and point zoom, the history
// behind "Zoom Previous", the preset periods and the clock-following of an intraday view.
// Pure arithmetic on frames; the window applies the results and repaints.
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "platform/datetime.h"

// The extent of the prices widened by a tenth about its centre, its right edge kept at least
// a tenth of the width after now.
rectangle fitted_chart_view(const rectangle& extent, platform::TDateTime now);

// The frame of a chart with too few prices: 60 days ago to 10 days ahead, prices 0 to 1000.
rectangle default_chart_frame(platform::TDateTime now);

// Earlier views, newest last; the oldest (the view the chart was opened or reset on) is
// never dropped.
class zoom_history {
public:
    void reset(const rectangle& view)
    {
        views_.clear();
        views_.push_back(view);
    }
    void push(const rectangle& view) { views_.push_back(view); }
    // Drops the newest view when more than one is held; gives the newest one left.
    const rectangle& previous()
    {
        if (views_.size() > 1)
            views_.pop_back();
        return views_.back();
    }
    std::size_t size() const { return views_.size(); }
    bool empty() const { return views_.empty(); }
    const rectangle& newest() const { return views_.back(); }

private:
    std::vector<rectangle> views_;
};

// What a left-button release does in box-zoom mode.
enum class box_zoom_outcome {
    ignored,     // dragged less than 5 pixels right or down (or up or left): nothing at all
    degenerate,  // same time or same price at both corners: no zoom, but the release ends
    zoomed,      // the view becomes the box
};
struct box_zoom_result {
    box_zoom_outcome outcome = box_zoom_outcome::ignored;
    rectangle view;  // the box, for zoomed
};
box_zoom_result box_zoom(const vector2D& press_pixel, const vector2D& release_pixel,
                         const vector2D& press_point, const vector2D& release_point);

// The period presets of the pop-up menu: left and right, top and bottom kept.
enum class preset_period { today, last_week, last_month };
rectangle preset_view(const rectangle& view, preset_period period, platform::TDateTime now);

// The view's price range fitted to the points of the series (each in time order) that lie
// between its left and right edges, widened by a tenth about their middle as the opening view
// is; a single level gets 5 % of itself either side. Left and right as given; the range stays
// when no point lies in the period.
rectangle fit_prices_in_view(const rectangle& view,
                             std::initializer_list<std::span<const vector2D>> series);

// The view's price range narrowed (never widened) to at most 5 % either side of the latest
// price; left and right as given. Without a latest price (0) the range stays.
rectangle view_window(const rectangle& view, double left, double right, double latest_price);

// The view moved on with the clock: an intraday view (narrower than a day) whose left edge is
// within the last 10 hours shows 8 hours back to 2.5 hours ahead; any other view stays.
std::optional<rectangle> follow_clock(const rectangle& view, platform::TDateTime now);

