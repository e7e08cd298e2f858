#pragma once
// A share's prices resampled at a fixed step of trading time, so that nights and weekends
// take no room. Where a price lies close to a sampling time the value is that price;
// elsewhere it is interpolated on the straight line between its two neighbours, and, for a
// simulation's walks only, given noise of the size the observed price changes suggest.
#include <memory>
#include <vector>

#include "geometry/geometry.h"
#include "market/region.h"
#include "platform/datetime.h"

class data_selection;
class time_series;

// What a value between two stored prices is. Every user names one, so that no chart of
// stored prices picks up made-up ones by default.
enum class resampling {
    // The point on the straight line between the two stored prices around the sampling time:
    // always between them, and the same on every run. For whatever shows or exports prices.
    interpolated,
    // That point plus a normally distributed random amount of the size the observed changes
    // suggest for one step: the moves a Monte-Carlo walk draws from then have the spread of
    // the real ones. Made-up prices, different on every run; never for showing prices.
    with_walk_noise,
};

class regularized_timeseries {
public:
    // Loads the request's points that figures are made of (data_selection::load_figure_series:
    // the demo's ticks of a day a market priced left out) and samples them at the
    // request's detail interval in its region's trading hours (the UK's for an unknown
    // region). Problems go to the error log.
    regularized_timeseries(const data_selection& selection, resampling how);
    // The same over points already loaded, sorted by time.
    regularized_timeseries(const time_series& points, platform::TDateTime start_, double step_,
                           market_region region_, resampling how);

    // The values at the trading times they were sampled at, from first_time on: each value
    // stands under its own date and time. Null when there are none.
    std::unique_ptr<time_series> new_trading_time_series() const;
    // The values on plain calendar steps ending at the time of `end`; null when there are
    // none.
    std::unique_ptr<time_series> new_calendar_time_series() const;

    platform::TDateTime start = 0.0;
    // When the first value was taken: the first loaded point's time, moved on to the next
    // opening when it lies outside trading hours. `start` when nothing was loaded.
    platform::TDateTime first_time = 0.0;
    double step = 0.0;  // days of trading time
    std::vector<double> values;
    // The last loaded point; (start, 0) when fewer than two points were loaded.
    vector2D end;
    // Never unknown: an unknown region is kept as the UK, whose hours it samples in.
    market_region region = market_region::uk;

private:
    void sample(const time_series& points, resampling how);
};
