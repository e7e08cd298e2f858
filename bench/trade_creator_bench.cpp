// The Trade Creator's numbers and charts. The profit probability of a call spread over a
// prediction slice of 10,000 bins (the profit curve, its join with the price distribution,
// the merge of equal profits and the sums), beside a hand loop that sums the same bins'
// weights by the sign of the profit at each bin centre: the ratio is what the curve and the
// join cost over the plain sums. Then the three payoff charts painted at the Payoff box's
// size, beside filling the same picture three times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <sstream>

#include "analysis/stochastic_analyzer.h"
#include "charts/histo1d.h"
#include "charts/histo2d.h"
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
    leg->set_type("CALL");
    leg->set_action(action);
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

void BM_ProfitProbability(benchmark::State& state)
{
    const histo1D& s = slice();
    for (auto _ : state) {
        const profit_probability_result r = compute_profit_probability(spread(), &s);
        benchmark::DoNotOptimize(r.prob_profit);
    }
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_ProfitProbability)->Unit(benchmark::kMicrosecond);

// The reference: the same bins, the profit at each centre, weights summed by its sign.
void BM_HandLoopOverTheSameBins(benchmark::State& state)
{
    const histo1D& s = slice();
    for (auto _ : state) {
        double profit = 0, loss = 0, weighted = 0;
        for (const auto& [index, weight] : s.bins) {
            const double p = spread().get_profit_at_price(s.bin_centre(index), 0);
            (p > 0 ? profit : loss) += weight;
            weighted += p * weight;
        }
        benchmark::DoNotOptimize(profit / (profit + loss) + weighted);
    }
    state.SetItemsProcessed(state.iterations() * bins);
}
BENCHMARK(BM_HandLoopOverTheSameBins)->Unit(benchmark::kMicrosecond);

// A creator with the wide fan loaded as its prediction and the spread's legs added.
struct loaded_creator {
    loaded_creator()
    {
        auto analyser = std::make_unique<stochastic_analyzer>();
        std::ostringstream record;
        record.precision(12);
        record << "<unique_id> ST45355.5 </unique_id> <owner_name> bench </owner_name>"
               << " <target_index> XYZ.NYS </target_index> <creation_time> 45355.5 </creation_time>"
               << " <start_pt> 45355.5 100 </start_pt> <output_> ";
        wide_fan()->write(record);
        record << " </output_>";
        analyser->read_tagged_text(record.str());
        std::unique_ptr<analyzer> item = std::move(analyser);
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

BENCHMARK_MAIN();
