#include "analysis/move_sampler.h"

#include <algorithm>
#include <cmath>

#include "plotting/histo1d.h"

move_sampler::move_sampler(const histo1D& moves)
{
    const double m = moves.max_weight();
    if (!(m > 0))
        return;
    const double w = moves.bin_width();
    if (w == 0) {
        fixed_value_ = moves.weight(0) > 0 ? moves.start : 0;
        return;
    }
    if (!(w > 0))
        return;
    double total = 0;
    const auto& bins = moves.bins;
    for (std::size_t k = 0; k < bins.size();) {
        const std::int64_t i = bins[k].first;
        const double smallest = bins[k].second;
        std::size_t rows = 0;
        for (; k < bins.size() && bins[k].first == i; ++k)
            ++rows;
        const double lo = moves.bin_left(i);
        const double hi = moves.bin_right(i);
        if (i < 0 || i >= moves.num_bins || !(smallest > 0) || !std::isfinite(hi - lo))
            continue;
        total += static_cast<double>(rows) * (smallest / m);
        cumulative_.push_back(total);
        lows_.push_back(lo);
        highs_.push_back(hi);
    }
    fixed_ = cumulative_.empty();
}

double move_sampler::draw(engine_type& engine) const
{
    if (fixed_)
        return fixed_value_;
    const double pick = std::uniform_real_distribution<double>(0.0, cumulative_.back())(engine);
    auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), pick);
    if (at == cumulative_.end())
        --at;
    const auto k = static_cast<std::size_t>(at - cumulative_.begin());
    return std::uniform_real_distribution<double>(lows_[k], highs_[k])(engine);
}
