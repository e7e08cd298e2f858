// The Trade Creator without a window: the closing time on a prediction's axis, the payoff
// numbers, the predictor's choice, the legs, the hand-over to the portfolio and the buttons.
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_creator.h"
#include "portfolio/trade_creator_payoff.h"
#include "support/installation_fixture.h"
#include "text/tagged_text.h"
#include "trade_creator_test_support.h"
#include "trades/composite_trade.h"
#include "trades/stock_trade.h"

namespace {

using namespace trade_creator_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Prices 95.5 .. 106.5 in 11 bins: bin i is centred on 96 + i.
constexpr double price_bottom = 95.5;
constexpr double price_top = 106.5;
constexpr int price_bins = 11;
constexpr double fan_left = 45355.5;   // Monday 4 March 2024, noon
constexpr double fan_right = 45357.5;
// The clock of the creators' tests: the morning before the fans' first slice, so that every
// closing time they offer is still to come.
constexpr double before_the_fan = 45355.25;

// The worked slice: 97 (1), 99 (2), 101 (1), 102 (2), 104 (4).
const std::vector<std::pair<int, double>> known_weights{{1, 1}, {3, 2}, {5, 1}, {6, 2}, {8, 4}};

std::unique_ptr<histo2D> price_fan(const std::vector<std::pair<int, double>>& weights,
                                   int slices = 4)
{
    return make_fan(fan_left, fan_right, slices, price_bottom, price_top, price_bins, weights);
}

// Prices that spread slice by slice: slice s holds bins 4 - s to 6 + s, heavier towards the
// top, so that no two slices give one trade the same figures.
std::unique_ptr<histo2D> spreading_fan(int slices)
{
    auto fan = make_fan(fan_left, fan_right, slices, price_bottom, price_top, price_bins, {});
    for (int s = 0; s < slices; ++s)
        for (int bin = 4 - s; bin <= 6 + s; ++bin)
            fan->set_weight(s, bin, 1 + bin);
    return fan;
}

composite_trade composite_of(std::vector<std::unique_ptr<option_trade>> legs)
{
    composite_trade c;
    for (auto& leg : legs)
        c.add_leg(std::move(leg));
    return c;
}

std::vector<std::unique_ptr<option_trade>> legs_of(std::unique_ptr<option_trade> a,
                                                   std::unique_ptr<option_trade> b = nullptr)
{
    std::vector<std::unique_ptr<option_trade>> list;
    list.push_back(std::move(a));
    if (b)
        list.push_back(std::move(b));
    return list;
}

// --- Closing time -----------------------------------------------------------------------------

// The fraction names a slice, and the closing time stands in that slice's middle, where its
// column of the prediction's picture is.
TEST(TradeCreatorPayoff, ClosingTimeFollowsTheFractionAndTheLastSliceOnlyAtTheEnd)
{
    for (const int n : {2, 4, 5, 101}) {
        SCOPED_TRACE(n);
        const auto fan = make_fan(100, 110, n, 0, 1, 2, {});
        struct row {
            double t;
            std::int64_t index;
        };
        for (const row& r : {row{0, 0}, row{0.5, (n - 1) / 2}, row{1, n - 1},
                             row{100.0 / 101.0, n - 2}}) {
            const closing_time_choice c = map_closing_time(*fan, r.t);
            EXPECT_EQ(c.slice_index, r.index) << r.t;
            EXPECT_NEAR(c.closing_time, 100 + (static_cast<double>(r.index) + 0.5) * 10 / n, 1e-9)
                << r.t;
            EXPECT_EQ(fan->slice_at(c.closing_time), fan->slice(r.index)) << r.t;
            EXPECT_DOUBLE_EQ(c.slice_time, fan->slice_time(r.index)) << r.t;
        }
    }
}

// The closing times Select offers lie in the horizon that an inspected trade's expiry is held
// against, and such an expiry leads back to the slice it was offered from: one horizon for
// both. Slices are counted in open-market time, so the later ones fall after the calendar's
// right end: three weeks from Tuesday 1 December 2026 reach into January.
TEST(TradeCreatorPayoff, TheHorizonHoldsEveryClosingTimeOfferedAndLeadsBackToItsSlice)
{
    const double left = platform::EncodeDate(2026, 12, 1) + 0.5;
    const double right = platform::EncodeDate(2026, 12, 22) + 0.5;
    EXPECT_GT(map_closing_time(*make_fan(left, right, 21, 0, 1, 2, {}), 0.5).slice_time, right);
    for (const int n : {1, 2, 3, 21, 101}) {
        SCOPED_TRACE(n);
        const auto fan = make_fan(left, right, n, 0, 1, 2, {});
        const prediction_horizon horizon = horizon_of(*fan);
        EXPECT_DOUBLE_EQ(horizon.start, left);
        for (const double t : {0.0, 0.25, 0.5, 100.0 / 101.0, 1.0}) {
            SCOPED_TRACE(t);
            const closing_time_choice offered = map_closing_time(*fan, t);
            EXPECT_TRUE(horizon.holds(offered.slice_time));
            const std::optional<double> back = closing_fraction_at(*fan, offered.slice_time);
            ASSERT_TRUE(back.has_value());
            const closing_time_choice shown = map_closing_time(*fan, *back);
            EXPECT_EQ(shown.slice_index, offered.slice_index);
            EXPECT_DOUBLE_EQ(shown.slice_time, offered.slice_time);
            EXPECT_DOUBLE_EQ(shown.closing_time, offered.closing_time);
        }
        EXPECT_FALSE(closing_fraction_at(*fan, left - 1).has_value());
        EXPECT_FALSE(closing_fraction_at(*fan, horizon.end + 1).has_value());
    }
}

// --- Profit against price ---------------------------------------------------------------------

TEST(TradeCreatorPayoff, BreakEvensAreWhereTheCurveCrossesOrTouchesZero)
{
    // Every price from 97 to 103 is predicted.
    const auto fan = price_fan({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}});
    struct row {
        const char* what;
        composite_trade composite;
        std::vector<double> expected;
        double max_loss, max_profit;
    };
    std::vector<row> rows;
    rows.push_back({"bought call, 0 reached on a grid price", composite_of(legs_of(make_option("CALL", "BUY", 100, 2))),
                    {102}, -200, 100});
    rows.push_back({"free straddle touches 0 once", composite_of(legs_of(make_option("CALL", "BUY", 100, 0), make_option("PUT", "BUY", 100, 0))),
                    {100}, 0, 300});
    rows.push_back({"straddle with premiums crosses twice", composite_of(legs_of(make_option("CALL", "BUY", 100, 1), make_option("PUT", "BUY", 100, 1))),
                    {98, 102}, -200, 100});
    rows.push_back({"bought put crosses between grid prices", composite_of(legs_of(make_option("PUT", "BUY", 100, 0.5))),
                    {99.5}, -50, 250});
    // The premium kept at every price: no loss, not a loss of that premium.
    rows.push_back({"sold put below every price gains everywhere", composite_of(legs_of(make_option("PUT", "SELL", 90, 1))),
                    {}, 0, 100});
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const profit_price_result p = compute_profit_price(r.composite, fan->slice(0));
        ASSERT_TRUE(p.valid);
        EXPECT_DOUBLE_EQ(p.lo, 97);
        EXPECT_DOUBLE_EQ(p.hi, 103);
        EXPECT_EQ(p.curve.size(), 7u);
        ASSERT_EQ(p.break_even_prices.size(), r.expected.size());
        for (std::size_t i = 0; i < r.expected.size(); ++i)
            EXPECT_NEAR(p.break_even_prices[i], r.expected[i], 1e-9);
        EXPECT_DOUBLE_EQ(p.max_loss, r.max_loss);
        EXPECT_DOUBLE_EQ(p.max_profit, r.max_profit);
        EXPECT_DOUBLE_EQ(p.frame.left(), 97);
        EXPECT_DOUBLE_EQ(p.frame.right(), 103);
    }
}

// Prices 210.16 .. 270.05701 in 200 bins of 0.30099: summed one step at a time from the
// bottom, the prices land just under the top one, which then dropped out of the figures.
TEST(TradeCreatorPayoff, TheTopPredictedPriceCounts)
{
    constexpr double width = 0.30099;
    constexpr double lo = 210.16;
    const double bottom = lo - width / 2;
    auto fan = make_fan(fan_left, fan_right, 1, bottom, bottom + 200 * width, 200,
                        {{0, 1}, {120, 2}, {199, 1}});
    // A bought call: the profit grows with the price, the most at the top predicted price.
    const composite_trade c = composite_of(legs_of(make_option("CALL", "BUY", 240, 3)));
    const profit_price_result p = compute_profit_price(c, fan->slice(0));
    ASSERT_TRUE(p.valid);
    ASSERT_EQ(p.curve.size(), 200u);
    EXPECT_NEAR(p.hi, lo + 199 * width, 1e-9);
    EXPECT_DOUBLE_EQ(p.curve.back().x, p.hi);
    EXPECT_DOUBLE_EQ(p.max_profit, c.get_profit_at_price(p.hi, 0));
    EXPECT_GT(p.max_profit, c.get_profit_at_price(p.hi - width, 0));
    EXPECT_DOUBLE_EQ(p.frame.right(), p.hi);
}

TEST(TradeCreatorPayoff, NothingToShowWithoutLegsOrPredictedPrices)
{
    const auto fan = price_fan(known_weights);
    const auto empty = price_fan({});
    const composite_trade none;
    const composite_trade call = composite_of(legs_of(make_option("CALL", "BUY", 100, 2)));
    EXPECT_FALSE(compute_profit_price(none, fan->slice(0)).valid);
    EXPECT_FALSE(compute_profit_price(call, empty->slice(0)).valid);
    EXPECT_FALSE(compute_profit_price(call, nullptr).valid);
    EXPECT_EQ(compute_profit_probability(none, fan->slice(0)).status,
              profit_probability_status::nothing);
    EXPECT_EQ(compute_profit_probability(call, empty->slice(0)).status,
              profit_probability_status::nothing);

    // One predicted price: a one-point curve whose profit is both extremes, and too little
    // to join with the distribution.
    const auto single = price_fan({{6, 3}});
    const profit_price_result p = compute_profit_price(call, single->slice(0));
    ASSERT_TRUE(p.valid);
    EXPECT_DOUBLE_EQ(p.lo, p.hi);
    EXPECT_EQ(p.curve.size(), 1u);
    EXPECT_TRUE(p.break_even_prices.empty());
    EXPECT_DOUBLE_EQ(p.max_loss, 0);
    EXPECT_DOUBLE_EQ(p.max_profit, 0);
    EXPECT_EQ(compute_profit_probability(call, single->slice(0)).status,
              profit_probability_status::splice_failed);
}

// --- Profit probability -----------------------------------------------------------------------

TEST(TradeCreatorPayoff, BoughtCallOnAKnownSlice)
{
    // Strike 100, premium 2, 100 shares: 97..100 lose 200, 101 loses 100, 102 makes 0, 103
    // makes 100, 104 makes 200. Weights between predicted prices are interpolated: 98 and
    // 100 weigh 1.5, 103 weighs 3.
    const auto fan = price_fan(known_weights);
    const composite_trade call = composite_of(legs_of(make_option("CALL", "BUY", 100, 2)));
    const profit_probability_result r = compute_profit_probability(call, fan->slice(0));
    ASSERT_EQ(r.status, profit_probability_status::drawn);
    // The flat loss below the strike is one point carrying the weight of its four prices;
    // the profit of exactly 0 counts as loss.
    EXPECT_THAT(r.joined, ElementsAre(vector2D(-200, 6), vector2D(-100, 1), vector2D(0, 2),
                                      vector2D(100, 3), vector2D(200, 4)));
    EXPECT_DOUBLE_EQ(r.total_weight, 16);
    EXPECT_DOUBLE_EQ(r.prob_profit, 7.0 / 16);
    EXPECT_DOUBLE_EQ(r.prob_loss, 9.0 / 16);
    EXPECT_DOUBLE_EQ(r.avg_profit, -200.0 / 16);
    EXPECT_DOUBLE_EQ(r.trading_costs, 0);
    EXPECT_DOUBLE_EQ(r.frame.left(), -200);
    EXPECT_DOUBLE_EQ(r.frame.right(), 200);
    EXPECT_DOUBLE_EQ(r.frame.top(), 6);
    EXPECT_DOUBLE_EQ(r.frame.bottom(), 1);
}

// A call bought above every predicted price loses its premium at each of them: one profit
// carrying the whole weight, a loss that is certain.
TEST(TradeCreatorPayoff, APayoffTheSameAtEveryPriceIsCertain)
{
    const auto fan = price_fan(known_weights);
    const composite_trade call = composite_of(legs_of(make_option("CALL", "BUY", 110, 1.714)));
    const profit_probability_result r = compute_profit_probability(call, fan->slice(0));
    ASSERT_EQ(r.status, profit_probability_status::drawn);
    ASSERT_EQ(r.joined.size(), 1u);
    EXPECT_NEAR(r.joined[0].x, -171.40, 1e-9);
    EXPECT_TRUE(r.probabilities_known);
    EXPECT_DOUBLE_EQ(r.prob_profit, 0);
    EXPECT_DOUBLE_EQ(r.prob_loss, 1);
    EXPECT_NEAR(r.avg_profit, -171.40, 1e-9);
}

TEST(TradeCreatorPayoff, WeightsSummingToZeroLeaveTheProbabilitiesUnknown)
{
    const auto fan = price_fan({{1, 0}, {4, 0}, {8, 0}});
    const composite_trade call = composite_of(legs_of(make_option("CALL", "BUY", 100, 2)));
    const profit_probability_result r = compute_profit_probability(call, fan->slice(0));
    ASSERT_EQ(r.status, profit_probability_status::drawn);
    EXPECT_FALSE(r.probabilities_known);

    trade_creator_summary unknown;
    unknown.probabilities_known = false;
    unknown.max_profit = 1.005;
    unknown.max_loss = -200;
    EXPECT_EQ(unknown.prob_profit_text(), "n/a");
    EXPECT_EQ(unknown.prob_loss_text(), "n/a");
    EXPECT_EQ(unknown.avg_profit_text(), "n/a");
    EXPECT_EQ(unknown.max_loss_text(), "-200.00");

    trade_creator_summary known;
    known.prob_profit = 0.4375;
    known.prob_loss = 0.5625;
    known.avg_profit = -12.5;
    EXPECT_EQ(known.prob_profit_text(), "43.75%");
    EXPECT_EQ(known.prob_loss_text(), "56.25%");
    EXPECT_EQ(known.avg_profit_text(), "-12.50");
}

// --- The creator over a portfolio --------------------------------------------------------------

class TradeCreator : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        platform::set_clock([] { return before_the_fan; });
        book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        book->set_user_name("alice");
        book->set_unique_id("PFL_1");
    }
    void TearDown() override
    {
        platform::set_clock({});
        installation_fixture::TearDown();
    }

    fan_analyzer* add_analyser(const std::string& id, const std::string& target,
                               std::unique_ptr<histo2D> fan)
    {
        auto made = std::make_unique<fan_analyzer>(id, target, std::move(fan));
        fan_analyzer* view = made.get();
        std::unique_ptr<analyzer> item = std::move(made);
        book->add_analyzer(item);
        return view;
    }

    // A creator with the call bought on a loaded prediction of XYZ.NYS.
    std::unique_ptr<trade_creator> creator_with_call(double premium = 2, const char* action = "BUY")
    {
        add_analyser("ST100", "XYZ.NYS", price_fan(known_weights));
        auto c = std::make_unique<trade_creator>(book.get(), install.install_dir());
        c->load("xyz", "NYS");
        EXPECT_EQ(c->select(0, 0.5), select_outcome::selected);
        c->add_leg(make_option("CALL", action, 100, premium));
        return c;
    }

    std::unique_ptr<portfolio> book;
};

TEST_F(TradeCreator, LoadListsTheAnalysersOfExactlyTheTypedShare)
{
    add_analyser("ST1", "XYZ.NYS", price_fan(known_weights));
    add_analyser("ST2", "XYZ.LSE", price_fan(known_weights));
    add_analyser("ST3", "xyz.NYS", price_fan(known_weights));
    add_analyser("ST4", "XYZ.NYS", price_fan(known_weights));
    trade_creator c(book.get(), install.install_dir());
    EXPECT_EQ(c.underlying_market(), "LSE");
    c.add_leg(make_option("CALL", "BUY", 100, 2));

    c.load("xyz", "NYS");
    EXPECT_EQ(c.underlying_key(), "XYZ.NYS");
    EXPECT_THAT(c.candidate_ids(), ElementsAre("ST1", "ST4"));
    EXPECT_TRUE(c.buttons().select);
    ASSERT_NE(c.composite(), nullptr);
    EXPECT_EQ(c.composite()->get_num_trades(), 0);
    EXPECT_EQ(c.composite()->get_symbol(), "XYZ");
    EXPECT_EQ(c.composite()->get_pfolio_user_name(), "alice");
    EXPECT_EQ(c.composite()->get_owner_pfolio_id(), "PFL_1");

    // No match still clears the legs in a new trade.
    c.add_leg(make_option("CALL", "BUY", 100, 2));
    c.load("NONE", "PAR");
    EXPECT_TRUE(c.candidate_ids().empty());
    EXPECT_EQ(c.composite()->get_num_trades(), 0);

    // Without a portfolio Load does nothing.
    trade_creator orphan(nullptr, install.install_dir());
    orphan.load("XYZ", "NYS");
    EXPECT_EQ(orphan.underlying_key(), "");
    EXPECT_FALSE(orphan.buttons().select);
    EXPECT_THAT(error_lines(), ::testing::Contains(::testing::HasSubstr("Trade Creator : null user portfolio")));
}

TEST_F(TradeCreator, SelectCopiesTheResultAndPicksThePicture)
{
    add_analyser("ST45355.1", "XYZ.NYS", price_fan(known_weights));
    add_analyser("ST45355.2", "XYZ.NYS", price_fan(known_weights, 3));
    platform::bitmap file_picture(7, 5);
    std::filesystem::create_directories(install.path("portfolio"));
    file_picture.save_to_file(install.path("portfolio/ST45355.2.bmp"));

    trade_creator c(book.get(), install.install_dir());
    EXPECT_EQ(c.select(0, 0.5), select_outcome::no_candidates);
    EXPECT_EQ(c.chart(), trade_creator_chart::none);

    c.load("XYZ", "NYS");
    EXPECT_EQ(c.select(-1, 0.5), select_outcome::no_choice);
    EXPECT_EQ(c.prediction(), nullptr);

    ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
    ASSERT_NE(c.prediction(), nullptr);
    EXPECT_NE(c.prediction(), book->get_analyzers()[0]->get_output());
    EXPECT_EQ(c.predictor_id(), "ST45355.1");
    EXPECT_EQ(c.chart(), trade_creator_chart::price_probability);
    EXPECT_EQ(c.closing_slice_index(), 1);  // (4 - 1) * 0.5
    EXPECT_DOUBLE_EQ(c.closing_time(), fan_left + 1.5 * (fan_right - fan_left) / 4);
    EXPECT_EQ(c.closing_slice(), c.prediction()->slice(1));
    EXPECT_EQ(c.time_slice_text(),
              "Time Slice : " + platform::FormatDateTime("dd mmm yyyy hh:nn:ss", c.closing_slice_time()));
    // No picture file: the density picture, one pixel per slice and occupied bin.
    ASSERT_NE(c.prediction_picture(), nullptr);
    EXPECT_EQ(c.prediction_picture()->width(), 4);
    EXPECT_EQ(c.prediction_picture()->height(), 8);

    ASSERT_EQ(c.select(1, 1), select_outcome::selected);
    ASSERT_NE(c.prediction_picture(), nullptr);
    EXPECT_EQ(c.prediction_picture()->width(), 7);  // the analyser's own picture
    EXPECT_EQ(c.closing_slice_index(), 2);

    // Clear Analyzer keeps the picture, the candidates and the chart.
    c.clear_analyzer();
    EXPECT_EQ(c.prediction(), nullptr);
    EXPECT_NE(c.prediction_picture(), nullptr);
    EXPECT_EQ(c.candidate_ids().size(), 2u);
    EXPECT_EQ(c.chart(), trade_creator_chart::price_probability);
}

TEST_F(TradeCreator, SelectRefusesAnalysersWithoutResultOrRemovedSinceLoad)
{
    add_analyser("ST1", "XYZ.NYS", nullptr);
    add_analyser("ST2", "XYZ.NYS", price_fan(known_weights));
    add_analyser("ST3", "XYZ.NYS", price_fan(known_weights));
    trade_creator c(book.get(), install.install_dir());
    c.load("XYZ", "NYS");
    ASSERT_EQ(c.candidate_ids().size(), 3u);

    EXPECT_EQ(c.select(0, 0.5), select_outcome::no_output);
    EXPECT_EQ(c.prediction(), nullptr);
    EXPECT_EQ(c.chart(), trade_creator_chart::none);

    ASSERT_EQ(c.select(2, 0.5), select_outcome::selected);
    const histo2D* before = c.prediction();

    // The portfolio lets go of an analyser: choosing it is refused and the list catches up;
    // the prediction already copied stays.
    auto removed = book->remove_analyzer("ST2");
    ASSERT_NE(removed, nullptr);
    removed.reset();
    EXPECT_EQ(c.select(1, 0.5), select_outcome::analyser_gone);
    EXPECT_THAT(c.candidate_ids(), ElementsAre("ST1", "ST3"));
    EXPECT_EQ(c.prediction(), before);
    EXPECT_EQ(c.predictor_id(), "ST3");

    book->remove_analyzer("ST1");
    EXPECT_TRUE(c.refresh_candidates());
    EXPECT_THAT(c.candidate_ids(), ElementsAre("ST3"));
    EXPECT_FALSE(c.refresh_candidates());
}

TEST_F(TradeCreator, LegsCarryTheClosingTimeAndTheirLevels)
{
    auto c = creator_with_call();
    EXPECT_EQ(c->new_leg(trade_kind::composite), nullptr);
    for (const trade_kind kind : trade_creator::leg_kinds()) {
        SCOPED_TRACE(trade_kind_name(kind));
        auto leg = c->new_leg(kind);
        ASSERT_NE(leg, nullptr);
        EXPECT_DOUBLE_EQ(leg->get_expiry(), c->closing_slice_time());
    }
    const trade& call = *c->composite()->get_legs().front();
    // 5 % and 3 % of the covered shares at the strike: 100 x 100.
    EXPECT_DOUBLE_EQ(call.get_profit_target_level(), 500);
    EXPECT_DOUBLE_EQ(call.get_stop_loss_level(), 300);

    // Only the option has a strike: the share leg's cell stays empty, not its entry price.
    auto shares = std::make_unique<stock_trade>();
    shares->set_symbol("XYZ");
    shares->set_market("NYS");
    shares->set_action(recorded_action::from_text("BUY"));
    shares->set_offer_price(101.25);
    shares->set_bid_price(101);
    shares->set_num_shares(100);
    c->add_leg(std::move(shares));
    const auto rows = c->rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].type, "CALL_OPTION");
    EXPECT_EQ(rows[0].action, "BUY");
    EXPECT_EQ(rows[0].strike, platform::FloatToStr(call.get_entry_price()));
    EXPECT_NE(rows[0].strike, "");
    EXPECT_EQ(rows[0].expiry, platform::FormatDateTime("dd mmm yyyy", c->closing_slice_time()));
    EXPECT_EQ(rows[1].type, "STOCK_TRADE");
    EXPECT_EQ(rows[1].stake, "100");
    EXPECT_EQ(rows[1].strike, "");
    c->delete_leg(1);

    // The summary follows the legs at once.
    EXPECT_DOUBLE_EQ(c->summary().max_loss, c->profit_price().max_loss);
    EXPECT_TRUE(c->summary().probabilities_known);

    c->delete_leg(1);
    c->delete_leg(-1);
    EXPECT_EQ(c->composite()->get_num_trades(), 1);
    c->add_leg(make_option("PUT", "BUY", 100, 1));
    c->delete_leg(0);
    ASSERT_EQ(c->composite()->get_num_trades(), 1);
    EXPECT_EQ(c->composite()->get_legs().front()->get_type_name(), "PUT_OPTION");
    c->clear_legs();
    EXPECT_EQ(c->composite()->get_num_trades(), 0);
    EXPECT_FALSE(c->profit_price().valid);
}

TEST_F(TradeCreator, ThePayoffBoxShowsThePayoffOnceTheTradeHasOneUnlessTheUserChose)
{
    // Selecting starts on the price distribution; the first leg brings the payoff.
    auto c = creator_with_call();
    EXPECT_EQ(c->chart(), trade_creator_chart::profit_price);

    // A chart the user chose stays while legs change ...
    c->choose_chart(trade_creator_chart::price_probability);
    c->add_leg(make_option("PUT", "BUY", 100, 1));
    EXPECT_EQ(c->chart(), trade_creator_chart::price_probability);
    // ... until another analyser is selected.
    ASSERT_EQ(c->select(0, 0.5), select_outcome::selected);
    EXPECT_EQ(c->chart(), trade_creator_chart::profit_price);

    // Without a leg there is no payoff: the price distribution stays.
    c->clear_legs();
    ASSERT_EQ(c->select(0, 0.5), select_outcome::selected);
    EXPECT_EQ(c->chart(), trade_creator_chart::price_probability);
}

TEST_F(TradeCreator, MovingTheClosingTimeNeedsAPrediction)
{
    trade_creator c(book.get(), install.install_dir());
    c.add_leg(make_option("CALL", "BUY", 100, 2));
    const double expiry = c.composite()->get_expiry();
    c.move_closing_time(0.5);
    EXPECT_DOUBLE_EQ(c.closing_time(), 0);
    EXPECT_DOUBLE_EQ(c.composite()->get_expiry(), expiry);
    EXPECT_EQ(c.time_slice_text(), "");

    auto loaded = creator_with_call();
    loaded->move_closing_time(100.0 / 101.0);
    EXPECT_EQ(loaded->closing_slice_index(), 2);
    EXPECT_DOUBLE_EQ(loaded->composite()->get_expiry(), loaded->closing_slice_time());
    EXPECT_DOUBLE_EQ(loaded->composite()->get_legs().front()->get_expiry(),
                     loaded->closing_slice_time());
    EXPECT_EQ(loaded->time_slice_text(),
              "Expiry Time : " + platform::FormatDateTime("dd mmm yyyy hh:nn", loaded->closing_slice_time()));
}

// The composite's closing time is its own: moving it, or pressing Select again, takes along
// the legs that still carry the closing time they were given, never an expiry typed for a leg.
TEST_F(TradeCreator, ATypedExpiryStaysWhenTheClosingTimeMoves)
{
    auto c = creator_with_call();
    const double typed = platform::EncodeDate(2027, 1, 15);
    auto leg = c->new_leg(trade_kind::option);
    ASSERT_NE(leg, nullptr);
    leg->set_expiry(typed);
    c->add_leg(std::move(leg));
    auto proposed = c->new_leg(trade_kind::option);
    c->add_leg(std::move(proposed));
    const auto expiries = [&] {
        std::vector<double> list;
        for (const auto& l : c->composite()->get_legs())
            list.push_back(l->get_expiry());
        return list;
    };

    c->move_closing_time(100.0 / 101.0);
    EXPECT_DOUBLE_EQ(c->composite()->get_expiry(), c->closing_slice_time());
    EXPECT_THAT(expiries(), ElementsAre(c->closing_slice_time(), typed, c->closing_slice_time()));
    EXPECT_EQ(c->rows()[1].expiry, "15 Jan 2027");
    c->move_closing_time(0.1);
    ASSERT_EQ(c->select(0, 0.6), select_outcome::selected);
    EXPECT_THAT(expiries(), ElementsAre(c->closing_slice_time(), typed, c->closing_slice_time()));

    ASSERT_EQ(c->execute("1", before_the_fan), execute_outcome::handed_over);
    const auto& handed = dynamic_cast<const composite_trade&>(*book->get_trades().front());
    EXPECT_DOUBLE_EQ(handed.get_legs()[1]->get_expiry(), typed);
    EXPECT_NE(handed.get_expiry(), typed);
}

TEST_F(TradeCreator, ExecuteHandsTheCopiesOverWithinTheModelsLimits)
{
    struct row {
        const char* copies;
        int contracts;
    };
    for (const row& r : {row{"3", 3}, row{"1", 1}, row{"0", 1}, row{"-2", 1}, row{"three", 1}, row{"", 1}}) {
        SCOPED_TRACE(r.copies);
        book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        auto c = creator_with_call();
        c->open();
        EXPECT_TRUE(c->buttons().execute);
        ASSERT_EQ(c->execute(r.copies, before_the_fan), execute_outcome::handed_over);
        EXPECT_EQ(c->composite(), nullptr);
        ASSERT_EQ(book->get_trades().size(), 1u);
        const auto& handed = dynamic_cast<const composite_trade&>(*book->get_trades().front());
        const auto& leg = dynamic_cast<const option_trade&>(*handed.get_legs().front());
        EXPECT_EQ(leg.get_num_contracts(), r.contracts);
        EXPECT_DOUBLE_EQ(leg.get_time_executed(), before_the_fan);
        // Entry value 10000 per contract: 5 % is above the model's best (200 per contract),
        // so 0.7 of that; 3 % below is past its worst (-200), which holds instead.
        EXPECT_DOUBLE_EQ(handed.get_profit_target_level(), 0.7 * 200 * r.contracts);
        EXPECT_DOUBLE_EQ(handed.get_stop_loss_level(), -200.0 * r.contracts);
    }

    // A written call can lose far more than 3 %: that stop stands; its best is the premium.
    book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
    add_analyser("ST7", "XYZ.NYS", make_fan(fan_left, fan_right, 4, 95, 125, 30, {{2, 1}, {28, 1}}));
    trade_creator c(book.get(), install.install_dir());
    c.load("XYZ", "NYS");
    ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
    c.add_leg(make_option("CALL", "SELL", 100, 2));
    ASSERT_EQ(c.execute("1", before_the_fan), execute_outcome::handed_over);
    const trade& written = *book->get_trades().front();
    EXPECT_DOUBLE_EQ(written.get_stop_loss_level(), -300);
    EXPECT_DOUBLE_EQ(written.get_profit_target_level(), 0.7 * 200);
}

// A trade is executed against a price prediction: its levels come from it, and its legs'
// expiry is the closing time on it. Without one, Open does not offer Execute and Execute
// hands nothing over, each saying why; with one selected Open offers it, and Clear Analyzer
// takes it back.
TEST_F(TradeCreator, WithoutAPredictionOpenAndExecuteSayWhy)
{
    add_analyser("ST1", "XYZ.NYS", price_fan(known_weights));
    struct row {
        const char* what;
        const char* symbol;  // loaded on NYS; null: no Load
        const char* says;
    };
    for (const row& r : {row{"nothing loaded", nullptr, "press Load and Select"},
                         row{"no analyser of the share", "VOD",
                             "No analyser of VOD.NYS is in this portfolio, so there is no price "
                             "prediction to execute the trade against"},
                         row{"none selected", "xyz", "choose one of the analysers of XYZ.NYS"}}) {
        SCOPED_TRACE(r.what);
        trade_creator c(book.get(), install.install_dir());
        auto call = make_option("CALL", "BUY", 100, 2);
        if (r.symbol) {
            c.load(r.symbol, "NYS");
            call->set_u_symbol(c.underlying_symbol());  // a leg on the loaded share
        }
        c.add_leg(std::move(call));
        c.open();
        EXPECT_FALSE(c.buttons().execute);
        EXPECT_THAT(c.note(), HasSubstr(r.says));
        EXPECT_EQ(c.execute("1", before_the_fan), execute_outcome::nothing);
        EXPECT_THAT(c.note(), HasSubstr(r.says));
        EXPECT_EQ(c.composite()->get_num_trades(), 1);
        EXPECT_TRUE(book->get_trades().empty());
    }

    trade_creator c(book.get(), install.install_dir());
    c.load("XYZ", "NYS");
    ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
    c.add_leg(make_option("CALL", "BUY", 100, 2));
    c.open();
    EXPECT_TRUE(c.buttons().execute);
    EXPECT_EQ(c.note(), "");
    c.clear_analyzer();
    EXPECT_FALSE(c.buttons().execute);
    c.open();
    EXPECT_FALSE(c.buttons().execute);
    EXPECT_THAT(c.note(), HasSubstr("choose one of the analysers of XYZ.NYS"));
}

// Load and Select say why when they find nothing to predict with.
// A prediction's slices start where the analyser's data ends, which may lie days back: a trade
// whose closing time has passed is never executed, and Open and Execute say why.
TEST_F(TradeCreator, ATradeNeverClosesBeforeItIsMade)
{
    add_analyser("ST1", "XYZ.NYS", spreading_fan(4));
    trade_creator c(book.get(), install.install_dir());
    c.load("XYZ", "NYS");
    ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
    c.move_closing_time(0);
    c.add_leg(make_option("CALL", "BUY", 100, 2));
    const double first = c.closing_slice_time();
    const double now = first + 0.01;
    platform::set_clock([now] { return now; });
    c.open();
    EXPECT_FALSE(c.buttons().execute);
    EXPECT_THAT(c.note(), HasSubstr("The trade would close on " +
                                    platform::FormatDateTime("dd mmm yyyy hh:nn", first) +
                                    ", before now (" +
                                    platform::FormatDateTime("dd mmm yyyy hh:nn", now) +
                                    "): a trade cannot close before it is made. Move the "
                                    "Closing Time to a later slice."));
    EXPECT_EQ(c.execute("1", now), execute_outcome::nothing);
    EXPECT_THAT(c.note(), HasSubstr("a trade cannot close before it is made"));
    EXPECT_TRUE(book->get_trades().empty());
    EXPECT_EQ(c.composite()->get_num_trades(), 1);

    // A later slice closes after now: executed.
    c.move_closing_time(100.0 / 101);
    c.open();
    EXPECT_TRUE(c.buttons().execute);
    ASSERT_EQ(c.execute("1", now), execute_outcome::handed_over);
    ASSERT_EQ(book->get_trades().size(), 1u);
    EXPECT_GT(book->get_trades().front()->get_expiry(), now);

    // Every slice past: a new analyser is needed.
    trade_creator late(book.get(), install.install_dir());
    late.load("XYZ", "NYS");
    ASSERT_EQ(late.select(0, 1), select_outcome::selected);
    late.add_leg(make_option("CALL", "BUY", 100, 2));
    const double after = horizon_of(*late.prediction()).end + 1;
    EXPECT_EQ(late.execute("1", after), execute_outcome::nothing);
    EXPECT_THAT(late.note(), HasSubstr("Every closing time this analyser offers has passed"));
    EXPECT_EQ(book->get_trades().size(), 1u);
}

TEST_F(TradeCreator, LoadAndSelectSayWhenThereIsNothingToSelect)
{
    add_analyser("ST1", "XYZ.NYS", price_fan(known_weights));
    trade_creator c(book.get(), install.install_dir());
    EXPECT_EQ(c.select(-1, 0.5), select_outcome::no_candidates);
    EXPECT_THAT(c.note(), HasSubstr("press Load"));
    c.load("VOD", "LSE");
    EXPECT_THAT(c.note(), HasSubstr("No analyser of VOD.LSE is in this portfolio. Make one on "
                                    "the share's chart"));
    c.load("XYZ", "NYS");
    EXPECT_EQ(c.note(), "");
    EXPECT_EQ(c.select(-1, 0.5), select_outcome::no_choice);
    EXPECT_THAT(c.note(), HasSubstr("Choose one of the analysers listed"));
    EXPECT_EQ(c.select(0, 0.5), select_outcome::selected);
    EXPECT_EQ(c.note(), "");
}

TEST_F(TradeCreator, ExecuteByMode)
{
    // No prediction: nothing, whatever the mode.
    for (const int mode : {0, 1, 2}) {
        trade_creator c(book.get(), install.install_dir());
        c.show_composite(std::make_unique<composite_trade>(), mode);
        EXPECT_EQ(c.execute("1", 1), execute_outcome::nothing) << mode;
    }
    struct row {
        int mode;
        execute_outcome outcome;
        std::size_t trades;
    };
    // A trade without legs is never handed over: it would be an open trade holding nothing.
    for (const row& r : {row{0, execute_outcome::nothing, 0}, row{1, execute_outcome::nothing, 0},
                         row{7, execute_outcome::close, 0}}) {
        SCOPED_TRACE(r.mode);
        book = std::make_unique<portfolio>(portfolio_context{install.install_dir(), {}});
        add_analyser("ST9", "XYZ.NYS", price_fan(known_weights));
        trade_creator c(book.get(), install.install_dir());
        c.load("XYZ", "NYS");
        ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
        c.show_composite(std::make_unique<composite_trade>(), r.mode);  // no legs
        EXPECT_EQ(c.execute("1", 1), r.outcome);
        EXPECT_EQ(book->get_trades().size(), r.trades);
        if (r.mode == 0) {
            EXPECT_EQ(c.note(), trade_creator::no_legs_text);
        }
    }
}

TEST_F(TradeCreator, ButtonsAndLegCommandsByMode)
{
    trade_creator fresh(book.get(), install.install_dir());
    trade_creator_buttons start;
    EXPECT_EQ(fresh.buttons(), start);
    add_analyser("ST5", "XYZ.NYS", price_fan(known_weights));
    fresh.load("XYZ", "NYS");
    ASSERT_EQ(fresh.select(0, 0.5), select_outcome::selected);
    fresh.add_leg(make_option("CALL", "BUY", 100, 2));
    fresh.open();
    start.execute = true;
    start.select = true;
    EXPECT_EQ(fresh.buttons(), start);

    struct row {
        int mode;
        int expected_mode;
        trade_creator_buttons buttons;
        bool legs_change;
    };
    // Loaded and selected before, so Select is on in every mode.
    trade_creator_buttons mode0;
    mode0.select = true;
    trade_creator_buttons mode1 = mode0;
    mode1.text_to_open = false;
    mode1.text_to_close = true;
    mode1.open = false;
    mode1.add = mode1.print = mode1.delete_trade = mode1.clear_all = false;
    trade_creator_buttons mode2 = mode0;
    mode2.text_to_open = false;
    mode2.open = false;
    for (const row& r : {row{0, 0, mode0, true}, row{1, 1, mode1, false}, row{2, 2, mode2, false},
                         row{-4, 2, mode2, false}}) {
        SCOPED_TRACE(r.mode);
        trade_creator c(book.get(), install.install_dir());
        c.load("XYZ", "NYS");
        ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
        c.add_leg(make_option("CALL", "BUY", 100, 2));
        c.open();  // Execute enabled before: every mode turns it off
        ASSERT_TRUE(c.buttons().execute);
        auto shown = std::make_unique<composite_trade>();
        shown->set_symbol("BT.A");
        shown->set_market("LSE");
        shown->set_expiry(45400.5);
        // Options on the trade's own share.
        const auto on_bt = [](std::unique_ptr<option_trade> leg) {
            leg->set_u_symbol("BT.A");
            leg->set_u_market("LSE");
            return leg;
        };
        shown->add_leg(on_bt(make_option("CALL", "BUY", 100, 2)));
        shown->add_leg(on_bt(make_option("PUT", "BUY", 90, 1)));
        c.show_composite(std::move(shown), r.mode);
        EXPECT_EQ(c.mode(), r.expected_mode);
        EXPECT_EQ(c.buttons(), r.buttons);
        EXPECT_EQ(c.chart(), trade_creator_chart::profit_price);

        c.delete_leg(0);
        c.add_leg(on_bt(make_option("CALL", "BUY", 100, 2)));
        EXPECT_EQ(c.composite()->get_num_trades(), 2);
        c.clear_legs();
        EXPECT_EQ(c.composite()->get_num_trades(), r.legs_change ? 0 : 2);
        if (r.expected_mode != 0) {
            EXPECT_EQ(c.underlying_symbol(), "BT.A");
            EXPECT_EQ(c.underlying_market(), "LSE");
            EXPECT_DOUBLE_EQ(c.closing_slice_time(), 45400.5);
        }
    }
}

// The prediction prices the loaded share alone: a leg on another share is refused with the
// reason, and a composite holding one (shown to inspect) gets no figures, only the reason.
TEST_F(TradeCreator, ALegOnAnotherShareGetsNoFiguresFromThisSharesPrediction)
{
    add_analyser("ST7", "XYZ.NYS", price_fan(known_weights));
    trade_creator c(book.get(), install.install_dir());
    c.load("XYZ", "NYS");
    ASSERT_EQ(c.select(0, 0.5), select_outcome::selected);
    auto other = make_option("CALL", "BUY", 100, 2);
    other->set_u_symbol("VOD");
    other->set_u_market("LSE");
    EXPECT_FALSE(c.add_leg(std::move(other)));
    EXPECT_EQ(c.composite()->get_num_trades(), 0);
    EXPECT_THAT(c.note(), HasSubstr("CALL_OPTION on VOD.LSE is not added"));
    EXPECT_TRUE(c.add_leg(make_option("CALL", "BUY", 100, 2)));
    EXPECT_EQ(c.note(), "");

    auto shown = std::make_unique<composite_trade>();
    shown->set_symbol("XYZ");
    shown->set_market("NYS");
    shown->add_leg(make_option("CALL", "BUY", 100, 2));
    auto vod = make_option("PUT", "BUY", 100, 2);
    vod->set_u_symbol("VOD");
    vod->set_u_market("LSE");
    shown->add_leg(std::move(vod));
    trade_creator inspect(book.get(), install.install_dir());
    inspect.show_composite(std::move(shown), trade_creator::mode_inspect_open);
    ASSERT_NE(inspect.prediction(), nullptr);
    EXPECT_FALSE(inspect.profit_price().valid);
    EXPECT_NE(inspect.profit_probability().status, profit_probability_status::drawn);
    EXPECT_EQ(inspect.summary().prob_profit_text(), "n/a");
    EXPECT_THAT(inspect.note(), HasSubstr("the trade's legs on VOD.LSE"));
}

TEST_F(TradeCreator, NullCompositeIsIgnored)
{
    trade_creator c(book.get(), install.install_dir());
    const composite_trade* before = c.composite();
    c.show_composite(nullptr, 1);
    EXPECT_EQ(c.composite(), before);
    EXPECT_EQ(c.mode(), 0);
}

// A trade shown to inspect is priced as the creator prices a new one: with the newest of the
// portfolio's analysers of its share that has a result, at the trade's expiry when that lies
// in the analyser's horizon and half-way across it otherwise; the note says which, or why
// there is nothing to show.
TEST_F(TradeCreator, AnInspectedTradeIsPricedWithTheNewestAnalyserOfItsShare)
{
    add_analyser("ST1", "XYZ.NYS", price_fan(known_weights));
    add_analyser("ST2", "XYZ.NYS", price_fan(known_weights));
    add_analyser("ST3", "XYZ.NYS", nullptr);  // newest, but no result
    add_analyser("ST4", "XYZ.LSE", price_fan(known_weights));
    // The closing times Select offers on this fan; the third slice's lies after its right
    // end, for slices are counted in open-market time.
    const auto fan = price_fan(known_weights);
    const closing_time_choice middle = map_closing_time(*fan, 0.5);
    const closing_time_choice first = map_closing_time(*fan, 0);
    const closing_time_choice third = map_closing_time(*fan, 0.75);
    ASSERT_EQ(third.slice_index, 2);
    ASSERT_GT(third.slice_time, fan_right);
    const double inside = fan_left + 0.25 * (fan_right - fan_left);
    struct row {
        const char* what;
        const char* market;
        double expiry;
        const char* predictor;  // "": none
        double closing_slice_time;
        const char* note;
    };
    for (const row& r : {row{"at a closing time Select offers", "NYS", third.slice_time, "ST2",
                             third.slice_time, "at the trade's expiry"},
                         row{"at the slice the expiry falls in", "NYS", inside, "ST2",
                             first.slice_time, "at the trade's expiry"},
                         row{"no expiry", "NYS", 0, "ST2", middle.slice_time,
                             "the trade has no expiry"},
                         row{"expiry after the horizon", "NYS", horizon_of(*fan).end + 3, "ST2",
                             middle.slice_time, "is outside the analyser's horizon"},
                         row{"no analyser of the share", "PAR", inside, "", 0,
                             "No analyser of XYZ.PAR is in this portfolio"}}) {
        SCOPED_TRACE(r.what);
        trade_creator c(book.get(), install.install_dir());
        auto shown = std::make_unique<composite_trade>();
        shown->set_symbol("XYZ");
        shown->set_market(r.market);
        shown->add_leg(make_option("CALL", "BUY", 100, 2));
        shown->set_expiry(r.expiry);
        c.show_composite(std::move(shown), trade_creator::mode_inspect_open);
        EXPECT_THAT(c.note(), HasSubstr(r.note));
        EXPECT_EQ(c.predictor_id(), r.predictor);
        if (*r.predictor == 0) {
            EXPECT_EQ(c.prediction(), nullptr);
            EXPECT_FALSE(c.profit_price().valid);
            continue;
        }
        EXPECT_THAT(c.candidate_ids(), ElementsAre("ST1", "ST2", "ST3"));
        EXPECT_TRUE(c.buttons().select);
        EXPECT_DOUBLE_EQ(c.closing_slice_time(), r.closing_slice_time);
        EXPECT_EQ(c.chart(), trade_creator_chart::profit_price);
        EXPECT_TRUE(c.profit_price().valid);
        EXPECT_NE(c.summary().max_profit, 0);
        // The legs stay as they were.
        EXPECT_EQ(c.composite()->get_num_trades(), 1);
    }
}

// A trade made here and then inspected shows the same: the same slice, the same payoff and
// Summary Output, the marker at the same place, wherever the closing time was chosen and after
// the trade has gone through its record as the portfolio file keeps it. With an even number
// of slices the middle of the control lies on the calendar at the start of the slice after
// the one it names.
TEST_F(TradeCreator, ATradeMadeHereIsInspectedWithTheFiguresItWasMadeWith)
{
    add_analyser("ST1", "XYZ.NYS", spreading_fan(4));
    struct row {
        double select_t;
        double moved_t;     // below 0: the control is not moved after the leg is added
        double reselect_t;  // below 0: Select is not pressed again
    };
    for (const row& r : {row{0.5, -1, -1}, row{0, -1, -1}, row{0.4, -1, -1}, row{0.75, -1, -1},
                         row{1, -1, -1}, row{0.5, 0, -1}, row{0.5, 50.0 / 101, -1},
                         row{0.5, 67.0 / 101, -1}, row{0.5, 100.0 / 101, -1},
                         row{0.5, 67.0 / 101, 0.67}, row{0.5, -1, 1}}) {
        SCOPED_TRACE(testing::Message() << r.select_t << ", moved " << r.moved_t
                                        << ", selected again " << r.reselect_t);
        trade_creator made(book.get(), install.install_dir());
        made.load("XYZ", "NYS");
        ASSERT_EQ(made.select(0, r.select_t), select_outcome::selected);
        std::unique_ptr<trade> leg = made.new_leg(trade_kind::stock);
        auto* shares = dynamic_cast<stock_trade*>(leg.get());
        ASSERT_NE(shares, nullptr);
        shares->set_symbol("XYZ");
        shares->set_market("NYS");
        shares->set_action(recorded_action::from_text("BUY"));
        shares->set_bid_price(100.75);
        shares->set_offer_price(101.25);
        shares->set_num_shares(100);
        made.add_leg(std::move(leg));
        if (r.moved_t >= 0)
            made.move_closing_time(r.moved_t);
        if (r.reselect_t >= 0) {
            ASSERT_EQ(made.select(0, r.reselect_t), select_outcome::selected);
        }
        ASSERT_TRUE(made.profit_price().valid);
        ASSERT_EQ(made.profit_probability().status, profit_probability_status::drawn);
        const trade_creator_summary summary = made.summary();
        const profit_price_result payoff = made.profit_price();
        const closing_time_choice closing{made.closing_time(), made.closing_slice_index(),
                                          made.closing_slice_time()};
        made.open();
        ASSERT_EQ(made.execute("1", before_the_fan), execute_outcome::handed_over);

        // Written and read back as the portfolio file holds it.
        const std::string record = book->get_trades().back()->to_tagged_text();
        const element_offsets at = find_tagged_element(record, "composite_trade");
        ASSERT_TRUE(at.found());
        auto kept = std::make_unique<composite_trade>();
        kept->read_tagged_text(tagged_element_raw_view(record, at, "composite_trade"));
        ASSERT_EQ(kept->get_num_trades(), 1);
        trade_creator shown(book.get(), install.install_dir());
        shown.show_composite(std::move(kept), trade_creator::mode_inspect_open);
        EXPECT_THAT(shown.note(), HasSubstr("at the trade's expiry"));
        EXPECT_EQ(shown.closing_slice_index(), closing.slice_index);
        EXPECT_DOUBLE_EQ(shown.closing_slice_time(), closing.slice_time);
        EXPECT_DOUBLE_EQ(shown.closing_time(), closing.closing_time);
        EXPECT_EQ(shown.closing_slice(), shown.prediction()->slice(closing.slice_index));
        EXPECT_DOUBLE_EQ(shown.profit_price().lo, payoff.lo);
        EXPECT_DOUBLE_EQ(shown.profit_price().hi, payoff.hi);
        EXPECT_EQ(shown.summary().max_profit_text(), summary.max_profit_text());
        EXPECT_EQ(shown.summary().max_loss_text(), summary.max_loss_text());
        EXPECT_EQ(shown.summary().prob_profit_text(), summary.prob_profit_text());
        EXPECT_EQ(shown.summary().prob_loss_text(), summary.prob_loss_text());
        EXPECT_EQ(shown.summary().avg_profit_text(), summary.avg_profit_text());
        EXPECT_NEAR(shown.summary().avg_profit, summary.avg_profit, 1e-9);
    }
}

} // namespace
