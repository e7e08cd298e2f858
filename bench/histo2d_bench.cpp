// The probability fan of a Monte-Carlo run: 5,000,000 points of random walks counted into
// 200 x 200 cells, then its percentile curve, its density bitmap and its record written and
// read back. Beside the count, the same points counted into a plain 200 x 200 array: the
// ratio of the two is what the sparse slices cost.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <sstream>
#include <vector>

#include "bench_size.h"
#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"

namespace {

constexpr int slices = 200;
constexpr int bins = 200;
constexpr int walk_steps = 200;
const int walks = bench_size(25000, 2500);  // 5,000,000 points (500,000 in a quick run)
const rectangle area(150, 50, 0, walk_steps);

// Walks from 100 in steps of one day, in time order walk after walk, as the analyser adds them.
const std::vector<vector2D>& walk_points()
{
    static const std::vector<vector2D> points = [] {
        std::mt19937_64 engine(20240312);
        std::normal_distribution<double> move(0.0, 1.5);
        std::vector<vector2D> p;
        p.reserve(static_cast<std::size_t>(walks) * walk_steps);
        for (int w = 0; w < walks; ++w) {
            double price = 100;
            for (int s = 0; s < walk_steps; ++s) {
                price += move(engine);
                p.emplace_back(s + 0.5, price);
            }
        }
        return p;
    }();
    return points;
}

const histo2D& filled_fan()
{
    static const histo2D fan = [] {
        histo2D h(area, slices, bins);
        h.add_points(walk_points());
        return h;
    }();
    return fan;
}

void BM_AddPoints(benchmark::State& state)
{
    const std::vector<vector2D>& points = walk_points();
    for (auto _ : state) {
        histo2D h(area, slices, bins);
        h.add_points(points);
        benchmark::DoNotOptimize(h.slices.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_AddPoints)->Unit(benchmark::kMillisecond);

// The reference: the same cells of a dense array, with the same clamping of values outside.
void BM_PlainArrayReference(benchmark::State& state)
{
    const std::vector<vector2D>& points = walk_points();
    const double slice_width = area.width() / slices;
    const double bin_height = (area.top() - area.bottom()) / bins;
    for (auto _ : state) {
        std::vector<std::array<double, bins>> cells(slices);
        for (const vector2D& p : points) {
            if (p.x < area.left() || p.x > area.right())
                continue;
            int s = static_cast<int>((p.x - area.left()) / slice_width);
            if (s >= slices)
                s = slices - 1;
            int b = p.y < area.bottom() ? 0
                    : p.y > area.top()  ? bins - 1
                                        : static_cast<int>((p.y - area.bottom()) / bin_height);
            if (b >= bins)
                b = bins - 1;
            cells[static_cast<std::size_t>(s)][static_cast<std::size_t>(b)] += 1;
        }
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_PlainArrayReference)->Unit(benchmark::kMillisecond);

void BM_PercentileCurves(benchmark::State& state)
{
    const histo2D& fan = filled_fan();
    for (auto _ : state)
        for (const double p : {2.5, 25.0, 50.0, 75.0, 97.5}) {
            auto curve = fan.new_percentile_curve(p);
            benchmark::DoNotOptimize(curve->points.data());
        }
}
BENCHMARK(BM_PercentileCurves)->Unit(benchmark::kMicrosecond);

void BM_DensityBitmap(benchmark::State& state)
{
    const histo2D& fan = filled_fan();
    colour_map map = histo2D::band_map();
    for (auto _ : state) {
        auto picture = fan.new_density_bitmap(map);
        benchmark::DoNotOptimize(picture->scan_line(0));
    }
}
BENCHMARK(BM_DensityBitmap)->Unit(benchmark::kMillisecond);

void BM_RecordRoundTrip(benchmark::State& state)
{
    const histo2D& fan = filled_fan();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        fan.write(out);
        const std::string record = out.str();
        bytes = record.size();
        histo2D back;
        back.read(record);
        benchmark::DoNotOptimize(back.slices.size());
    }
    state.counters["record_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RecordRoundTrip)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
