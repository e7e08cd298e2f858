#pragma once
// A weighted histogram of one variable over [start, end] in num_bins equal bins. Only bins that
// were given a weight are stored, as (index, weight) pairs sorted by index (a weight of 0, once
// set, stays stored), so memory follows the occupied bins, not the bin count. Bin i covers
// [start + i*w, start + (i+1)*w); a value exactly at end belongs to the last bin.
//
// Numeric operations report no errors: an index that cannot be found is -1, a value that
// cannot be computed is 0.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "platform/colour.h"

namespace platform {
class canvas;
}

class histo1D {
public:
    using bin = std::pair<std::int64_t, double>;

    // The stored bins. Their storage may be a fan's (histo2D keeps the bins of the slices it
    // reads in one block): copies and moves of a bin list take their own heap storage unless
    // the moved list's is the heap's already, so that no list outlives the fan whose block it
    // uses. Compares with a std::vector of bins element by element.
    class bin_list : public std::pmr::vector<bin> {
    public:
        using std::pmr::vector<bin>::vector;
        bin_list() = default;
        bin_list(const bin_list&) = default;
        bin_list(bin_list&& other) : std::pmr::vector<bin>(std::move(other), allocator_type()) {}
        bin_list& operator=(const bin_list&) = default;
        bin_list& operator=(bin_list&&) = default;
        ~bin_list() = default;

        friend bool operator==(const bin_list& a, const std::vector<bin>& b)
        {
            return std::equal(a.begin(), a.end(), b.begin(), b.end());
        }
    };

    histo1D() = default;
    // An empty histogram whose bins come from `store`.
    explicit histo1D(std::pmr::memory_resource* store) : bins(store) {}
    // One bin when start equals end.
    histo1D(double start_, double end_, std::int64_t num_bins_);
    // Counts the y values of a series over its own value range.
    histo1D(std::int64_t num_bins_, const std::vector<vector2D>& series);

    // Replaces everything from the tagged text form: <start>, <end>, <num_bins> and <data_>
    // (one "index weight" line per stored bin), found anywhere in the text.
    void read(std::string_view text);

    std::int64_t bin_of(double v) const;
    double weight(std::int64_t i) const;
    double weight_at(double v) const;
    // Ignored for an index outside 0 .. num_bins - 1.
    void set_weight(std::int64_t i, double w);
    void increment(std::int64_t i);
    double fraction(std::int64_t i) const;
    double bin_width() const;
    double bin_left(std::int64_t i) const { return start + static_cast<double>(i) * bin_width(); }
    double bin_right(std::int64_t i) const
    {
        return start + static_cast<double>(i + 1) * bin_width();
    }
    double bin_centre(std::int64_t i) const
    {
        return start + (static_cast<double>(i) + 0.5) * bin_width();
    }
    std::int64_t first_bin() const { return bins.empty() ? -1 : bins.front().first; }
    std::int64_t last_bin() const { return bins.empty() ? -1 : bins.back().first; }
    std::int64_t first_bin_or_zero() const { return bins.empty() ? 0 : bins.front().first; }
    std::int64_t last_bin_or_zero() const { return bins.empty() ? 0 : bins.back().first; }
    double occupied_left() const { return bins.empty() ? 0 : bin_left(first_bin()); }
    double occupied_right() const { return bins.empty() ? 0 : bin_right(last_bin()); }

    // (bin centre, weight) per stored bin; null when none is stored.
    std::unique_ptr<std::vector<vector2D>> new_point_series() const;
    // start .. end across, 0 .. max_weight up.
    std::unique_ptr<rectangle> new_plot_rectangle() const;
    // The stored bins across, 0 .. max_weight up.
    std::unique_ptr<rectangle> new_occupied_rectangle() const;

    // Statistics over the stored bins, each standing for its centre.
    double total_weight() const;
    double weighted_sum() const;
    double area() const;
    double max_weight() const;
    double mean() const;
    double variance() const;
    double std_deviation() const;
    // The value below which p per cent of the area lies.
    double percentile(double p) const;
    // A value drawn with the histogram's density, from the process's shared generator: a
    // stored bin in proportion to its weight, then a value uniform inside it. 0 at once when
    // no bin of the range holds a positive weight, as in a record whose start lies after its
    // end.
    double random_value() const;

    // Bars, statistics lines and the full legend; the brief form has mean and deviation only.
    void draw(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
              platform::TColor background, platform::TColor bar, platform::TColor text) const;
    void draw_brief(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                    platform::TColor background, platform::TColor bar,
                    platform::TColor text) const;
    void draw_statistics(platform::canvas& canvas, const rectangle& data,
                         const rectangle& screen, platform::TColor background,
                         platform::TColor text) const;
    void draw_brief_statistics(platform::canvas& canvas, const rectangle& data,
                               const rectangle& screen, platform::TColor background,
                               platform::TColor text) const;

    double start = 0;
    double end = 0;
    std::int64_t num_bins = 1;
    bin_list bins;

private:
    // The stored bin of index i (the smallest weight when a record repeats an index).
    const bin* find(std::int64_t i) const;
    void draw_bars(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                   platform::TColor background, platform::TColor bar) const;
    void draw_lines(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                    platform::TColor background, platform::TColor text) const;
};
