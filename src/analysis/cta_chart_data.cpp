#include "analysis/cta_chart_data.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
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
        for (auto it = from; it != live.end() && it->x < end; ++it) {
            data.price.push_back(*it);
            if (share->is_simulated_tick(*it))
                data.simulated.push_back(*it);
        }
        if (data.price.size() > filed) {
            time_series::sort_appended(data.price, filed);
            time_series::remove_repeats(data.price);
        }
    }
    std::sort(data.simulated.begin(), data.simulated.end(), simulated_tick_order);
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

// The bars the end-of-day file gives of the days whose row's point the figures passed over
// (a row the demo made, of a day a market has priced since): the day's bar is made of the
// figures, as a day without a row.
void drop_passed_over_rows(cta_chart_data& data, const time_series& figures)
{
    const auto by_time = [](const vector2D& a, const vector2D& b) { return a.x < b.x; };
    std::vector<double> days;
    for (const vector2D& p : data.price) {
        if (!is_eod_price_time(p.x) || !(p.y > 0))
            continue;
        const auto same = std::equal_range(figures.begin(), figures.end(), p, by_time);
        if (std::find(same.first, same.second, p) == same.second)
            days.push_back(std::floor(p.x));
    }
    if (days.empty())
        return;
    const auto passed_over = [&](const vector2D& p) {
        return std::binary_search(days.begin(), days.end(), std::floor(p.x));
    };
    for (time_series* bars : {&data.open, &data.high, &data.low, &data.close})
        std::erase_if(*bars, passed_over);
    std::erase_if(data.volume, [&](const vector2D& p) {
        return passed_over(p) && std::fabs(p.x - std::floor(p.x) - eod_volume_offset) < same_time;
    });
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
    const auto marks_of = [&](double day) {
        const auto first = std::lower_bound(data.simulated.begin(), data.simulated.end(),
                                            vector2D(day, -INFINITY), simulated_tick_order);
        const auto last = std::lower_bound(first, data.simulated.end(),
                                           vector2D(day + 1, -INFINITY), simulated_tick_order);
        return std::vector<vector2D>(first, last);
    };
    if (time_series figures = figure_prices(data.price, marks_of);
        figures.size() != data.price.size()) {
        drop_passed_over_rows(data, figures);
        data.figure_price = resampled_prices(figures, selection);
    }
    data.price = resampled_prices(data.price, selection);
    if (data.price.empty())
        data.figure_price.clear();
    return data;
}
