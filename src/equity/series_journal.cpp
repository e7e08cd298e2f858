/*
 * Ticks are kept between hold and release, and a single tick is put into sorted series without
 * sorting them whole.
 */
#include "equity/series_journal.h"

#include <utility>

void series_journal::note_tick(const price_record& tick)
{
    if (holding_)
        held_.push_back(tick);
}

void series_journal::hold()
{
    // A hold started again drops what an earlier one kept.
    held_.clear();
    holding_ = true;
}

std::vector<price_record> series_journal::release()
{
    holding_ = false;
    return std::exchange(held_, {});
}

void add_recorded_tick(time_series& prices, time_series* volumes, const price_record& tick)
{
    const auto add = [](time_series& series, double time, double value) {
        // Taken before the append: sort_appended needs the index where the new point starts.
        const std::size_t end = series.size();
        const bool at_end = series.empty() || series.back().x < time;
        series.emplace_back(time, value);
        if (!at_end)
            time_series::sort_appended(series, end);
    };
    add(prices, tick.time, tick.price);
    if (volumes != nullptr)
        add(*volumes, tick.time, tick.volume);
}
