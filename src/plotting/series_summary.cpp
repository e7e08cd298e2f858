/*
 * Builds a tree of lowest and highest y values over a series and cuts a run of points into blocks
 * of that tree plus loose points at its ends. update() fills the leaves from the points, then each
 * level from the one below, and leaves the sizes and NaN count the other methods go by. pieces()
 * works on indices alone, and range_extent() folds what it lists into one extent. The points are
 * passed in on each call, so they must be the series last given to update(), or blocks and loose
 * points disagree.
 */
#include "plotting/series_summary.h"

namespace {

// The extent of points [first, last); whether one of them is NaN.
bool summary_leaf(std::span<const vector2D> points, std::size_t first, std::size_t last,
                  series_summary::extent& e)
{
    e = {};
    bool nan = false;
    for (std::size_t i = first; i < last; ++i) {
        const double y = points[i].y;
        // Only NaN differs from itself. add() compares with < and >, both false for NaN, so such a
        // value leaves the extent as it was and has to be noted apart.
        nan = nan || y != y;
        e.add(y);
    }
    return nan;
}

} // namespace

void series_summary::clear()
{
    levels_.clear();
    leaf_nan_.clear();
    nan_leaves_ = 0;
    size_ = 0;
}

std::size_t series_summary::bytes() const
{
    // Capacities are counted, not sizes, so a level that shrank still counts the room it keeps.
    std::size_t total = leaf_nan_.capacity();
    for (const auto& level : levels_)
        total += level.capacity() * sizeof(extent);
    return total;
}

std::size_t series_summary::update(std::span<const vector2D> points, std::size_t unchanged)
{
    const std::size_t n = points.size();
    // Clamped to the new length too: going from 100 points to 70 with 100 unchanged gives 70, so
    // leaf 2, which covered 64 to 95, is made again for 64 to 69.
    unchanged = std::min({unchanged, size_, n});
    size_ = n;
    if (n == 0) {
        clear();
        return 0;
    }
    if (levels_.empty())
        levels_.emplace_back();
    // The leaves from the one holding the first changed point.
    const std::size_t leaves = (n + leaf_points - 1) / leaf_points;
    std::size_t from = unchanged / leaf_points;
    // The old flags leave the count before the resize below, which may drop them.
    for (std::size_t l = from; l < leaf_nan_.size(); ++l)
        nan_leaves_ -= leaf_nan_[l];
    levels_[0].resize(leaves);
    leaf_nan_.resize(leaves);
    for (std::size_t l = from; l < leaves; ++l) {
        const bool nan = summary_leaf(points, l * leaf_points, std::min(n, (l + 1) * leaf_points),
                                      levels_[0][l]);
        leaf_nan_[l] = nan ? 1 : 0;
        nan_leaves_ += leaf_nan_[l];
    }
    const std::size_t read = n - std::min(n, from * leaf_points);
    // Each level above, from the block holding the first block made again below.
    std::size_t level = 0;
    while (levels_[level].size() > 1) {
        // Added before the two references below are taken, since growing levels_ may move the
        // vectors in it.
        if (levels_.size() == level + 1)
            levels_.emplace_back();
        const std::vector<extent>& below = levels_[level];
        const std::size_t count = (below.size() + fan_out - 1) / fan_out;
        std::vector<extent>& above = levels_[level + 1];
        above.resize(count);
        // Rounds down to the parent block: a change in leaf 19 makes block 2 above again, from all
        // its leaves 16 to 23.
        from /= fan_out;
        for (std::size_t j = from; j < count; ++j) {
            extent e;
            const std::size_t end = std::min(below.size(), (j + 1) * fan_out);
            for (std::size_t k = j * fan_out; k < end; ++k)
                e.add(below[k]);
            above[j] = e;
        }
        ++level;
    }
    // A series that shrank may reach its single top block sooner; the levels above it are stale
    // and go.
    levels_.resize(level + 1);
    return read;
}

void series_summary::pieces(std::size_t first, std::size_t last, std::vector<piece>& out) const
{
    out.clear();
    last = std::min(last, size_);
    if (first >= last)
        return;
    // Rounded inwards to whole leaves: [20, 700) gives leaves 1 to 20, with points 20 to 31 and
    // 672 to 699 left loose. A part-filled last leaf of the series is read as points too.
    const std::size_t first_leaf = (first + leaf_points - 1) / leaf_points;
    const std::size_t end_leaf = last / leaf_points;
    if (first_leaf >= end_leaf || levels_.empty()) {
        out.push_back({false, 0, first, last});
        return;
    }
    if (first < first_leaf * leaf_points)
        out.push_back({false, 0, first, first_leaf * leaf_points});
    // Whole blocks of [lo, hi) at each level, the middle handed up a level while it holds a
    // whole block of the level above; the right-hand blocks of each level come after those
    // of the levels above them.
    std::vector<piece> right;
    std::size_t lo = first_leaf;
    std::size_t hi = end_leaf;
    std::size_t level = 0;
    // With 1000 points summarised, leaves 1 to 20 come out as leaves 1 to 7, block 1 of level 1
    // (leaves 8 to 15), then leaves 16 to 20.
    while (lo < hi) {
        const std::size_t lo_up = (lo + fan_out - 1) / fan_out;
        const std::size_t hi_up = hi / fan_out;
        if (level + 1 >= levels_.size() || lo_up >= hi_up) {
            for (std::size_t j = lo; j < hi; ++j)
                out.push_back({true, static_cast<std::uint8_t>(level), j, 0});
            break;
        }
        for (std::size_t j = lo; j < lo_up * fan_out; ++j)
            out.push_back({true, static_cast<std::uint8_t>(level), j, 0});
        // Gathered from right to left, as the whole list is turned round when it is appended.
        for (std::size_t j = hi; j-- > hi_up * fan_out;)
            right.push_back({true, static_cast<std::uint8_t>(level), j, 0});
        lo = lo_up;
        hi = hi_up;
        ++level;
    }
    out.insert(out.end(), right.rbegin(), right.rend());
    if (end_leaf * leaf_points < last)
        out.push_back({false, 0, end_leaf * leaf_points, last});
}

series_summary::extent series_summary::range_extent(std::span<const vector2D> points,
                                                    std::size_t first, std::size_t last,
                                                    reading* read) const
{
    std::vector<piece> run;
    pieces(first, last, run);
    // Starts empty and stays so for an empty run, or for one whose values are all NaN.
    extent e;
    for (const piece& p : run) {
        if (p.block) {
            if (read)
                ++read->blocks;
            e.add(levels_[p.level][p.first]);
            continue;
        }
        for (std::size_t i = p.first; i < p.last; ++i)
            e.add(points[i].y);
        if (read)
            read->points += p.last - p.first;
    }
    return e;
}
