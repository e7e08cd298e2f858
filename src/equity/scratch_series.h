#pragma once
// Points read from files before they join a share's series.
#include <cstddef>
#include <utility>
#include <vector>

#include "geometry/geometry.h"

// A buffer of points that the thread keeps between shares (up to a limit), so that a run over
// hundreds of shares does not take fresh memory, and its page faults, for each.
class scratch_series {
public:
    scratch_series()
    {
        auto& kept = spares();
        if (!kept.empty()) {
            points.swap(kept.back());
            kept.pop_back();
        }
        points.clear();
    }
    ~scratch_series()
    {
        constexpr std::size_t kept_points = std::size_t{1} << 20;
        constexpr std::size_t kept_buffers = 2;
        auto& kept = spares();
        if (points.capacity() <= kept_points && kept.size() < kept_buffers) {
            try {
                kept.push_back(std::move(points));
            } catch (...) {
                // Not kept: the next share takes fresh memory.
            }
        }
    }
    scratch_series(const scratch_series&) = delete;
    scratch_series& operator=(const scratch_series&) = delete;

    std::vector<vector2D> points;

private:
    static std::vector<std::vector<vector2D>>& spares()
    {
        thread_local std::vector<std::vector<vector2D>> kept;
        return kept;
    }
};
