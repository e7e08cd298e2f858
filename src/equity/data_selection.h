#pragma once
// A chart's request for one share's prices over a period at a detail level, for a market
// region. Windows keep one as their current selection and copy it field by field.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "market/region.h"
#include "platform/datetime.h"

class equity;
class time_series;
class series_editor;

// The detail levels a user can pick, coarsest first.
inline constexpr std::array<const char*, 14> detail_level_names = {
    "DAY",      "4_HOUR",   "2_HOUR", "HOUR",      "30_MINUTE", "20_MINUTE", "15_MINUTE",
    "5_MINUTE", "3_MINUTE", "MINUTE", "30_SECOND", "10_SECOND", "5_SECOND",  "SECOND"};

class data_selection {
public:
    data_selection() = default;
    data_selection(platform::TDateTime start_, platform::TDateTime end_,
                   const std::string& detail_level_, ::equity* share,
                   market_region region_);

    // The share's points with start <= t < end, reloaded from its archive files (end-of-day
    // file, day files of the period, time-series file) under its lock; never null, empty when
    // there is no share or start is not before end. The share's price series is given back
    // as it was and its other five series are left empty. A row the demo made, of a day a
    // market has priced since, is read as the row the day's ticks make (load_period_points).
    std::unique_ptr<time_series> load_series() const;
    // The same points that a day's figures are made of (equity/figure_prices.h): without the
    // demo's ticks and end-of-day row of a day a market priced, nor prices of 0 or below.
    // What analysers and the charts of changes take.
    std::unique_ptr<time_series> load_figure_series() const;
    // The share's key, read under its lock; "" when there is no share.
    std::string get_equity_key() const;
    // The detail level's length in days; 1 day for a name that is no detail level.
    double get_detail_interval() const;

    platform::TDateTime start = 0.0;
    // Points at exactly this time are outside the period.
    platform::TDateTime end = 0.0;
    std::string detail_level = "DAY";
    ::equity* equity = nullptr;  // not owned
    market_region region = market_region::uk;
};

// The points with start <= t < end that `reload` loads into a share set aside with empty
// series (equity::with_aside), each day's end-of-day row as its figures take it, as in the
// share's own series, which are never touched. The caller holds no lock.
std::unique_ptr<time_series> load_period_points(::equity& share, platform::TDateTime start,
                                                platform::TDateTime end,
                                                const std::function<void(series_editor&)>& reload);
