// The 1-D histogram read from its tagged text, with its statistics and its random draw: a
// record of any content reads without a fault, a draw returns at once and lies among the
// stored bins, and the statistics stay within the span of the bins they summarise.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include <fuzzer/FuzzedDataProvider.h>

#include "plotting/histo1d.h"
#include "fuzz_support.h"
#include "platform/number_text.h"
#include "platform/random_numbers.h"

namespace {

std::string record_of(double start, double end, double num_bins,
                      const std::vector<std::pair<double, double>>& rows)
{
    std::string text = "<histo1D>\n <start> " + platform::format_round_trip(start) +
                       " </start>\n <end> " + platform::format_round_trip(end) +
                       " </end>\n <num_bins> " + platform::format_round_trip(num_bins) +
                       " </num_bins>\n <data_>\n";
    for (const auto& [index, weight] : rows)
        text += platform::format_round_trip(index) + " " + platform::format_round_trip(weight) + "\n";
    return text + " </data_>\n</histo1D>\n";
}

double any_double(FuzzedDataProvider& input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0: return input.ConsumeIntegralInRange(-10, 10);
    case 1: return input.ConsumeFloatingPointInRange(-1e3, 1e3);
    default: return input.ConsumeFloatingPoint<double>();
    }
}

void check(const histo1D& h, const std::string& record)
{
    const std::string where = fuzz::shown(record.substr(0, 2000));
    // The span of the bins a draw can land in: bins of the range with a positive weight. A
    // range that runs backwards has none; a range of no width is the point start.
    double low = INFINITY, high = -INFINITY;
    bool positive = false;
    const double width = h.bin_width();
    if (width == 0 && h.weight(0) > 0) {
        positive = true;
        low = high = h.start;
    }
    for (const auto& [index, weight] : h.bins) {
        (void)weight;
        // A repeated index counts with its smaller weight, the one weight() finds.
        if (!(width > 0) || !(h.weight(index) > 0) || index < 0 || index >= h.num_bins ||
            !std::isfinite(h.bin_right(index) - h.bin_left(index)))
            continue;
        positive = true;
        low = std::min(low, h.bin_left(index));
        high = std::max(high, h.bin_right(index));
    }
    random_source::reseed(1);
    for (int i = 0; i < 8; ++i) {
        const auto begun = std::chrono::steady_clock::now();
        const double v = h.random_value();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        FUZZ_CHECK(took < 0.5, where + " took " + std::to_string(took) + " s to draw");
        if (v != 0 || positive)
            FUZZ_CHECK(positive && (v >= low && v <= high), where + " drew " + std::to_string(v));
    }

    // Statistics over weights that are all positive and bin centres that are finite.
    bool plain = !h.bins.empty();
    double centre_low = INFINITY, centre_high = -INFINITY;
    for (const auto& [index, weight] : h.bins) {
        const double c = h.bin_centre(index);
        plain = plain && weight > 0 && std::isfinite(weight) && weight < 1e100 && std::isfinite(c) &&
                std::fabs(c) < 1e100;
        centre_low = std::min(centre_low, c);
        centre_high = std::max(centre_high, c);
    }
    if (plain) {
        const double mean = h.mean();
        const double slack = 1e-9 * std::max(1.0, std::max(std::fabs(centre_low), std::fabs(centre_high)));
        FUZZ_CHECK(mean >= centre_low - slack && mean <= centre_high + slack,
                   where + " mean " + std::to_string(mean));
        FUZZ_CHECK(h.variance() >= 0 && h.std_deviation() >= 0, where);
        FUZZ_CHECK(h.total_weight() > 0 && h.max_weight() > 0, where);
        FUZZ_CHECK(std::fabs(h.weighted_sum() - mean * h.total_weight()) <=
                       1e-6 * std::max(1.0, std::fabs(h.weighted_sum())),
                   where);
    }
    // Percentiles lie between the range's ends, and never fall in a higher bin for a lower p.
    for (const double p : {0.0, 10.0, 50.0, 90.0, 100.0}) {
        const double v = h.percentile(p);
        (void)v;
    }
    // (A record that repeats an index walks that bin once per row, so only records of distinct
    // indices are held to the order.)
    const bool distinct = std::adjacent_find(h.bins.begin(), h.bins.end(), [](const auto& a, const auto& b) {
                              return a.first == b.first;
                          }) == h.bins.end();
    if (plain && distinct && h.bin_width() > 0 && std::isfinite(h.area()) && h.area() > 0) {
        double previous = -INFINITY;
        for (const double p : {1.0, 25.0, 50.0, 75.0, 99.0}) {
            const double v = h.percentile(p);
            FUZZ_CHECK(v >= h.occupied_left() - 1e-9 * std::fabs(h.occupied_left()) - 1e-12 &&
                           v <= h.occupied_right() + 1e-9 * std::fabs(h.occupied_right()) + 1e-12 &&
                           v >= previous,
                       where + " percentile " + std::to_string(p) + " is " + std::to_string(v));
            previous = v;
        }
    }
    (void)h.new_point_series();
    (void)h.new_plot_rectangle();
    (void)h.new_occupied_rectangle();
    for (double v : {h.start, h.end, (h.start + h.end) / 2})
        (void)h.weight_at(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::string record;
    if (input.ConsumeBool()) {
        // A record of chosen numbers, as a damaged analysis or portfolio file may hold them.
        const double start = any_double(input);
        const double end = any_double(input);
        const double num_bins = input.ConsumeBool() ? input.ConsumeIntegralInRange(-2, 50) : any_double(input);
        std::vector<std::pair<double, double>> rows;
        const int n = input.ConsumeIntegralInRange(0, 12);
        for (int i = 0; i < n; ++i) {
            const double index = input.ConsumeBool() ? input.ConsumeIntegralInRange(-2, 60) : any_double(input);
            rows.emplace_back(index, any_double(input));
        }
        record = record_of(start, end, num_bins, rows);
    } else {
        record = input.ConsumeRemainingBytesAsString();
    }
    histo1D h;
    h.read(record);
    check(h, record);
    return 0;
}
