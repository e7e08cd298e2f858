#pragma once
// A summary of a series by position, for drawings that cost what the window shows rather than
// what the series holds: the lowest and highest value (y) of every block of leaf_points points,
// and of every fan_out blocks of each level above, up to a single block. A drawing asks it for
// the lowest and highest value of any run of points, and looks for points in a run by their
// values, reading a few blocks of each level and the points of the run's two part-blocks
// instead of every point.
//
// The summary holds no points: every question is given the series it summarises. It is kept
// as the series grows: update() makes again only the blocks from the first point that changed.
// Values that are not numbers (NaN) have no order; while any is summarised, exact() is false
// and a drawing reads the points themselves.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "geometry/geometry.h"

class series_summary {
public:
    static constexpr std::size_t leaf_points = 32;
    static constexpr std::size_t fan_out = 8;

    // The lowest and highest value of some points; low > high when there are none.
    struct extent {
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        bool empty() const { return low > high; }
        void add(double y)
        {
            low = y < low ? y : low;
            high = y > high ? y : high;
        }
        void add(const extent& e)
        {
            low = e.low < low ? e.low : low;
            high = e.high > high ? e.high : high;
        }
    };

    // What the questions read, for the tests and the benchmarks: points of the series and
    // blocks of the summary.
    struct reading {
        std::size_t points = 0;
        std::size_t blocks = 0;
    };

    // `points` summarised afresh.
    void rebuild(std::span<const vector2D> points) { update(points, 0); }
    // `points`, whose first `unchanged` points are the ones summarised before (those after may
    // differ, and there may be more or fewer): the blocks from the first changed point on are
    // made again, reading the points from the start of its block. Returns the points read.
    std::size_t update(std::span<const vector2D> points, std::size_t unchanged);
    void clear();

    // How many points are summarised.
    std::size_t size() const { return size_; }
    // No value summarised is NaN: the extents order every point.
    bool exact() const { return nan_leaves_ == 0; }
    // The bytes the summary holds.
    std::size_t bytes() const;

    // The lowest and highest value of points [first, last) of `points`, the series summarised.
    extent range_extent(std::span<const vector2D> points, std::size_t first, std::size_t last,
                        reading* read = nullptr) const;

    // The last index in [first, last) whose point passes `point_test`, or `last` when none
    // does. `block_test` tells from a block's extent whether any point in it passes (it must
    // be exact: true exactly when one does).
    template <typename BlockTest, typename PointTest>
    std::size_t find_last(std::span<const vector2D> points, std::size_t first, std::size_t last,
                          BlockTest&& block_test, PointTest&& point_test,
                          reading* read = nullptr) const;

    // Every point of [first, last) that `enter` does not pass over: the run is cut into the
    // largest blocks it holds; `enter(extent)` says whether a block is looked into (its
    // smaller blocks in turn, then its points), and `point(y)` is called for each point read,
    // in order. Blocks and points come left to right.
    template <typename Enter, typename Point>
    void visit(std::span<const vector2D> points, std::size_t first, std::size_t last,
               Enter&& enter, Point&& point, reading* read = nullptr) const;

    // The same, a level at a time: the run's part-blocks' points first; then, level by level
    // from the largest blocks down, `note(extent)` for every block of the level, and then for
    // each in turn `enter(extent)`, which says whether it is looked into (its blocks of the
    // level below, or its points). What the notes of a level tell can so spare reading the
    // blocks of that level.
    template <typename Note, typename Enter, typename Point>
    void visit_by_level(std::span<const vector2D> points, std::size_t first, std::size_t last,
                        Note&& note, Enter&& enter, Point&& point, reading* read = nullptr) const;

private:
    // One piece of a run: points [first, last) read one by one, or a whole block.
    struct piece {
        bool block = false;
        std::uint8_t level = 0;
        std::size_t first = 0;  // the block's index in its level, or the first point
        std::size_t last = 0;   // the end of the points (points only)
    };
    // The run [first, last) as its part-blocks at either end and the largest whole blocks
    // between, left to right (at most a few dozen pieces).
    void pieces(std::size_t first, std::size_t last, std::vector<piece>& out) const;

    template <typename BlockTest, typename PointTest>
    std::size_t last_in_block(std::span<const vector2D> points, std::size_t level,
                              std::size_t index, BlockTest& block_test, PointTest& point_test,
                              reading* read) const;
    template <typename Enter, typename Point>
    void visit_block(std::span<const vector2D> points, std::size_t level, std::size_t index,
                     Enter& enter, Point& point, reading* read) const;

    // levels_[0] holds a block per leaf_points points, each level above a block per fan_out
    // blocks of the one below; the top level has one block.
    std::vector<std::vector<extent>> levels_;
    // Per leaf: whether it holds a NaN value.
    std::vector<std::uint8_t> leaf_nan_;
    std::size_t nan_leaves_ = 0;
    std::size_t size_ = 0;
};

// --- Templates --------------------------------------------------------------------------------

template <typename BlockTest, typename PointTest>
std::size_t series_summary::last_in_block(std::span<const vector2D> points, std::size_t level,
                                          std::size_t index, BlockTest& block_test,
                                          PointTest& point_test, reading* read) const
{
    if (level == 0) {
        const std::size_t begin = index * leaf_points;
        const std::size_t end = std::min(begin + leaf_points, size_);
        for (std::size_t i = end; i-- > begin;) {
            if (read)
                ++read->points;
            if (point_test(points[i].y))
                return i;
        }
        return size_;
    }
    const std::size_t below = levels_[level - 1].size();
    const std::size_t begin = index * fan_out;
    const std::size_t end = std::min(begin + fan_out, below);
    for (std::size_t j = end; j-- > begin;) {
        if (read)
            ++read->blocks;
        if (block_test(levels_[level - 1][j]))
            return last_in_block(points, level - 1, j, block_test, point_test, read);
    }
    return size_;
}

template <typename BlockTest, typename PointTest>
std::size_t series_summary::find_last(std::span<const vector2D> points, std::size_t first,
                                      std::size_t last, BlockTest&& block_test,
                                      PointTest&& point_test, reading* read) const
{
    std::vector<piece> run;
    pieces(first, last, run);
    for (std::size_t k = run.size(); k-- > 0;) {
        const piece& p = run[k];
        if (!p.block) {
            for (std::size_t i = p.last; i-- > p.first;) {
                if (read)
                    ++read->points;
                if (point_test(points[i].y))
                    return i;
            }
            continue;
        }
        if (read)
            ++read->blocks;
        if (!block_test(levels_[p.level][p.first]))
            continue;
        const std::size_t found =
            last_in_block(points, p.level, p.first, block_test, point_test, read);
        if (found < size_)
            return found;
    }
    return last;
}

template <typename Enter, typename Point>
void series_summary::visit_block(std::span<const vector2D> points, std::size_t level,
                                 std::size_t index, Enter& enter, Point& point,
                                 reading* read) const
{
    if (read)
        ++read->blocks;
    if (!enter(levels_[level][index]))
        return;
    if (level == 0) {
        const std::size_t begin = index * leaf_points;
        const std::size_t end = std::min(begin + leaf_points, size_);
        for (std::size_t i = begin; i < end; ++i) {
            if (read)
                ++read->points;
            point(points[i].y);
        }
        return;
    }
    const std::size_t below = levels_[level - 1].size();
    const std::size_t begin = index * fan_out;
    const std::size_t end = std::min(begin + fan_out, below);
    for (std::size_t j = begin; j < end; ++j)
        visit_block(points, level - 1, j, enter, point, read);
}

template <typename Enter, typename Point>
void series_summary::visit(std::span<const vector2D> points, std::size_t first, std::size_t last,
                           Enter&& enter, Point&& point, reading* read) const
{
    std::vector<piece> run;
    pieces(first, last, run);
    for (const piece& p : run) {
        if (p.block) {
            visit_block(points, p.level, p.first, enter, point, read);
            continue;
        }
        for (std::size_t i = p.first; i < p.last; ++i) {
            if (read)
                ++read->points;
            point(points[i].y);
        }
    }
}

template <typename Note, typename Enter, typename Point>
void series_summary::visit_by_level(std::span<const vector2D> points, std::size_t first,
                                    std::size_t last, Note&& note, Enter&& enter, Point&& point,
                                    reading* read) const
{
    std::vector<piece> run;
    pieces(first, last, run);
    // Blocks waiting, by level.
    std::vector<std::vector<std::size_t>> waiting(levels_.size());
    for (const piece& p : run) {
        if (p.block) {
            waiting[p.level].push_back(p.first);
            continue;
        }
        for (std::size_t i = p.first; i < p.last; ++i)
            point(points[i].y);
        if (read)
            read->points += p.last - p.first;
    }
    for (std::size_t level = levels_.size(); level-- > 0;) {
        const std::vector<extent>& blocks = levels_[level];
        for (const std::size_t j : waiting[level])
            note(blocks[j]);
        if (read)
            read->blocks += waiting[level].size();
        for (const std::size_t j : waiting[level]) {
            if (!enter(blocks[j]))
                continue;
            if (level == 0) {
                const std::size_t begin = j * leaf_points;
                const std::size_t end = std::min(begin + leaf_points, size_);
                for (std::size_t i = begin; i < end; ++i)
                    point(points[i].y);
                if (read)
                    read->points += end - begin;
                continue;
            }
            const std::size_t end = std::min((j + 1) * fan_out, levels_[level - 1].size());
            for (std::size_t k = j * fan_out; k < end; ++k)
                waiting[level - 1].push_back(k);
        }
        waiting[level].clear();
    }
}
