#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <memory>
#include <memory_resource>
#include <sstream>
#include <string>

#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/datetime.h"

namespace {

using cell = std::pair<std::int64_t, std::int64_t>;

// 10 slices over days 0 .. 10, 20 bins over values 0 .. 100: slice width 1, bin height 5.
histo2D ten_by_twenty() { return histo2D(rectangle(100, 0, 0, 10), 10, 20); }

std::string written(const histo2D& h)
{
    std::ostringstream out;
    h.write(out);
    return out.str();
}

std::vector<std::string> matrix_lines(const std::string& record)
{
    std::vector<std::string> lines;
    const std::size_t from = record.find("<matrix>\n") + 9;
    const std::size_t to = record.find(" </matrix>");
    std::istringstream in(record.substr(from, to - from));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(Histo2D, DefaultHistogram)
{
    const histo2D h;
    EXPECT_EQ(h.slice_width(), 0);
    EXPECT_EQ(h.bin_height(), 0);
    ASSERT_EQ(h.slices.size(), 1u);
    EXPECT_NE(h.slice(0), nullptr);
    EXPECT_EQ(written(h), "<histo2D>\n"
                          " <left> 0 </left>\n"
                          " <right> 0 </right>\n"
                          " <num_slices> 1 </num_slices>\n"
                          " <top> 0 </top>\n"
                          " <bottom> 0 </bottom>\n"
                          " <num_y_bins> 1 </num_y_bins>\n"
                          " <matrix>\n"
                          "0 0 0 1\n"
                          " </matrix>\n"
                          "</histo2D>\n");
}

TEST(Histo2D, ConstructionAndSettersKeepSlicesInStep)
{
    histo2D h = ten_by_twenty();
    EXPECT_DOUBLE_EQ(h.slice_width(), 1);
    EXPECT_DOUBLE_EQ(h.bin_height(), 5);
    ASSERT_EQ(h.slices.size(), 10u);
    for (const auto& [i, s] : h.slices) {
        EXPECT_EQ(s.start, 0);
        EXPECT_EQ(s.end, 100);
        EXPECT_EQ(s.num_bins, 20);
    }
    h.set_weight(3, 7, 2);
    h.set_bottom(-50);
    h.set_top(150);
    h.set_num_y_bins(40);
    for (const auto& [i, s] : h.slices) {
        EXPECT_EQ(s.start, -50);
        EXPECT_EQ(s.end, 150);
        EXPECT_EQ(s.num_bins, 40);
    }
    EXPECT_EQ(h.cell_weight(3, 7), 2);  // weights keep their bin indexes

    const histo2D copy = h;
    h.set_weight(3, 7, 9);
    EXPECT_EQ(copy.cell_weight(3, 7), 2);
}

TEST(Histo2D, CellsAtTheEdgesAndPointsOutside)
{
    const histo2D h = ten_by_twenty();
    const std::pair<vector2D, cell> rows[] = {
        {{10, 50}, {9, 10}},    // x = right: last slice
        {{5.5, 100}, {5, 19}},  // y = top: last bin
        {{0, 0}, {0, 0}},       // left, bottom
        {{2.5, 12.5}, {2, 2}},
        {{-0.1, 50}, {-1, -1}},
        {{10.1, 50}, {-1, -1}},
        {{5, -1}, {-1, -1}},
        {{5, 101}, {-1, -1}},
    };
    for (const auto& [p, expected] : rows)
        EXPECT_EQ(h.cell_of(p), expected) << p.x << ", " << p.y;

    histo2D counted = ten_by_twenty();
    counted.add_points({{10, 100}, {0, 0}, {3.5, -40}, {3.5, 400}, {-1, 50}, {11, 50}, {4.2, 33}});
    EXPECT_EQ(counted.cell_weight(9, 19), 1);
    EXPECT_EQ(counted.cell_weight(0, 0), 1);
    EXPECT_EQ(counted.cell_weight(3, 0), 1);   // below bottom: first bin of its slice
    EXPECT_EQ(counted.cell_weight(3, 19), 1);  // above top: last bin
    EXPECT_EQ(counted.cell_weight(4, 6), 1);
    double total = 0;
    for (const auto& [i, s] : counted.slices)
        total += s.total_weight();
    EXPECT_EQ(total, 5);  // the two points outside the time range count nowhere
    EXPECT_DOUBLE_EQ(counted.cell_fraction(3, 0), 0.5);
    EXPECT_EQ(counted.cell_fraction(42, 0), 0);
}

TEST(Histo2D, MissingSlicesBehaveAsEmptyAndAreNeverAdded)
{
    histo2D h = ten_by_twenty();
    h.slices.erase(4);
    EXPECT_EQ(h.cell_weight(4, 1), 0);
    EXPECT_EQ(h.cell_fraction(4, 1), 0);
    h.set_weight(4, 1, 3);
    h.add_points({{4.5, 50}});
    EXPECT_EQ(h.slice_at(4.5), nullptr);
    EXPECT_EQ(h.slices.count(4), 0u);
    EXPECT_EQ(h.new_percentile_curve(50), nullptr);
    EXPECT_EQ(h.slice_at(5.5), h.slice(5));
    EXPECT_EQ(h.slice_at(10.5), nullptr);
}

TEST(Histo2D, OccupiedBinsAndRectangle)
{
    histo2D h = ten_by_twenty();
    EXPECT_EQ(h.lowest_occupied_bin(), 0);  // an empty slice counts as bin 0
    for (std::int64_t s = 0; s < 10; ++s)
        h.set_weight(s, 3 + s % 3, 1);
    h.set_weight(6, 12, 1);
    EXPECT_EQ(h.lowest_occupied_bin(), 3);
    EXPECT_EQ(h.highest_occupied_bin(), 12);
    const auto r = h.new_occupied_rectangle();
    EXPECT_DOUBLE_EQ(r->bottom(), 15);
    EXPECT_DOUBLE_EQ(r->top(), 65);
    EXPECT_EQ(r->left(), 0);
    EXPECT_EQ(r->right(), 10);

    // Bins stored beyond the range (a damaged record) are held to it.
    h.slices[2].bins.emplace_back(30, 1);
    EXPECT_EQ(h.highest_occupied_bin(), 19);
    EXPECT_DOUBLE_EQ(h.new_occupied_rectangle()->top(), 100);
}

TEST(Histo2D, PercentileCurveStandsAtSliceCentres)
{
    histo2D h = ten_by_twenty();
    for (std::int64_t s = 0; s < 10; ++s) {
        h.set_weight(s, 4, 1);  // 20 .. 25
        h.set_weight(s, 5, 1);  // 25 .. 30
    }
    for (const double p : {50.0, 25.0, 75.0}) {
        const auto curve = h.new_percentile_curve(p);
        ASSERT_NE(curve, nullptr);
        ASSERT_EQ(curve->points.size(), 10u);
        for (std::size_t s = 0; s < 10; ++s) {
            EXPECT_DOUBLE_EQ(curve->points[s].x, s + 0.5);
            EXPECT_NEAR(curve->points[s].y, 20 + 10 * p / 100, 1e-9) << p;
        }
    }
    // Outside 0 .. 100 the percentage is held to the range.
    EXPECT_DOUBLE_EQ(h.new_percentile_curve(-5)->points[0].y, 0);
    EXPECT_DOUBLE_EQ(h.new_percentile_curve(250)->points[0].y, 100);
}

TEST(Histo2D, SliceTimesCountOpenMarketTime)
{
    // Tuesday 12 March 2024, 17:30: half a slice on is 18:00, after the UK close.
    const double tuesday = platform::EncodeDate(2024, 3, 12);
    const double hour = 1.0 / 24;
    histo2D h(rectangle(100, 0, tuesday + 17.5 * hour, tuesday + 17.5 * hour + 20 * hour), 20,
              10);
    EXPECT_NEAR(h.slice_time(0), tuesday + 1 + 8 * hour, 1e-9);
    EXPECT_NEAR(h.slice_time(1), tuesday + 1 + 9 * hour, 1e-9);
    EXPECT_NEAR(h.slice_time(10), tuesday + 2 + 9 * hour, 1e-9);  // 9 hours a day
    EXPECT_NEAR(h.slice_time(-3), tuesday + 1 + 8 * hour, 1e-9);
    // 18:00 lies inside the US hours (13:00 to 22:00).
    EXPECT_NEAR(h.market_slice_time(0, market_region::us), tuesday + 18 * hour, 1e-9);
    EXPECT_NEAR(h.market_slice_time(5, market_region::us), tuesday + 1 + 14 * hour, 1e-9);
    EXPECT_NEAR(h.market_slice_time(1, parse_market_region("XX")), h.slice_time(1), 1e-12);
}

TEST(Histo2D, RecordRoundTripWithItsMatrixLines)
{
    const double start = platform::EncodeDate(2024, 3, 12) + 10.25 / 24;
    histo2D h(rectangle(250, 0, start, start + 5), 5, 35);
    h.set_weight(4, 3, 12);
    h.set_weight(4, 4, 210);
    h.set_weight(4, 5, 31);
    h.set_weight(1, 0, 0.5);
    const std::string record = written(h);
    const std::vector<std::string> lines = matrix_lines(record);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "0 0 250 35");
    EXPECT_EQ(lines[1], "1 0 250 35 0 0.5");
    EXPECT_EQ(lines[4], "4 0 250 35 3 12 4 210 5 31");
    EXPECT_LT(record.find("<top>"), record.find("<bottom>"));

    histo2D back;
    back.read(record);
    EXPECT_NEAR(back.left, start, 1e-6);  // well inside a second: 12 digits
    EXPECT_NEAR(back.right, start + 5, 1e-6);
    EXPECT_EQ(back.num_slices, 5);
    EXPECT_EQ(back.top, 250);
    EXPECT_EQ(back.bottom, 0);
    EXPECT_EQ(back.num_y_bins, 35);
    // Slices without weights are written as four numbers and read back as empty slices, so
    // that the fan keeps every slice (its percentile bands need them all).
    EXPECT_EQ(back.slices.size(), 5u);
    ASSERT_NE(back.slice(0), nullptr);
    EXPECT_TRUE(back.slice(0)->bins.empty());
    EXPECT_EQ(back.slice(0)->num_bins, 35);
    EXPECT_EQ(back.slice(3)->end, 250);
    EXPECT_EQ(back.cell_weight(0, 3), 0);
    EXPECT_EQ(back.cell_weight(4, 4), 210);
    EXPECT_EQ(back.cell_weight(1, 0), 0.5);
    EXPECT_EQ(written(back), record);
}

TEST(Histo2D, WriteKeepsTwelveDigitsAndGivesTheStreamBack)
{
    histo2D h;
    h.left = 45363.7291666667;  // a date-time at 17:30
    std::ostringstream out;      // the stream's default of 6 digits
    h.write(out);
    EXPECT_NE(out.str().find(" <left> 45363.7291667 </left>"), std::string::npos) << out.str();
    EXPECT_EQ(out.precision(), 6);
    out.str("");
    out.precision(15);
    h.write(out);
    EXPECT_NE(out.str().find(" <left> 45363.7291666667 </left>"), std::string::npos);
    EXPECT_EQ(out.precision(), 15);
}

// The matrix lines hold the same text the stream's own formatting gives at its precision.
TEST(Histo2D, MatrixNumbersAsTheStreamWritesThem)
{
    const double weights[] = {0.1,     1.0 / 3,  -2.5,     1e-7,          123456789.123456,
                              1e20,    5e-320,   0.0,      2.0 / 3 * 1e5, 45363.7291666667};
    for (const std::streamsize precision : {std::streamsize(12), std::streamsize(15)}) {
        histo2D h(rectangle(1.0 / 7, -3.25, 45363.7291666667, 45364.5), 3, 11);
        std::int64_t bin = 0;
        for (const double w : weights)
            h.set_weight(1, bin++, w);
        std::ostringstream out;
        out.precision(precision);
        h.write(out);
        const histo1D* slice = h.slice(1);
        ASSERT_NE(slice, nullptr);
        std::ostringstream expected;
        expected.imbue(std::locale::classic());
        expected.precision(precision);
        expected << 1 << ' ' << slice->start << ' ' << slice->end << ' ' << 11;
        for (const histo1D::bin& b : slice->bins)
            expected << ' ' << b.first << ' ' << b.second;
        const std::vector<std::string> lines = matrix_lines(out.str());
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected.str()), lines.end())
            << "precision " << precision << ": " << out.str();
    }
}

TEST(Histo2D, ReadsTheMatrixLineByLine)
{
    histo2D h;
    h.read("<histo2D> <left> 1 </left> <right> 3 </right> <num_slices> 2 </num_slices>"
           " <top> 10 </top> <bottom> 0 </bottom> <num_y_bins> 99 </num_y_bins>\n"
           " <matrix>\n"
           "0 0 10 5 1 2 3\n"           // seven numbers: one pair, the seventh ignored
           "1 0 10 5 2 4 x 3 9\r\n"     // a word ends the line
           "2 0 10 5\n"                 // no weights: an empty slice
           "3 0 10\n"                   // too short: no slice
           "0 0 10 8 4 4\n"             // an index already read is not replaced
           "5 0 10 7 1 1 2 2\n"
           " </matrix>\n</histo2D>\n");
    EXPECT_EQ(h.left, 1);
    EXPECT_EQ(h.right, 3);
    EXPECT_EQ(h.num_slices, 2);
    ASSERT_EQ(h.slices.size(), 4u);
    EXPECT_EQ(h.slice(0)->bins, (std::vector<histo1D::bin>{{1, 2}}));
    EXPECT_EQ(h.slice(1)->bins, (std::vector<histo1D::bin>{{2, 4}}));
    ASSERT_NE(h.slice(2), nullptr);
    EXPECT_TRUE(h.slice(2)->bins.empty());
    EXPECT_EQ(h.slice(3), nullptr);
    EXPECT_EQ(h.num_y_bins, 7);  // the highest-indexed slice's bin count, for every slice
    EXPECT_EQ(h.slice(0)->num_bins, 7);
}

// Every form of number in a matrix line reads as std::from_chars reads it, whole numbers of
// many digits and signed zeros included.
TEST(Histo2D, MatrixWordsReadAsFromCharsReadsThem)
{
    const char* const words[] = {"0",   "007", "42",    "123456789012345",  "999999999999999",
                                 "1234567890123456",  "9007199254740993", "18446744073709551617",
                                 "-0",  "-12", "2.5",   "1e3",              "0x10", "00000000000000000003"};
    for (const char* word : words) {
        SCOPED_TRACE(word);
        const std::string text = word;
        double expected = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool whole = parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
        histo2D h;
        h.read("<num_y_bins> 4 </num_y_bins> <matrix>\n0 " + text + " 9 4 1 " + text +
               "\n</matrix>");
        if (!whole) {
            EXPECT_EQ(h.slice(0), nullptr);  // the word ends the line after one number
            continue;
        }
        ASSERT_NE(h.slice(0), nullptr);
        EXPECT_EQ(std::signbit(h.slice(0)->start), std::signbit(expected));
        EXPECT_EQ(h.slice(0)->start, expected);
        EXPECT_EQ(h.slice(0)->bins, (std::vector<histo1D::bin>{{1, expected}}));
    }
}

TEST(Histo2D, ReadsTheOlderSliceForm)
{
    const std::string text =
        "<histo2D>\n <left> 40000.5 </left>\n <right> 40002.5 </right>\n"
        " <num_slices> 2 </num_slices>\n <top> 20 </top>\n <bottom> 10 </bottom>\n"
        " <num_y_bins> 4 </num_y_bins>\n"
        " <slice>\n"
        "  <index> 0 </index> <value> <start> 10 </start> <end> 20 </end>"
        " <num_bins> 4 </num_bins> <data_>\n1 3\n2 5\n</data_> </value>\n"
        "  <index> 1 </index> <value> <start> 10 </start> <end> 20 </end>"
        " <num_bins> 5 </num_bins> <data_>\n0 1\n</data_> </value>\n"
        " </slice>\n"
        " <matrix>\n7 0 1 1 0 1\n </matrix>\n"
        "</histo2D>\n";
    histo2D h = ten_by_twenty();
    h.read(text);
    EXPECT_EQ(h.left, 40000.5);
    EXPECT_EQ(h.bottom, 10);
    ASSERT_EQ(h.slices.size(), 2u);  // the matrix is ignored
    EXPECT_EQ(h.cell_weight(0, 1), 3);
    EXPECT_EQ(h.cell_weight(0, 2), 5);
    EXPECT_EQ(h.cell_weight(1, 0), 1);
    EXPECT_EQ(h.num_y_bins, 5);
    EXPECT_DOUBLE_EQ(h.cell_fraction(0, 2), 5.0 / 8);
}

TEST(Histo2D, ReadWithoutSlicesChangesOnlyTheScalars)
{
    histo2D h = ten_by_twenty();
    h.set_weight(2, 2, 4);
    h.read("<left> 5 </left> <top> abc </top> <num_y_bins> 3.5 </num_y_bins>");
    EXPECT_EQ(h.left, 5);
    EXPECT_EQ(h.right, -1);   // missing
    EXPECT_EQ(h.top, -1);     // bad
    EXPECT_EQ(h.num_slices, 0);
    EXPECT_EQ(h.num_y_bins, 0);
    EXPECT_EQ(h.slices.size(), 10u);
    EXPECT_EQ(h.cell_weight(2, 2), 4);
}

TEST(Histo2D, ReadSurvivesHostileText)
{
    const std::string long_line(120000, '1');
    const char* texts[] = {
        "",
        "<matrix>",
        "<slice><index> 1 </index></slice>",
        ("<slice><index>0</index><value><start>0</start><end>1</end><num_bins>-4</num_bins>"
         "<data_>9 9</data_></value></slice>"),
        "<matrix>\n1e300 nan inf 1e30 -1e300 2\n-0 0 0 0 0 0 0\n</matrix>",
    };
    for (const char* t : texts) {
        histo2D h;
        h.read(t);
        h.add_points({{0, 0}});
        (void)written(h);
    }
    histo2D h;
    h.read("<matrix>\n0 0 1 2 1 1\n" + long_line + "\n1 0 1 2 1 1\n</matrix>");
    EXPECT_EQ(h.slices.size(), 1u);  // a line too long ends the reading
}

// What a record holds is what it gives back: reading, writing and reading again changes
// nothing, whatever state a saved (or damaged) record was in.
TEST(Histo2D, WhatIsWrittenReadsBackTheSame)
{
    const std::string head = "<histo2D> <left> 10 </left> <right> 13 </right>"
                             " <num_slices> 3 </num_slices> <top> 9 </top> <bottom> 1 </bottom>"
                             " <num_y_bins> 4 </num_y_bins>\n <matrix>\n";
    const std::string tail = " </matrix>\n</histo2D>\n";
    const char* const matrices[] = {
        "0 1 9 4 1 2\n1 1 9 4\n2 1 9 4 3 1\n",        // an empty slice between two
        "0 1 9 4\n1 1 9 4\n2 1 9 4\n",                // no weights at all
        "0 1 9 6 5 1\n2 1 9 4 3 1\n",                 // bin counts that differ by slice
        "0 1 9 4 0 5e-320 1 nan 2 inf 3 -0\n",        // weights of every kind
        "0 1 9 4 1 2 2\n1 1 9 4 2 1.000000000000001\n",  // a lone number, too many digits
        "0 1 9 4 3 1 1 2\n0 1 9 4 2 2\n",             // bins out of order, a repeated slice
    };
    for (const char* matrix : matrices) {
        SCOPED_TRACE(matrix);
        histo2D first;
        first.read(head + matrix + tail);
        const std::string once = written(first);
        histo2D second;
        second.read(once);
        EXPECT_EQ(written(second), once);
        EXPECT_EQ(second.slices.size(), first.slices.size());
        for (const auto& [index, slice] : first.slices)
            EXPECT_EQ(second.slice(index)->bins.size(), slice.bins.size()) << index;
    }
}

// A fan read from its record keeps every slice's bins in one block of its own. Copies, moves
// and slices taken out must never be left using a block that goes with another fan: each is
// checked after the fan it came from has gone.
TEST(Histo2D, AReadFansBinsShareOneBlockThatNoCopyOrMoveOutlives)
{
    const std::string record = "<histo2D> <left> 10 </left> <right> 13 </right>"
                               " <num_slices> 3 </num_slices> <top> 9 </top> <bottom> 1 </bottom>"
                               " <num_y_bins> 4 </num_y_bins>\n <matrix>\n"
                               "0 1 9 4 1 2 3 1\n1 1 9 4 0 5\n2 1 9 4 2 1.5 3 7\n"
                               " </matrix>\n</histo2D>\n";
    const auto read = [&] {
        auto fan = std::make_unique<histo2D>();
        fan->read(record);
        return fan;
    };
    const std::string text = written(*read());
    const auto resources = [](const histo2D& fan) {
        std::vector<std::pmr::memory_resource*> found;
        for (const auto& [index, slice] : fan.slices)
            found.push_back(slice.bins.get_allocator().resource());
        return found;
    };
    std::pmr::memory_resource* const heap = std::pmr::get_default_resource();

    auto fan = read();
    const auto block = resources(*fan);
    ASSERT_EQ(block.size(), 3u);
    EXPECT_NE(block[0], heap);
    EXPECT_EQ(std::count(block.begin(), block.end(), block[0]), 3);

    histo2D copied(*fan);
    histo2D copy_assigned = ten_by_twenty();
    copy_assigned = *fan;
    histo2D copy_over_read;
    copy_over_read.read(record);
    copy_over_read = *fan;
    histo1D slice_out = std::move(fan->slices.at(2));
    fan->slices.at(2) = slice_out;
    histo2D moved(std::move(*read()));
    histo2D move_assigned;
    move_assigned.read(record);
    move_assigned = *read();
    fan.reset();

    for (const histo2D* h : {&copied, &copy_assigned, &copy_over_read, &moved, &move_assigned})
        EXPECT_EQ(written(*h), text);
    EXPECT_EQ(resources(copied), std::vector<std::pmr::memory_resource*>(3, heap));
    EXPECT_EQ(slice_out.bins.get_allocator().resource(), heap);
    EXPECT_EQ(slice_out.bins, (std::vector<histo1D::bin>{{2, 1.5}, {3, 7}}));

    // Bins added to a read fan beyond its block come from the heap and are written as well.
    moved.set_weight(1, 3, 4);
    moved.set_weight(0, 0, 6);
    EXPECT_EQ(moved.slice(1)->bins, (std::vector<histo1D::bin>{{0, 5}, {3, 4}}));
    EXPECT_EQ(moved.slice(0)->bins, (std::vector<histo1D::bin>{{0, 6}, {1, 2}, {3, 1}}));
    histo2D again;
    again.read(written(moved));
    EXPECT_EQ(written(again), written(moved));
}

// A damaged record's bin indexes outside the grid are left out and counted: the painters walk
// a slice from its first bin to its last, and 10^8 bins take seconds a draw.
TEST(Histo2D, BinsOutsideTheGridAreLeftOut)
{
    histo2D h;
    const std::int64_t dropped = h.read(
        "<left> 0 </left> <right> 2 </right> <num_slices> 2 </num_slices> <top> 10 </top>"
        " <bottom> 0 </bottom> <num_y_bins> 5 </num_y_bins>\n <matrix>\n"
        "0 0 10 5 -1 1 0 2 4 3 5 9 100000000 7\n"
        "1 0 10 5 2 1 9100000000000000000 1 9223372036854775807 1\n"
        " </matrix>\n");
    EXPECT_EQ(dropped, 5);
    EXPECT_EQ(h.slice(0)->bins, (std::vector<histo1D::bin>{{0, 2}, {4, 3}}));
    EXPECT_EQ(h.slice(1)->bins, (std::vector<histo1D::bin>{{2, 1}}));
    EXPECT_EQ(h.highest_occupied_bin(), 4);

    // The older form's slices are held to the same grid.
    histo2D older;
    EXPECT_EQ(older.read("<num_slices> 1 </num_slices> <slice> <index> 0 </index> <value>"
                         " <start> 0 </start> <end> 1 </end> <num_bins> 3 </num_bins>"
                         " <data_>\n1 1\n100000000 1\n</data_> </value> </slice>"),
              1);
    EXPECT_EQ(older.slice(0)->bins, (std::vector<histo1D::bin>{{1, 1}}));

    // A record read whole with nothing outside says so.
    histo2D whole;
    EXPECT_EQ(whole.read(written(ten_by_twenty())), 0);
}

TEST(Histo2D, DensityBitmapHasARowForEveryOccupiedBin)
{
    colour_map map;
    map.colours = {{0, 0, 0}, {1, 1, 1}};
    map.min_value = 2;
    map.max_value = 7;
    histo2D h = ten_by_twenty();
    for (std::int64_t s = 0; s < 10; ++s)
        h.set_weight(s, 3 + s % 8, 1);  // bins 3 .. 10
    auto picture = h.new_density_bitmap(map);
    EXPECT_EQ(picture->width(), 10);
    EXPECT_EQ(picture->height(), 8);
    EXPECT_EQ(map.min_value, 2);
    EXPECT_EQ(map.max_value, 7);
    // Row 0 is bin 10 (slice 7), the last row bin 3 (slices 0 and 8).
    EXPECT_EQ(picture->pixel(7, 0), platform::clWhite);
    EXPECT_EQ(picture->pixel(6, 0), platform::clBlack);
    EXPECT_EQ(picture->pixel(0, 7), platform::clWhite);
    EXPECT_EQ(picture->pixel(8, 7), platform::clWhite);
    EXPECT_EQ(picture->pixel(1, 7), platform::clBlack);

    // All points in one bin: one row, not none.
    histo2D one = ten_by_twenty();
    for (std::int64_t s = 0; s < 10; ++s)
        one.set_weight(s, 6, 2);
    picture = one.new_density_bitmap(map);
    EXPECT_EQ(picture->height(), 1);
    EXPECT_EQ(picture->pixel(4, 0), platform::clWhite);
}

// Fans read one after another share large regions of memory: fans of megabytes each, and some
// larger than a region, read and let go in an order that empties some regions while others
// are still in use, and read again into what was let go, each keep their own bins.
TEST(Histo2D, ReadFansKeepTheirBinsWhileOthersComeAndGo)
{
    const auto weight = [](int seed, int s, int b) { return (seed * 7 + s * 3 + b) % 1000; };
    const auto record = [&](int seed, int slices, int bins) {
        const auto number = [](int n) { return std::to_string(n); };
        std::string out = "<histo2D> <left> 0 </left> <right> " + number(slices) +
                          " </right> <num_slices> " + number(slices) +
                          " </num_slices> <top> 10 </top> <bottom> 0 </bottom> <num_y_bins> " +
                          number(bins) + " </num_y_bins>\n <matrix>\n";
        for (int s = 0; s < slices; ++s) {
            out += number(s) + " 0 10 " + number(bins);
            for (int b = 0; b < bins; ++b)
                out += ' ' + number(b) + ' ' + number(weight(seed, s, b));
            out += '\n';
        }
        return out + " </matrix>\n</histo2D>\n";
    };
    struct kept {
        int seed;
        std::unique_ptr<histo2D> fan;
    };
    const auto holds_its_own = [&](const kept& k) {
        for (const auto& [s, slice] : k.fan->slices)
            for (const auto& [b, w] : slice.bins)
                if (w != weight(k.seed, static_cast<int>(s), static_cast<int>(b)))
                    return false;
        return !k.fan->slices.empty();
    };
    std::vector<kept> fans;
    for (int round = 0; round < 14; ++round) {
        // 3.2 MB of bins, every fifth fan 16.8 MB.
        const int slices = round % 5 == 4 ? 1050 : 200;
        fans.push_back({round, std::make_unique<histo2D>()});
        fans.back().fan->read(record(round, slices, 1000));
        // Every other fan of the last few let go.
        if (round % 3 == 2)
            fans[fans.size() - 3].fan.reset();
        if (round % 4 == 3)
            fans[fans.size() - 2].fan.reset();
    }
    for (const kept& k : fans)
        if (k.fan) {
            EXPECT_TRUE(holds_its_own(k)) << "fan " << k.seed;
        }
}


// A read fan's block is asked for by what its text could hold at most and then cut to its
// bins, so that fans read one after another lie side by side: the pages of one fan are not
// left half used, which a start that reads every portfolio's fans pays for in first touches.
// Three fans are read, since the first two may fall either side of the end of a region.
TEST(Histo2D, FansReadOneAfterAnotherLieSideBySide)
{
    std::string record = "<num_y_bins> 100 </num_y_bins> <matrix>\n";
    for (int s = 0; s < 100; ++s) {
        record += std::to_string(s) + " 0 10 100";
        for (int b = 0; b < 80; ++b)
            record += ' ' + std::to_string(b) + ' ' + std::to_string(b % 11);
        record += '\n';
    }
    record += "</matrix>";
    histo2D fans[3];
    for (histo2D& fan : fans)
        fan.read(record);
    const auto follows = [](const histo2D& earlier, const histo2D& later) {
        const histo1D& last = earlier.slices.rbegin()->second;
        return last.bins.data() + last.bins.size() == later.slices.begin()->second.bins.data();
    };
    EXPECT_TRUE(follows(fans[0], fans[1]) || follows(fans[1], fans[2]));
    EXPECT_EQ(fans[2].slices.size(), 100u);
    EXPECT_EQ(fans[2].slice(99)->bins.size(), 80u);
}

} // namespace
