#include "analysis/cta_chart_data.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/day_row.h"
#include "archive/eod_file.h"
#include "archive/simulated_ticks_file.h"
#include "archive/time_series_file.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "equity/figure_prices.h"
#include "equity/latest_price.h"
#include "equity/regularized_timeseries.h"
#include "platform/datetime.h"

namespace {

// The longest period whose day files are read, as the share's own loads bound it.
constexpr double max_period_days = 1e6;
// Times closer than this (under a tenth of a second) are one moment.
constexpr double same_time = 1e-6;

void keep_period(time_series& series, platform::TDateTime start, platform::TDateTime end)
{
    const auto first = std::lower_bound(series.begin(), series.end(), vector2D(start, 0.0));
    const auto last = std::lower_bound(first, series.end(), vector2D(end, 0.0));
    series = time_series(first, last);
}

// The demo's ticks of a day among `simulated` (in simulated_tick_order), as its marks name them.
std::function<std::vector<vector2D>(double day)> marks_among(
    const std::vector<vector2D>& simulated)
{
    return [&simulated](double day) {
        const auto first = std::lower_bound(simulated.begin(), simulated.end(),
                                            vector2D(day, -INFINITY), simulated_tick_order);
        const auto last = std::lower_bound(first, simulated.end(), vector2D(day + 1, -INFINITY),
                                           simulated_tick_order);
        return std::vector<vector2D>(first, last);
    };
}

} // namespace

cta_chart_data load_share_period(equity* share, platform::TDateTime start,
                                 platform::TDateTime end)
{
    cta_chart_data data;
    if (share == nullptr)
        return data;
    // The identity never changes after the share is made and is read without its lock.
    data.symbol = share->get_symbol();
    data.market = share->get_market();
    data.subgroup = share->get_market_subgroup();
    data.archive = share->get_archive();
    const std::string folder = share->get_archive_folder();

    time_series eod_prices;
    if (!folder.empty()) {
        read_eod_rows(folder + eod_file_name(data.symbol),
                      {eod_prices, data.open, data.high, data.low, data.close, data.volume});
        time_series day_prices;
        const double span = std::trunc(end - start);
        if (end >= start && span < max_period_days) {
            const double first_day = std::floor(start);
            for (int i = 0; i <= static_cast<int>(span); ++i) {
                read_day_file_ticks(folder + intraday_file_name(data.symbol, first_day + i),
                                    day_prices, data.volume);
                const std::vector<vector2D> marks = read_simulated_ticks(
                    folder + simulated_ticks_file_name(data.symbol, first_day + i));
                data.simulated.insert(data.simulated.end(), marks.begin(), marks.end());
            }
        }
        read_time_series_file(folder + time_series_file_name(data.symbol, data.market),
                              day_prices);
        data.price = std::move(eod_prices);
        data.price.insert(data.price.end(), day_prices.begin(), day_prices.end());
    }
    for (time_series* s : {&data.price, &data.open, &data.high, &data.low, &data.close,
                           &data.volume})
        time_series::sort_by_time(*s);
    time_series::remove_repeats(data.price);

    // Ticks captured since the files were written (today's, before the share saves them):
    // those after the files' latest price. Not after their last point, which can be today's
    // end-of-day row, standing at the day's open while that is still to come.
    const platform::TDateTime now = platform::Now();
    {
        std::lock_guard<equity> hold(*share);
        const time_series& live = share->get_price_series();
        const std::size_t latest = latest_price_index(data.price, now);
        const double newest = latest < data.price.size() ? data.price[latest].x : -INFINITY;
        const auto from = std::upper_bound(live.begin(), live.end(), vector2D(newest, 0.0));
        const std::size_t filed = data.price.size();
        const time_series& live_volumes = share->get_volume_series();
        const std::size_t volumes_filed = data.volume.size();
        for (auto it = from; it != live.end() && it->x < end; ++it) {
            data.price.push_back(*it);
            if (share->is_simulated_tick(*it))
                data.simulated.push_back(*it);
            // The volume the tick carries, at its own time.
            const auto volume = std::lower_bound(live_volumes.begin(), live_volumes.end(),
                                                 vector2D(it->x, -INFINITY));
            if (volume != live_volumes.end() && volume->x == it->x)
                data.volume.push_back(*volume);
        }
        if (data.price.size() > filed) {
            time_series::sort_appended(data.price, filed);
            time_series::remove_repeats(data.price);
        }
        if (data.volume.size() > volumes_filed)
            time_series::sort_appended(data.volume, volumes_filed);
    }
    std::sort(data.simulated.begin(), data.simulated.end(), simulated_tick_order);
    // Every price of the period is in, before the latest and the period cut any: a row the demo
    // made, of a day a market has priced since, is the row the day's ticks make now, whether
    // its point (which stands at 08:00:57.6) lies behind the day's latest tick or not.
    take_rows_as_figures({data.price, data.open, data.high, data.low, data.close, data.volume},
                         marks_among(data.simulated));
    // The prices end at the latest one, as the share's export does: an end-of-day row's point
    // after it (in the future, or behind its day's ticks) is not drawn as the newest price.
    const std::size_t latest = latest_price_index(data.price, now);
    data.price.resize(latest < data.price.size() ? latest + 1 : 0);
    keep_period(data.price, start, end);
    return data;
}

namespace {

// The chart, its indicators and its export stand on stored prices: a value between two of
// them lies on the line joining them, the same on every opening. Empty when the period has
// no trading time to sample.
time_series resampled_prices(const time_series& prices, const data_selection& selection)
{
    const regularized_timeseries resampled(prices, selection.start,
                                           selection.get_detail_interval(), selection.region,
                                           resampling::interpolated);
    std::unique_ptr<time_series> trading = resampled.new_trading_time_series();
    if (!trading)
        return {};
    // The samples stop at the last step before the newest price; that price ends the line at
    // its own time, so the chart and its export end where the share's prices end.
    const vector2D newest = prices.back();
    if (trading->empty() || newest.x > trading->back().x + same_time)
        trading->push_back(newest);
    return std::move(*trading);
}

} // namespace

cta_chart_data load_cta_chart_data(const data_selection& selection)
{
    cta_chart_data data = load_share_period(selection.equity, selection.start, selection.end);
    if (data.price.empty())
        return data;
    for (const vector2D& p : data.price)
        if (data.price_days.empty() || data.price_days.back() != std::floor(p.x))
            data.price_days.push_back(std::floor(p.x));
    // The chart draws every price it has; a day's figures are what the rule of a day's
    // figures keeps of it.
    if (time_series figures = figure_prices(data.price, marks_among(data.simulated));
        figures.size() != data.price.size())
        data.figure_price = resampled_prices(figures, selection);
    data.price = resampled_prices(data.price, selection);
    if (data.price.empty())
        data.figure_price.clear();
    return data;
}
