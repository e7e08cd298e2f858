#include "equity/series_journal.h"

namespace {

// Ticks kept when no rebuild holds them: a few, for a rebuild that starts now.
constexpr std::size_t kept_ticks = 4096;

} // namespace

void series_journal::note_tick(const price_record& tick)
{
    recent_.push_back(tick);
    ++ticks_;
    forget_old();
}

void series_journal::note_changed()
{
    ++generation_;
    if (!holding_) {
        recent_.clear();
        first_ = ticks_;
    }
}

void series_journal::hold_from(const mark& from)
{
    holding_ = true;
    held_from_ = from.ticks;
}

std::vector<price_record> series_journal::release()
{
    std::vector<price_record> held;
    if (holding_ && held_from_ >= first_)
        held.assign(recent_.begin() + static_cast<std::ptrdiff_t>(held_from_ - first_),
                    recent_.end());
    holding_ = false;
    forget_old();
    return held;
}

void series_journal::forget_old()
{
    if (holding_)
        return;
    while (recent_.size() > kept_ticks) {
        recent_.pop_front();
        ++first_;
    }
}

void add_recorded_tick(time_series& prices, time_series* volumes, const price_record& tick)
{
    const auto add = [](time_series& series, double time, double value) {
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
