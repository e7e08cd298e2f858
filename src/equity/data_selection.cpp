#include "equity/data_selection.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "equity/equity.h"
#include "equity/figure_prices.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "equity/time_series.h"
#include "platform/time_units.h"

data_selection::data_selection(platform::TDateTime start_, platform::TDateTime end_,
                               const std::string& detail_level_, ::equity* share,
                               market_region region_)
    : start(start_), end(end_), detail_level(detail_level_), equity(share), region(region_)
{
}

namespace {

// The share's end-of-day file, its day files of the period and its time-series file.
void reload_period(series_editor& share, platform::TDateTime from, platform::TDateTime to)
{
    load_end_of_day(share);
    load_intraday(share, from, to);
    load_time_series(share);
}

} // namespace

std::unique_ptr<time_series> load_period_points(::equity& share, platform::TDateTime start,
                                                platform::TDateTime end,
                                                const std::function<void(series_editor&)>& reload)
{
    auto result = std::make_unique<time_series>();
    // Loaded aside: the share's own series, which a chart shows and capture adds to, stay.
    share.with_aside(reload, [&](const series_editor& aside) {
        const time_series& loaded = aside.series(series_kind::price);
        const auto first = std::lower_bound(loaded.begin(), loaded.end(), vector2D(start, 0.0));
        // Searching from `first` keeps a reversed period (start after end) empty.
        const auto last = std::lower_bound(first, loaded.end(), vector2D(end, 0.0));
        result->assign(first, last);
    });
    return result;
}

std::unique_ptr<time_series> data_selection::load_series() const
{
    if (!equity)
        return std::make_unique<time_series>();
    return load_period_points(*equity, start, end, [this](series_editor& share) {
        reload_period(share, start, end);
    });
}

std::unique_ptr<time_series> data_selection::load_figure_series() const
{
    if (!equity)
        return std::make_unique<time_series>();
    return load_period_points(*equity, start, end, [this](series_editor& share) {
        reload_period(share, start, end);
        share.replace_series(series_kind::price,
                             figure_prices(share.series(series_kind::price),
                                           [&share](double day) {
                                               return share.simulated_ticks_of(day);
                                           }));
    });
}

std::string data_selection::get_equity_key() const
{
    if (!equity)
        return {};
    std::lock_guard<::equity> hold(*equity);
    return equity->get_key();
}

double data_selection::get_detail_interval() const
{
    struct level {
        const char* name;
        double days;
    };
    static const level levels[] = {
        {"DAY", 0.375},
        {"4_HOUR", 4 * ONE_HOUR},
        {"2_HOUR", 2 * ONE_HOUR},
        {"HOUR", ONE_HOUR},
        {"30_MINUTE", 0.5 * ONE_HOUR},
        {"20_MINUTE", 20 * ONE_MINUTE},
        {"15_MINUTE", 0.25 * ONE_HOUR},
        {"5_MINUTE", 5 * ONE_MINUTE},
        {"3_MINUTE", 3 * ONE_MINUTE},
        {"MINUTE", ONE_MINUTE},
        {"30_SECOND", 30 * ONE_SECOND},
        {"10_SECOND", 10 * ONE_SECOND},
        {"5_SECOND", 5 * ONE_SECOND},
        {"SECOND", ONE_SECOND},
    };
    for (const level& l : levels)
        if (detail_level == l.name)
            return l.days;
    return 1.0;
}
