/*
 * Checks histo1D as a sparse histogram: a range cut into num_bins equal bins, of which only those
 * given a weight are stored, as rows of index and weight sorted by index. Values reach a bin
 * through bin_of, and the statistics, percentiles and random draws are then worked out from the
 * stored rows. The text form replaces the whole state and can leave rows that set_weight would
 * refuse, so later tests feed such records to the lookups and draws. Tests that draw reseed the
 * shared random source first where the numbers matter.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "plotting/histo1d.h"
#include "platform/random_numbers.h"

namespace {

using bins_t = std::vector<histo1D::bin>;

// Bins (0, 1) and (2, 3) over [0, 4] in 4 bins: width 1, area 4.
histo1D two_bins()
{
    histo1D h(0, 4, 4);
    h.set_weight(2, 3);
    h.set_weight(0, 1);
    return h;
}

TEST(Histo1D, BinOfTable)
{
    const histo1D h(0, 10, 5);
    // Bins are 2 wide and closed on the left, so 2 opens bin 1. The end value 10 is the exception
    // and falls in the last bin; NaN and values outside give -1.
    const std::pair<double, std::int64_t> rows[] = {
        {0, 0}, {1.99, 0}, {2, 1}, {9.99, 4}, {10, 4}, {-0.01, -1}, {10.01, -1},
        {std::numeric_limits<double>::quiet_NaN(), -1},
    };
    for (const auto& [v, bin] : rows)
        EXPECT_EQ(h.bin_of(v), bin) << "value " << v;
}

TEST(Histo1D, ValueJustBelowTheEndIsInTheLastBin)
{
    // (v - start) / width rounds up to the bin count here.
    const histo1D h(-3.3, -3.3 + 2.9, 6);
    const double v = std::nextafter(h.end, -1e9);
    EXPECT_EQ(h.bin_of(v), 5);
    histo1D counted(6, std::vector<vector2D>{{0, h.start}, {1, v}, {2, h.end}});
    // Had the middle value been given index 6, it would lie outside the six bins and the total
    // would be 2.
    EXPECT_EQ(counted.total_weight(), 3);
}

TEST(Histo1D, EmptyRangeHasOneBinOfNoWidth)
{
    const histo1D h(3, 3, 10);
    // The ten bins asked for become one, and bin_of must answer for a width of 0, which it cannot
    // divide by.
    EXPECT_EQ(h.num_bins, 1);
    EXPECT_EQ(h.bin_width(), 0);
    EXPECT_EQ(h.bin_of(3), 0);
    EXPECT_EQ(h.bin_of(3.5), -1);

    const histo1D defaults;
    EXPECT_EQ(defaults.start, 0);
    EXPECT_EQ(defaults.end, 0);
    EXPECT_EQ(defaults.num_bins, 1);
    EXPECT_TRUE(defaults.bins.empty());
}

TEST(Histo1D, CountsASeries)
{
    // Only the y values are counted. They run from 1 to 3, so the bins are 1 wide: 1 falls in the
    // first, and 2, 2 and 3 in the second.
    const histo1D h(2, std::vector<vector2D>{{0, 1}, {1, 2}, {2, 2}, {3, 3}});
    EXPECT_EQ(h.start, 1);
    EXPECT_EQ(h.end, 3);
    EXPECT_EQ(h.bins, (bins_t{{0, 1}, {1, 3}}));

    const histo1D flat(7, std::vector<vector2D>{{0, 5}, {1, 5}, {2, 5}});
    EXPECT_EQ(flat.num_bins, 1);
    EXPECT_EQ(flat.bins, (bins_t{{0, 3}}));

    const histo1D empty(7, std::vector<vector2D>{});
    EXPECT_EQ(empty.num_bins, 1);
    EXPECT_TRUE(empty.bins.empty());
}

TEST(Histo1D, WeightsStaySortedAndInRange)
{
    histo1D h(0, 10, 10);
    // A weight of 0 is still stored as a row, so first_bin finds it, while the fraction is 0
    // instead of 0 / 0.
    h.set_weight(3, 0);
    EXPECT_EQ(h.first_bin(), 3);
    EXPECT_EQ(h.total_weight(), 0);
    EXPECT_EQ(h.fraction(3), 0);

    h.set_weight(7, 2);
    h.set_weight(1, 4);
    h.increment(7);
    h.increment(5);
    // Indices outside 0..9 are ignored, so these three calls leave no row behind.
    h.set_weight(-1, 9);
    h.set_weight(10, 9);
    h.increment(11);
    EXPECT_EQ(h.bins, (bins_t{{1, 4}, {3, 0}, {5, 1}, {7, 3}}));
    EXPECT_EQ(h.weight(7), 3);
    EXPECT_EQ(h.weight(2), 0);
    EXPECT_EQ(h.weight(-4), 0);
    EXPECT_EQ(h.weight_at(7.5), 3);
    EXPECT_EQ(h.weight_at(42), 0);
    // The weights add up to 4 + 0 + 1 + 3 = 8, of which bin 1 holds 4.
    EXPECT_DOUBLE_EQ(h.fraction(1), 0.5);
    EXPECT_EQ(h.first_bin(), 1);
    EXPECT_EQ(h.last_bin(), 7);
}

TEST(Histo1D, StatisticsAndPercentiles)
{
    const histo1D h = two_bins();
    EXPECT_DOUBLE_EQ(h.area(), 4);
    // Bin centres stand for the values: (0.5 * 1 + 2.5 * 3) / 4 = 2, and the variance is (1 * 2.25
    // + 3 * 0.25) / 4 = 0.75.
    EXPECT_DOUBLE_EQ(h.mean(), 2);
    EXPECT_DOUBLE_EQ(h.variance(), 0.75);
    EXPECT_DOUBLE_EQ(h.std_deviation(), std::sqrt(0.75));
    EXPECT_DOUBLE_EQ(h.weighted_sum(), 8);
    EXPECT_EQ(h.max_weight(), 3);
    EXPECT_EQ(h.occupied_left(), 0);
    EXPECT_EQ(h.occupied_right(), 3);

    // Percentiles walk the total weight of 4 and interpolate inside a bin. At 50 the target is 2:
    // bin 0 gives 1, and the remaining 1 of bin 2's 3 lands at 2 + 1/3. Just under 100 the answer
    // is 3, the right edge of the last occupied bin, but at 100 it jumps to the histogram's end,
    // 4.
    const std::pair<double, double> percentiles[] = {
        {25, 1}, {50, 2 + 1.0 / 3}, {0, 0}, {-5, 0}, {100, 4}, {150, 4}, {12.5, 0.5}, {100 - 1e-9, 3},
    };
    for (const auto& [p, value] : percentiles)
        EXPECT_NEAR(h.percentile(p), value, 1e-7) << "percentile " << p;
}

TEST(Histo1D, SeriesAndFrames)
{
    const histo1D h = two_bins();
    const auto series = h.new_point_series();
    ASSERT_TRUE(series);
    ASSERT_EQ(series->size(), 2u);
    EXPECT_EQ((*series)[0], vector2D(0.5, 1));
    EXPECT_EQ((*series)[1], vector2D(2.5, 3));

    const auto plot = h.new_plot_rectangle();
    EXPECT_EQ(plot->left(), 0);
    EXPECT_EQ(plot->right(), 4);
    EXPECT_EQ(plot->bottom(), 0);
    EXPECT_EQ(plot->top(), 3);
    const auto occupied = h.new_occupied_rectangle();
    EXPECT_EQ(occupied->left(), 0);
    // The occupied frame stops at the right edge of bin 2, whereas the plot frame runs to the end
    // of the range.
    EXPECT_EQ(occupied->right(), 3);
    EXPECT_EQ(occupied->top(), 3);
}

TEST(Histo1D, EmptyHistogram)
{
    const histo1D h(0, 10, 10);
    EXPECT_EQ(h.first_bin(), -1);
    EXPECT_EQ(h.last_bin(), -1);
    EXPECT_EQ(h.first_bin_or_zero(), 0);
    EXPECT_EQ(h.last_bin_or_zero(), 0);
    EXPECT_EQ(h.new_point_series(), nullptr);
    // With no weight to divide by, the statistics are 0, not NaN.
    EXPECT_EQ(h.percentile(50), 0);
    EXPECT_EQ(h.mean(), 0);
    EXPECT_EQ(h.std_deviation(), 0);
    EXPECT_EQ(h.max_weight(), 0);
    EXPECT_EQ(h.occupied_right(), 0);
    EXPECT_EQ(h.random_value(), 0);
}

TEST(Histo1D, RandomValuesFollowTheWeights)
{
    random_source::reseed(20240611);
    const histo1D h = two_bins();
    const int draws = 40000;
    int in_heavy_bin = 0;
    double sum = 0;
    for (int i = 0; i < draws; ++i) {
        const double v = h.random_value();
        ASSERT_TRUE((v >= 0 && v <= 1) || (v >= 2 && v <= 3)) << v;
        in_heavy_bin += v >= 2;
        sum += v;
    }
    // Bin 2 holds 3 of the 4 units of weight. The tolerance is about seven standard deviations for
    // 40000 draws.
    EXPECT_NEAR(static_cast<double>(in_heavy_bin) / draws, 0.75, 0.015);
    EXPECT_NEAR(sum / draws, 2, 0.03);

    // The same seed gives the same draws.
    random_source::reseed(7);
    const double first = h.random_value();
    random_source::reseed(7);
    EXPECT_EQ(h.random_value(), first);
}

TEST(Histo1D, RandomValueEndsOnRecordsThatCannotAccept)
{
    histo1D zero(0, 4, 4);
    zero.set_weight(1, 0);
    EXPECT_EQ(zero.random_value(), 0);

    // The only positive weight sits at an index the histogram does not have.
    histo1D odd;
    odd.read("<start> 0 </start> <end> 4 </end> <num_bins> 4 </num_bins>\n"
             "<data_>\n 1 -2\n 9 5\n </data_>");
    // The maximum is taken over all stored rows, even one whose index no value can reach, so a
    // positive maximum does not mean that a draw can succeed.
    EXPECT_EQ(odd.max_weight(), 5);
    EXPECT_EQ(odd.random_value(), 0);

    // A damaged record whose start lies after its end: no value of the range falls in a bin,
    // so nothing can be drawn, and the draw must say so at once rather than try for ever.
    histo1D backwards;
    backwards.read("<start> 1 </start> <end> 0 </end> <num_bins> 1 </num_bins>\n"
                   "<data_>\n 0 1\n </data_>");
    const auto begun = std::chrono::steady_clock::now();
    // The 0 returned here is not the start, which is 1 in this record.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(backwards.random_value(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(10));

    // Start equal to end: every value is start, which the first bin holds.
    histo1D point(3, 3, 10);
    point.set_weight(0, 2);
    EXPECT_EQ(point.random_value(), 3);
}

TEST(Histo1D, RandomValuesCountRepeatedRowsAsTheirSmallerWeight)
{
    // Each stored row is a chance for its bin, at the weight the bin is found with.
    random_source::reseed(99);
    histo1D h;
    h.read("<start>0</start><end>2</end><num_bins>2</num_bins><data_>\n0 2\n1 1\n1 5\n</data_>");
    int in_second = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i)
        in_second += h.random_value() >= 1;
    // Bin 1 has two rows, and both count at the smaller weight, 1. That makes 1 + 1 against 2 for
    // bin 0, hence a half; adding up the stored weights would give 6 / 8.
    EXPECT_NEAR(static_cast<double>(in_second) / draws, 0.5, 0.02);
}

TEST(Histo1D, ReadsItsTextForm)
{
    histo1D h(1, 2, 3);
    h.set_weight(1, 8);
    // Rows without exactly two numbers are dropped, here those for 1 and 2, and the bin count 10.9
    // is cut to 10. The earlier weight of bin 1 does not survive the read.
    h.read("<histo1D>\n <start> -2.5 </start>\n <end> 7.5 </end>\n <num_bins> 10.9 </num_bins>\n"
           " <data_>\n0 5\n1\n2 1.5 7\n3 2.5\n </data_>\n</histo1D>\n");
    EXPECT_EQ(h.start, -2.5);
    EXPECT_EQ(h.end, 7.5);
    EXPECT_EQ(h.num_bins, 10);
    EXPECT_EQ(h.bins, (bins_t{{0, 5}, {3, 2.5}}));
    // Bins are 1 wide from -2.5, so the value 1 lies 3.5 widths in, which is bin 3.
    EXPECT_EQ(h.weight_at(1), 2.5);

    // Rows out of order are sorted; a repeated index finds its smaller weight.
    h.read("<start>0</start><end>4</end><num_bins>4</num_bins><data_>\n2 9\n0 1\n2 4\n</data_>");
    EXPECT_EQ(h.bins, (bins_t{{0, 1}, {2, 4}, {2, 9}}));
    EXPECT_EQ(h.weight(2), 4);
}

TEST(Histo1D, MissingFieldsOfTheTextForm)
{
    histo1D h(0, 4, 4);
    h.set_weight(1, 1);
    h.read("<data_> 1 2 </data_>");
    // A field missing from the text becomes -1; the values held before the read are not kept.
    EXPECT_EQ(h.start, -1);
    EXPECT_EQ(h.end, -1);
    EXPECT_EQ(h.num_bins, -1);
    // Reading does not check rows against the bin count, so this one stays although num_bins is
    // -1.
    EXPECT_EQ(h.bins, (bins_t{{1, 2}}));
    h.set_weight(0, 5);  // -1 bins: nothing can be stored
    EXPECT_EQ(h.bins.size(), 1u);
    EXPECT_EQ(h.bin_of(-1), 0);
    EXPECT_EQ(h.bin_of(0), -1);

    h.read("<start> 0 </start><end> 1 </end><num_bins> 0 </num_bins>");
    // Text without a data section empties the rows.
    EXPECT_TRUE(h.bins.empty());
    EXPECT_EQ(h.bin_width(), 0);
    EXPECT_EQ(h.bin_of(0.5), -1);
    // The start value gets bin 0 even when there are no bins, so an index from bin_of is not proof
    // that the bin exists.
    EXPECT_EQ(h.bin_of(0), 0);
}

} // namespace
