#include "news/market_movers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

std::string dotted_name(const mover& m)
{
    return m.symbol + "." + m.market;
}

std::vector<mover> rank_market_movers(const std::vector<mover>& readings,
                                      const std::function<mover(std::size_t, const mover&)>& recheck)
{
    std::vector<mover> list;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const mover& reading = readings[i];
        const double size = std::fabs(reading.day_change_percent);
        if (!(size > mover_threshold_percent))
            continue;
        if (size > implausible_move_percent && recheck)
            list.push_back(recheck(i, reading));
        else
            list.push_back(reading);
    }
    // A re-read value that is not a number sorts as no move, so the order stays well defined.
    const auto move_size = [](const mover& m) {
        return std::isnan(m.day_change_percent) ? 0.0 : std::fabs(m.day_change_percent);
    };
    std::stable_sort(list.begin(), list.end(), [&](const mover& a, const mover& b) {
        return move_size(a) > move_size(b);
    });
    if (list.size() > max_movers)
        list.resize(max_movers);
    return list;
}

void market_movers::replace(std::vector<mover> list, platform::TDateTime day)
{
    std::lock_guard guard(lock_);
    list_ = std::move(list);
    day_ = day;
}

platform::TDateTime market_movers::day() const
{
    std::lock_guard guard(lock_);
    return day_;
}

std::vector<mover> market_movers::take()
{
    std::lock_guard guard(lock_);
    std::vector<mover> taken;
    taken.swap(list_);
    return taken;
}

std::vector<mover> market_movers::copy() const
{
    std::lock_guard guard(lock_);
    return list_;
}
