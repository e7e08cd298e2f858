/*
 * Keeps a histogram as (index, weight) rows sorted by index, covering num_bins equal bins from
 * start to end, and derives its statistics, percentiles and random draws from those rows. Values
 * enter through bin_of, which gives -1 outside the range, and set_weight, which drops such
 * indices. Lookups by index bisect the rows and answer 0 outside the bins, whereas the sums run
 * over every stored row, even one that read() took in with an index outside them. Bisecting
 * depends on the order, so read() sorts and set_weight inserts in place.
 */
#include "plotting/histo1d.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "text/conversions.h"
#include "platform/random_numbers.h"
#include "text/tagged_text.h"
#include "text/text_tables.h"

namespace {

// Truncation toward zero of a number read from text; out-of-range and NaN values cannot be
// indices of anything, so they become -1.
std::int64_t to_index(double v)
{
    // The negated test also catches NaN. It has to precede the cast, which is undefined for a
    // double that does not fit in 64 bits.
    if (!(v > -9.2e18 && v < 9.2e18))
        return -1;
    return static_cast<std::int64_t>(v);
}

bool index_less(const histo1D::bin& a, std::int64_t i) { return a.first < i; }

} // namespace

histo1D::histo1D(double start_, double end_, std::int64_t num_bins_)
    : start(start_), end(end_), num_bins(start_ == end_ ? 1 : num_bins_)
{
}

histo1D::histo1D(std::int64_t num_bins_, const std::vector<vector2D>& series)
{
    const rectangle extent(series);
    start = extent.bottom();
    end = extent.top();
    // The range and num_bins must be set before the first increment, because bin_of and set_weight
    // both read them. A series with no spread gets a single bin of zero width.
    if (start != end) {
        num_bins = num_bins_;
        for (const vector2D& p : series)
            increment(bin_of(p.y));
    } else {
        num_bins = 1;
        for (const vector2D& p : series)
            if (p.y == start)
                increment(0);
    }
}

void histo1D::read(std::string_view text)
{
    start = string_to_double(tagged_value(text, "start"));
    end = string_to_double(tagged_value(text, "end"));
    num_bins = to_index(string_to_double(tagged_value(text, "num_bins")));
    bins.clear();
    const double_matrix rows = string_matrix_to_double_matrix(
        parse_string_matrix(tagged_value(text, "data_")));
    for (const std::vector<double>& row : rows)
        if (row.size() == 2)
            bins.emplace_back(to_index(row[0]), row[1]);
    // Later lookups bisect, so the order in the text cannot be kept. Rows sharing an index all
    // stay, smallest weight first, and find() returns the first of them.
    std::sort(bins.begin(), bins.end());
}

const histo1D::bin* histo1D::find(std::int64_t i) const
{
    const auto it = std::lower_bound(bins.begin(), bins.end(), i, index_less);
    return it != bins.end() && it->first == i ? &*it : nullptr;
}

// A value on an inner edge belongs to the bin above it, but end itself belongs to the last bin.
// With start 0, end 10 and five bins, 7 gives 3.5 and so bin 3, while 10 gives bin 4. NaN fails
// each comparison and becomes -1 in to_index.
std::int64_t histo1D::bin_of(double v) const
{
    if (v < start)
        return -1;
    if (v == start)
        return 0;
    if (v == end)
        return num_bins > 0 ? num_bins - 1 : -1;
    if (v > end)
        return -1;
    const double w = bin_width();
    if (w == 0)
        return -1;
    const std::int64_t i = to_index((v - start) / w);
    if (i < 0 || num_bins <= 0)
        return -1;
    // Rounding can put a value just below end one past the last bin.
    return std::min(i, num_bins - 1);
}

double histo1D::weight(std::int64_t i) const
{
    if (i < 0 || i >= num_bins)
        return 0;
    const bin* b = find(i);
    return b ? b->second : 0;
}

double histo1D::weight_at(double v) const
{
    const std::int64_t i = bin_of(v);
    return i == -1 ? 0 : weight(i);
}

void histo1D::set_weight(std::int64_t i, double w)
{
    if (i < 0 || i >= num_bins)
        return;
    // Inserting at the lower bound keeps the rows sorted by index, as find() needs.
    const auto it = std::lower_bound(bins.begin(), bins.end(), i, index_less);
    if (it != bins.end() && it->first == i)
        it->second = w;
    else
        bins.insert(it, bin(i, w));
}

// An index of -1 from bin_of changes nothing: weight gives 0 for it and set_weight ignores it.
void histo1D::increment(std::int64_t i) { set_weight(i, weight(i) + 1); }

double histo1D::fraction(std::int64_t i) const
{
    const double total = total_weight();
    return total == 0 ? 0 : weight(i) / total;
}

// Returns 0 when there are no bins or the quotient is not finite, so callers test for 0 before
// dividing by it. A range running backwards gives a negative width.
double histo1D::bin_width() const
{
    if (num_bins == 0)
        return 0;
    const double w = (end - start) / static_cast<double>(num_bins);
    return std::isfinite(w) ? w : 0;
}

std::unique_ptr<std::vector<vector2D>> histo1D::new_point_series() const
{
    if (bins.empty())
        return nullptr;
    auto series = std::make_unique<std::vector<vector2D>>();
    series->reserve(bins.size());
    for (const bin& b : bins)
        series->emplace_back(bin_centre(b.first), b.second);
    return series;
}

std::unique_ptr<rectangle> histo1D::new_plot_rectangle() const
{
    return std::make_unique<rectangle>(max_weight(), 0.0, start, end);
}

std::unique_ptr<rectangle> histo1D::new_occupied_rectangle() const
{
    return std::make_unique<rectangle>(max_weight(), 0.0, occupied_left(), occupied_right());
}

double histo1D::total_weight() const
{
    double sum = 0;
    for (const bin& b : bins)
        sum += b.second;
    return sum;
}

double histo1D::weighted_sum() const
{
    double sum = 0;
    for (const bin& b : bins)
        sum += bin_centre(b.first) * b.second;
    return sum;
}

double histo1D::area() const
{
    const double w = bin_width();
    double sum = 0;
    for (const bin& b : bins)
        sum += b.second * w;
    return sum;
}

double histo1D::max_weight() const
{
    if (bins.empty())
        return 0;
    // Starting from the first row instead of 0 lets a histogram of negative weights report its
    // real, negative maximum.
    double m = bins.front().second;
    for (const bin& b : bins)
        if (b.second > m)
            m = b.second;
    return std::isfinite(m) ? m : 0;
}

double histo1D::mean() const
{
    const double total = total_weight();
    if (total == 0)
        return 0;
    double sum = 0;
    for (const bin& b : bins)
        sum += bin_centre(b.first) * (b.second / total);
    return sum;
}

// Each squared distance from the mean counts by its row's share of the total weight: equal weights
// in bins centred on 1 and 3 give mean 2 and variance 1.
double histo1D::variance() const
{
    const double total = total_weight();
    if (total == 0)
        return 0;
    const double m = mean();
    double sum = 0;
    for (const bin& b : bins) {
        const double d = bin_centre(b.first) - m;
        sum += d * d * (b.second / total);
    }
    return sum;
}

double histo1D::std_deviation() const
{
    const double v = variance();
    // Negative weights can push the variance below 0; that case and NaN both give 0 instead of
    // reaching the square root.
    return v > 0 ? std::sqrt(v) : 0;
}

double histo1D::percentile(double p) const
{
    if (!(p > 0))
        return start;
    if (p >= 100)
        return end;
    if (bins.empty())
        return 0;
    // The target is an area, reached by adding up the rows in index order and then interpolating
    // inside the bin that crosses it. With weights 2 and 6 in bins 0 to 1 and 1 to 2, p = 50 makes
    // the target 4; the second bin spans areas 2 to 8, so the result is 1 + 2/6, about 1.33.
    const double target = 0.01 * p * area();
    const double w = bin_width();
    double prev = 0;
    double cum = bins.front().second * w;
    std::int64_t chosen = bins.front().first;
    if (!(cum >= target)) {
        for (std::size_t k = 1; k < bins.size(); ++k) {
            prev = cum;
            cum += bins[k].second * w;
            chosen = bins[k].first;
            // If rounding keeps the sum from passing the target, the loop runs out with the last
            // row chosen.
            if (cum > target)
                break;
        }
    }
    return interpolate_at_x({prev, bin_left(chosen)}, {cum, bin_right(chosen)}, target).y;
}

double histo1D::random_value() const
{
    const double m = max_weight();
    if (!(m > 0))
        return 0;
    // Rejection sampling (a stored row picked uniformly, a value uniform in its bin, kept with
    // the chance weight_at(value) / m) keeps each bin in proportion to its rows times its
    // weight, and only bins that weight_at finds can keep a value. Drawing the bin with those
    // odds at once gives the same values and ends on every record: one whose range runs
    // backwards, or whose weights all lie outside its bins, has no such bin and draws 0.
    const double w = bin_width();
    if (w == 0)
        return weight(0) > 0 ? start : 0;  // every bin is the point start, which bin 0 holds
    if (!(w > 0))
        return 0;
    struct candidate {
        double lo, hi, odds;
    };
    std::vector<candidate> candidates;
    double total = 0;
    // Rows with the same index are neighbours, so each pass takes one whole group. Two rows of
    // weights 2 and 5 with m = 5 give odds of 2 * 0.4 = 0.8.
    for (std::size_t k = 0; k < bins.size();) {
        const std::int64_t i = bins[k].first;
        const double smallest = bins[k].second;  // the weight weight(i) finds
        std::size_t rows = 0;
        for (; k < bins.size() && bins[k].first == i; ++k)
            ++rows;
        const double lo = bin_left(i);
        const double hi = bin_right(i);
        if (i < 0 || i >= num_bins || !(smallest > 0) || !std::isfinite(hi - lo))
            continue;
        const double odds = static_cast<double>(rows) * (smallest / m);
        candidates.push_back({lo, hi, odds});
        total += odds;
    }
    if (candidates.empty())
        return 0;
    return random_source::with_engine([&](random_source::engine_type& engine) {
        double pick = std::uniform_real_distribution<double>(0.0, total)(engine);
        // The last candidate is the fallback should rounding leave pick at or above its odds. With
        // odds 0.8 and 1.0, a pick of 1.1 passes the first, drops to 0.3 and lands in the second.
        const candidate* chosen = &candidates.back();
        for (const candidate& c : candidates) {
            if (pick < c.odds) {
                chosen = &c;
                break;
            }
            pick -= c.odds;
        }
        return std::uniform_real_distribution<double>(chosen->lo, chosen->hi)(engine);
    });
}
