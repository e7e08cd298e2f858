// The Trade Creator's numbers and charts. The profit probability of a call spread over a
// prediction slice of 10,000 bins (the profit curve, its join with the price distribution,
// the merge of equal profits and the sums), beside a hand loop that sums the same bins'
// weights by the sign of the profit at each bin centre: the ratio is what the curve and the
// join cost over the plain sums, printed beside both, with a check that the two agree. Then
// the three payoff charts painted at the Payoff box's size, beside filling the same picture
// three times.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <malloc.h>

#include <algorithm>
#include <ctime>
#include <cmath>
#include <memory>
#include <string>

#include "bench_clock.h"
#include "analysis/analyzer.h"
#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_creator.h"
#include "portfolio/trade_creator_charts.h"
#include "portfolio/trade_creator_payoff.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"

namespace {

constexpr int bins = 10000;
constexpr int slices = 20;
constexpr int box_width = 261;   // the Payoff box of the form
constexpr int box_height = 202;

// Prices 50..150 in 10,000 bins, every slice a bell about 100.
std::unique_ptr<histo2D> wide_fan()
{
    auto fan = std::make_unique<histo2D>(rectangle(150, 50, 45355.5, 45360.5), slices, bins);
    for (int s = 0; s < slices; ++s)
        for (int b = 0; b < bins; ++b) {
            const double z = (b - bins / 2.0) / (bins / 8.0);
            fan->set_weight(s, b, std::exp(-0.5 * z * z) * 1000 + 1);
        }
    return fan;
}

std::unique_ptr<option_trade> call(const char* action, double strike, double premium)
{
    auto leg = std::make_unique<option_trade>();
    leg->set_u_symbol("XYZ");
    leg->set_u_market("NYS");
    leg->set_type(option_type::call);
    leg->set_action(recorded_action::from_text(action));
    leg->set_strike(strike);
    leg->set_bid_price(premium);
    leg->set_offer_price(premium);
    leg->set_num_contracts(1);
    leg->set_shares_per_contract(100);
    leg->set_transaction_cost(10, 0.1);
    return leg;
}

const composite_trade& spread()
{
    static const composite_trade c = [] {
        composite_trade made;
        made.add_leg(call("BUY", 100, 4));
        made.add_leg(call("SELL", 110, 1.5));
        return made;
    }();
    return c;
}

const histo1D& slice()
{
    static const std::unique_ptr<histo2D> fan = wide_fan();
    return *fan->slice(0);
}

// The reference: the same bins, the profit at each centre, weights summed by its sign; the
// probability of a profit.
double hand_loop_probability(const histo1D& s)
{
    double profit = 0, loss = 0, weighted = 0;
    for (const auto& [index, weight] : s.bins) {
        const double p = spread().get_profit_at_price(s.bin_centre(index), 0);
        (p > 0 ? profit : loss) += weight;
        weighted += p * weight;
    }
    benchmark::DoNotOptimize(weighted);
    return profit / (profit + loss);
}

using clock_type = thread_cpu_clock;

// Beside the path, the hand loop measured in the same run (best of twenty), and the ratio of
// the path's best run to it; the probability must be the hand loop's.
void BM_ProfitProbability(benchmark::State& state)
{
    const histo1D& s = slice();
    double reference = 1e9;
    double expected = 0;
    for (int i = 0; i < 20; ++i) {
        const auto start = clock_type::now();
        expected = hand_loop_probability(s);
        reference = std::min(reference, seconds_since<clock_type>(start));
    }
    double best = 1e9;
    for (auto _ : state) {
        const auto start = clock_type::now();
        const profit_probability_result r = compute_profit_probability(spread(), &s);
        best = std::min(best, seconds_since<clock_type>(start));
        benchmark::DoNotOptimize(r.prob_profit);
    }
    // The curve's prices step from the first bin centre by the bin width, so they meet the
    // centres up to rounding: the two agree to a millionth.
    const profit_probability_result check = compute_profit_probability(spread(), &s);
    if (!(std::fabs(check.prob_profit - expected) < 1e-6))
        state.SkipWithError("the profit probability is not the hand loop's");
    state.counters["probability"] = check.prob_profit;
    state.counters["hand_loop_probability"] = expected;
    state.SetItemsProcessed(state.iterations() * bins);
    state.counters["path_us"] = best * 1e6;
    state.counters["reference_us"] = reference * 1e6;
    state.counters["ratio"] = best / reference;
}
BENCHMARK(BM_ProfitProbability)->Unit(benchmark::kMicrosecond);

void BM_HandLoopOverTheSameBins(benchmark::State& state)
{
    const histo1D& s = slice();
    for (auto _ : state)
        benchmark::DoNotOptimize(hand_loop_probability(s));
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_HandLoopOverTheSameBins)->Unit(benchmark::kMicrosecond);

// A finished analyser whose result is the wide fan.
class wide_fan_analyzer final : public analyzer {
public:
    platform::TColor get_colour() const override { return 0; }
    void lock() override {}
    void unlock() override {}
    void start(job_owner&, const std::string&) override {}
    std::string get_unique_id() const override { return "ST45355.5"; }
    std::string get_type_name() const override { return "STOCHASTIC"; }
    std::string get_owner_name() const override { return "bench"; }
    double get_creation_time() const override { return 45355.5; }
    std::string get_target() const override { return "XYZ.NYS"; }
    std::string get_state() const override { return "DONE_OK"; }
    bool is_finished() const override { return true; }
    double get_percent_complete() const override { return 100; }
    double get_estimated_finish_time() const override { return 0; }
    void resume() override {}
    void pause() override {}
    void kill() override {}
    void release_worker() override {}
    void write_tagged_text(std::ostream&) const override {}
    const histo2D* get_output() const override { return fan_.get(); }
    std::string get_target_key() const override { return get_target(); }
    void draw_market_time_bands(platform::canvas&, const rectangle&, const rectangle&, int,
                                platform::TColor) const override {}
    void draw_calendar_time_bands(platform::canvas&, const rectangle&, const rectangle&,
                                  platform::TColor) const override {}
    void draw_density(platform::canvas&, const rectangle&, const rectangle&,
                      colour_map&) const override {}
    std::unique_ptr<platform::bitmap> new_density_bitmap(colour_map&) const override
    {
        return nullptr;
    }
    void draw_market_time_bands_with_median(platform::canvas&, const rectangle&,
                                            const rectangle&, platform::TColor) const override {}
    void draw_market_time_density(platform::canvas&, const rectangle&, const rectangle&,
                                  colour_map&) const override {}
    void draw_nothing() const override {}

private:
    std::unique_ptr<histo2D> fan_ = wide_fan();
};

// A creator with the wide fan loaded as its prediction and the spread's legs added.
struct loaded_creator {
    loaded_creator()
    {
        std::unique_ptr<analyzer> item = std::make_unique<wide_fan_analyzer>();
        book.add_analyzer(item);
        creator = std::make_unique<trade_creator>(&book, "/nonexistent");
        creator->load("XYZ", "NYS");
        creator->select(0, 0.5);
        creator->add_leg(call("BUY", 100, 4));
        creator->add_leg(call("SELL", 110, 1.5));
    }
    portfolio book{portfolio_context{"/nonexistent", {}}};
    std::unique_ptr<trade_creator> creator;
};

void BM_PaintThePayoffCharts(benchmark::State& state)
{
    loaded_creator loaded;
    if (!loaded.creator->prediction() || !loaded.creator->profit_price().valid) {
        state.SkipWithError("no prediction loaded");
        return;
    }
    platform::bitmap box(box_width, box_height);
    for (auto _ : state) {
        for (const auto kind : {trade_creator_chart::price_probability, trade_creator_chart::profit_price,
                                trade_creator_chart::profit_probability}) {
            loaded.creator->set_chart(kind);
            platform::canvas canvas(box);
            benchmark::DoNotOptimize(
                paint_trade_creator_payoff(canvas, *loaded.creator, box_width, box_height));
        }
    }
}
BENCHMARK(BM_PaintThePayoffCharts)->Unit(benchmark::kMicrosecond);

// The reference: the same picture filled three times.
void BM_FillTheSamePicture(benchmark::State& state)
{
    platform::bitmap box(box_width, box_height);
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            platform::canvas canvas(box);
            canvas.set_brush_colour(0xFFFFFF);
            canvas.fill_rect(0, 0, box_width, box_height);
        }
        benchmark::DoNotOptimize(box.pixel(1, 1));
    }
}
BENCHMARK(BM_FillTheSamePicture)->Unit(benchmark::kMicrosecond);

} // namespace

// Painting text needs the application's fonts: an offscreen application unless a display is
// chosen.
int main(int argc, char** argv)
{
    // The program's own heap settings (main.cpp): freed memory stays in the process.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
