#include "trades/composite_trade.h"

#include <memory>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "trades/cfd.h"
#include "trades/leg_copy.h"
#include "trades/option_trade.h"
#include "trades/record_reader.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "trades_test_support.h"

namespace {

using trades_test::fixed_now;
using trades_test::with_value;
using trades_test::without_line;

class CompositeTrade : public trades_test::fixed_clock {
protected:
    static std::unique_ptr<stock_trade> share_leg(const char* action = "BUY", int shares = 100)
    {
        auto t = std::make_unique<stock_trade>();
        t->set_symbol("IBM");
        t->set_market("NYS");
        t->set_action(recorded_action::from_text(action));
        t->set_offer_price(101);
        t->set_bid_price(99);
        t->set_num_shares(shares);
        return t;
    }

    static std::unique_ptr<CFD> cfd_leg(const char* market = "NYS")
    {
        auto t = std::make_unique<CFD>();
        t->set_symbol("IBM");
        t->set_market(market);
        t->set_action(trade_action::buy);
        t->set_offer_price(250);
        t->set_bid_price(248);
        t->set_num_shares(1000);
        return t;
    }

    static std::unique_ptr<option_trade> call_leg()
    {
        auto t = std::make_unique<option_trade>();
        t->set_u_symbol("IBM");
        t->set_u_market("NYS");
        t->set_action(trade_action::buy);
        t->set_type(option_type::call);
        t->set_strike(95);
        t->set_offer_price(3);
        t->set_bid_price(2.8);
        t->set_num_contracts(2);
        t->set_shares_per_contract(1000);
        return t;
    }

    static std::unique_ptr<spread_bet> bet_leg()
    {
        auto t = std::make_unique<spread_bet>();
        t->set_symbol("IBM");
        t->set_market("NYS");
        t->set_action(trade_action::sell);
        t->set_bid_price(99);
        t->set_offer_price(101);
        t->set_stake(25);
        return t;
    }

    static composite_trade mixed()
    {
        composite_trade c;
        c.set_symbol("IBM");
        c.set_market("NYS");
        c.set_pfolio_user_name("ann");
        c.add_leg(share_leg());
        c.add_leg(cfd_leg());
        c.add_leg(call_leg());
        c.add_leg(bet_leg());
        return c;
    }
};

// The clock stands still, so every trade here is made in one instant: only the letters tell
// them apart, and three letters repeat among a few hundred trades when drawn freely.
TEST_F(CompositeTrade, TradesMadeInOneInstantOnAnyThreadHaveTheirOwnIdentifiers)
{
    constexpr int threads = 4;
    constexpr int each = 500;  // 4,000 identifiers, fewer than the 4,096 kept
    std::vector<std::vector<std::string>> made(threads);
    {
        std::vector<std::jthread> makers;
        for (int t = 0; t < threads; ++t)
            makers.emplace_back([&made, t] {
                for (int i = 0; i < each; ++i) {
                    made[t].push_back(composite_trade().get_id());
                    made[t].push_back(stock_trade().get_id());
                }
            });
    }
    std::set<std::string> distinct;
    for (const auto& ids : made)
        distinct.insert(ids.begin(), ids.end());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(2 * threads * each));
}

TEST_F(CompositeTrade, ANewCompositeHasNoLegsAndNeutralAnswers)
{
    const composite_trade c;
    EXPECT_EQ(c.get_id().substr(0, 3), "CMP");
    EXPECT_EQ(c.get_composite_id(), c.get_id());
    EXPECT_DOUBLE_EQ(c.get_expiry(), c.get_creation_time() + 1);
    EXPECT_DOUBLE_EQ(c.get_stop_loss_level(), -1000);
    EXPECT_DOUBLE_EQ(c.get_entry_price(), -1);
    EXPECT_DOUBLE_EQ(c.get_bid_price(), -1);
    EXPECT_EQ(c.get_colour(), 16777215);
    EXPECT_EQ(c.get_num_trades(), 0);
    EXPECT_EQ(c.get_open_order_text(), "");
    EXPECT_EQ(c.get_close_order_text(), "");
    EXPECT_EQ(c.get_status(), trade_state::open);
    EXPECT_TRUE(c.get_is_composite());
    EXPECT_EQ(c.get_action().text(), "N/A");
    EXPECT_FALSE(c.get_action().value());
    EXPECT_EQ(c.get_type_name(), "COMPOSITE");
    for (const auto& p : c.get_profit_curve(1, 3, 1, 0))
        EXPECT_DOUBLE_EQ(p.y, 0);
}

TEST_F(CompositeTrade, LegsComeInMarkedAndLeaveByPlace)
{
    composite_trade c;
    c.add_leg(nullptr);
    auto a = share_leg();
    const trade* first = a.get();
    c.add_leg(std::move(a));
    EXPECT_TRUE(first->get_is_composite());
    EXPECT_EQ(first->get_composite_id(), c.get_id());
    c.add_leg(cfd_leg());
    c.add_leg(bet_leg());
    ASSERT_EQ(c.get_num_trades(), 3);
    const trade* second = c.get_legs()[1].get();
    c.remove_leg(3);
    EXPECT_EQ(c.get_num_trades(), 3);
    c.remove_leg(0);
    ASSERT_EQ(c.get_num_trades(), 2);
    EXPECT_EQ(c.get_legs()[0].get(), second);
    c.remove_all_legs();
    EXPECT_EQ(c.get_num_trades(), 0);
}

TEST_F(CompositeTrade, ColourIsTheMeanOfTheLegs)
{
    composite_trade one;
    one.add_leg(share_leg());
    EXPECT_EQ(one.get_colour(), 16580303);
    composite_trade two;
    two.add_leg(share_leg());
    two.add_leg(cfd_leg());
    EXPECT_EQ(two.get_colour(), platform::rgb(207, 243, 253));
}

TEST_F(CompositeTrade, SumsAndFirstLegAnswers)
{
    const composite_trade c = mixed();
    EXPECT_DOUBLE_EQ(c.get_entry_price(), 101);
    EXPECT_DOUBLE_EQ(c.get_offer_price(), 101);
    EXPECT_DOUBLE_EQ(c.get_size(), 0);
    EXPECT_DOUBLE_EQ(c.get_num_units(), 100 + 1000 + 2000 + 2500);
    double entry = 0, opening = 0, closing = 0;
    for (const auto& leg : c.get_legs()) {
        entry += leg->get_entry_value();
        opening += leg->get_opening_cost();
        closing += leg->get_closing_cost(99, 101);
    }
    EXPECT_DOUBLE_EQ(c.get_entry_value(), entry);
    EXPECT_DOUBLE_EQ(c.get_opening_cost(), opening);
    EXPECT_DOUBLE_EQ(c.get_total_cost(99, 101), closing + opening);
    EXPECT_DOUBLE_EQ(c.estimate_total_costs(90, 110, 0),
                     opening + 0.5 * (c.get_closing_cost(90, 90) + c.get_closing_cost(110, 110)));
    EXPECT_DOUBLE_EQ(c.get_profit_at_price(105, 1),
                     c.get_legs()[0]->get_profit_at_price(105, 1) +
                         c.get_legs()[1]->get_profit_at_price(105, 1) +
                         c.get_legs()[2]->get_profit_at_price(105, 1) +
                         c.get_legs()[3]->get_profit_at_price(105, 1));
}

// A pence-priced CFD's margin used to be summed in pence beside the others' pounds or dollars.
TEST_F(CompositeTrade, MarginsAreSummedInOneUnit)
{
    composite_trade c;
    c.add_leg(cfd_leg("LSE"));  // 1000 at 250p: £2500, margin £250
    c.add_leg(cfd_leg("NYS"));  // 1000 at $250: margin $25000
    c.add_leg(share_leg());
    EXPECT_DOUBLE_EQ(c.get_margin(), 250 + 25000);
}

TEST_F(CompositeTrade, ProfitCurveIncludesItsStartAndEnd)
{
    composite_trade c;
    c.add_leg(share_leg());
    const auto curve = c.get_profit_curve(10, 12, 1, 0);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_DOUBLE_EQ(curve[0].x, 10);
    EXPECT_DOUBLE_EQ(curve[2].x, 12);
    EXPECT_DOUBLE_EQ(curve[1].y, c.get_profit_at_price(11, 0));
    EXPECT_TRUE(c.get_profit_curve(10, 9, 1, 0).empty());
    // A step of 0 or below used to loop for ever.
    EXPECT_TRUE(c.get_profit_curve(10, 12, 0, 0).empty());
    EXPECT_TRUE(c.get_profit_curve(10, 12, -0.5, 0).empty());
}

// 199 steps of 0.30099 from 210.16: a running sum lands just under the end and left it out.
TEST_F(CompositeTrade, ProfitCurvesStepByIndexAndReachTheEnd)
{
    constexpr double from = 210.16;
    constexpr double step = 0.30099;
    const double to = from + 199 * step;
    composite_trade c;
    c.add_leg(share_leg());
    const auto curve = c.get_profit_curve(from, to, step, 0);
    ASSERT_EQ(curve.size(), 200u);
    EXPECT_DOUBLE_EQ(curve.back().x, to);
    EXPECT_DOUBLE_EQ(curve[150].x, from + 150 * step);
    // A leg's own curve starts a step in and ends on the first price at or past the end.
    const auto leg_curve = share_leg()->get_profit_curve(from, to, step, 0);
    ASSERT_EQ(leg_curve.size(), 199u);
    EXPECT_DOUBLE_EQ(leg_curve.front().x, from + step);
    EXPECT_DOUBLE_EQ(leg_curve.back().x, to);
}

TEST_F(CompositeTrade, OptionLegsAreValuedAtTheMiddleOfABidAndOffer)
{
    composite_trade c;
    c.add_leg(call_leg());
    const trade& option = *c.get_legs()[0];
    EXPECT_DOUBLE_EQ(c.get_profit_at_bid_offer(99, 101), option.get_profit_at_price(100, 1));
    EXPECT_DOUBLE_EQ(c.get_profit_at_bid_offer(0, 0), 0);
    c.add_leg(share_leg());
    EXPECT_DOUBLE_EQ(c.get_profit_at_bid_offer(99, 101),
                     option.get_profit_at_price(100, 1) +
                         c.get_legs()[1]->get_profit_at_bid_offer(99, 101));
}

TEST_F(CompositeTrade, ClosingClosesTheOpenLegsOnce)
{
    composite_trade c;
    c.add_leg(share_leg());
    c.add_leg(cfd_leg());
    c.get_legs()[1]->close_at_prices(260, 261);
    const double leg_profit = c.get_legs()[1]->get_profit_made();
    const double expected = c.get_profit_at_bid_offer(99, 101);
    EXPECT_DOUBLE_EQ(expected, c.get_legs()[0]->get_profit_at_bid_offer(99, 101));
    c.close_at_prices(99, 101);
    EXPECT_EQ(c.get_status(), trade_state::closed);
    EXPECT_FALSE(c.get_is_open());
    EXPECT_DOUBLE_EQ(c.get_last_price(), 100);
    EXPECT_DOUBLE_EQ(c.get_profit_made(), expected);
    EXPECT_FALSE(c.get_legs()[0]->get_is_open());
    EXPECT_DOUBLE_EQ(c.get_legs()[1]->get_profit_made(), leg_profit);

    // Closing again used to recompute over no open legs and store a profit of 0.
    c.close_at_prices(10, 11);
    c.close_at_estimated_price(10, 0);
    c.close(10, 11);
    EXPECT_DOUBLE_EQ(c.get_profit_made(), expected);
    EXPECT_DOUBLE_EQ(c.get_last_price(), 100);

    // A closed composite still follows the price, and reports no current profit.
    c.set_last_prices([](const std::string&) { return 120.0; });
    EXPECT_DOUBLE_EQ(c.get_last_price(), 120);
    EXPECT_DOUBLE_EQ(c.get_current_profit(), 0);
}

TEST_F(CompositeTrade, CloseKeepsTheLastCurrentProfit)
{
    composite_trade c = mixed();
    c.set_last_prices([](const std::string& key) { return key == "IBM.NYS" ? 104.0 : 0.0; });
    const double current = c.get_current_profit();
    c.close(90, 91);
    EXPECT_DOUBLE_EQ(c.get_profit_made(), current);
    EXPECT_DOUBLE_EQ(c.get_last_price(), 104);
    for (const auto& leg : c.get_legs())
        EXPECT_FALSE(leg->get_is_open());
    // An option leg closed by close() at its own prices keeps them.
    const auto& option = dynamic_cast<const option_trade&>(*c.get_legs()[2]);
    EXPECT_DOUBLE_EQ(option.get_closing_bid_price(), 90);
}

TEST_F(CompositeTrade, CopiesKeepTheIdentityAndScaleTheLegs)
{
    composite_trade c = mixed();
    c.set_owner_pfolio_id("PF1");
    c.set_stop_loss(-1000);
    platform::set_clock([] { return fixed_now + 0.5; });
    const composite_trade copy(c);
    EXPECT_EQ(copy.get_id(), c.get_id());
    EXPECT_DOUBLE_EQ(copy.get_creation_time(), fixed_now + 0.5);
    EXPECT_EQ(copy.get_owner_pfolio_id(), "");
    ASSERT_EQ(copy.get_num_trades(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(copy.get_legs()[i].get(), c.get_legs()[i].get());
        EXPECT_EQ(copy.get_legs()[i]->to_tagged_text(), c.get_legs()[i]->to_tagged_text());
    }

    const composite_trade tripled(c, 3);
    EXPECT_DOUBLE_EQ(tripled.get_stop_loss_level(), -3000);
    EXPECT_EQ(tripled.get_id(), c.get_id());
    EXPECT_EQ(dynamic_cast<const stock_trade&>(*tripled.get_legs()[0]).get_num_shares(), 300);
    EXPECT_EQ(dynamic_cast<const CFD&>(*tripled.get_legs()[1]).get_num_shares(), 3000);
    EXPECT_EQ(dynamic_cast<const option_trade&>(*tripled.get_legs()[2]).get_num_contracts(), 6);
    EXPECT_DOUBLE_EQ(dynamic_cast<const spread_bet&>(*tripled.get_legs()[3]).get_stake(), 75);
}

TEST_F(CompositeTrade, TargetsSumTheLegsLevels)
{
    composite_trade c;
    c.add_leg(share_leg());
    c.add_leg(call_leg());
    c.set_profit_target_percent(5);
    c.set_stop_loss_percent(3);
    EXPECT_DOUBLE_EQ(c.get_profit_target_level(), c.get_legs()[0]->get_profit_target_level() +
                                                      c.get_legs()[1]->get_profit_target_level());
    EXPECT_DOUBLE_EQ(c.get_stop_loss_level(), c.get_legs()[0]->get_stop_loss_level() +
                                                  c.get_legs()[1]->get_stop_loss_level());
    c.set_stop_loss(-50);
    EXPECT_DOUBLE_EQ(c.get_stop_loss_level(), -50);
}

TEST_F(CompositeTrade, MixedLegRoundTripSkipsAnUnknownElement)
{
    composite_trade c = mixed();
    c.set_expiry(fixed_now + 30);
    std::string text = c.to_tagged_text();
    EXPECT_TRUE(text.starts_with("<composite_trade> \n <id> " + c.get_id() + " </id>\n"));
    EXPECT_NE(text.find(" <creation_time> 45000.25 </creation_time> \n"), std::string::npos);
    EXPECT_NE(text.find("</element> \n"), std::string::npos);
    EXPECT_TRUE(text.ends_with(" </trade_>\n</composite_trade>\n"));
    // A leg of a kind this program does not know, between the second and the third leg.
    const auto third = text.find("<element>\n<option_trade>");
    ASSERT_NE(third, std::string::npos);
    text.insert(third, "<element>\n<future_trade>\n <id> F1 </id>\n</future_trade>\n</element> \n");

    composite_trade back;
    back.read_tagged_text(std::string_view(text));
    ASSERT_EQ(back.get_num_trades(), 4);
    EXPECT_NE(dynamic_cast<const stock_trade*>(back.get_legs()[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CFD*>(back.get_legs()[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<const option_trade*>(back.get_legs()[2].get()), nullptr);
    EXPECT_NE(dynamic_cast<const spread_bet*>(back.get_legs()[3].get()), nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(back.get_legs()[i]->get_id(), c.get_legs()[i]->get_id());
        EXPECT_EQ(back.get_legs()[i]->get_composite_id(), c.get_id());
    }
    EXPECT_EQ(back.get_id(), c.get_id());
    EXPECT_EQ(back.get_pfolio_user_name(), "ann");
    EXPECT_EQ(back.get_symbol_key(), "IBM.NYS");
    EXPECT_DOUBLE_EQ(back.get_expiry(), fixed_now + 30);
    EXPECT_EQ(back.to_tagged_text(), c.to_tagged_text());
}

// A closed trade used to come back from its file with a profit of 0, its targets and owner
// forgotten.
TEST_F(CompositeTrade, RecordKeepsTheRealisedProfitTargetsAndOwner)
{
    composite_trade c = mixed();
    c.set_owner_pfolio_id("PF <1>");
    c.set_stop_loss(-250.5);
    c.set_profit_target(400);
    c.close_at_prices(103, 104);
    const double profit = c.get_profit_made();
    ASSERT_NE(profit, 0);

    std::istringstream in(c.to_tagged_text());
    composite_trade back;
    back.read_tagged_text(in);
    EXPECT_EQ(back.get_status(), trade_state::closed);
    EXPECT_NEAR(back.get_profit_made(), profit, 1e-9 * std::abs(profit));
    EXPECT_DOUBLE_EQ(back.get_stop_loss_level(), -250.5);
    EXPECT_DOUBLE_EQ(back.get_profit_target_level(), 400);
    EXPECT_EQ(back.get_owner_pfolio_id(), "PF <1>");
}

// An open trade read back is worth what its legs' last prices give, leg by leg, as before it
// was written: a share with no newer price does not read 0 after a restart.
TEST_F(CompositeTrade, AnOpenTradeReadBackKeepsTheWorthOfItsLastPrices)
{
    composite_trade c = mixed();
    c.set_last_prices([](const std::string&) { return 120.0; });
    ASSERT_NE(c.get_current_profit(), 0);

    std::istringstream in(c.to_tagged_text());
    composite_trade back;
    back.read_tagged_text(in);
    ASSERT_EQ(back.get_num_trades(), c.get_num_trades());
    EXPECT_NEAR(back.get_current_profit(), c.get_current_profit(),
                1e-9 * std::abs(c.get_current_profit()));
    for (int i = 0; i < c.get_num_trades(); ++i)
        EXPECT_NEAR(back.get_legs()[i]->get_current_profit(), c.get_legs()[i]->get_current_profit(),
                    1e-6);
}

TEST_F(CompositeTrade, AnOlderRecordWithoutTheNewLinesReadsTheConstructorsValues)
{
    // As files were written before: the legs carry profit_made, stop_loss, profit_target and
    // owner_pfolio_id, the composite's own lines do not.
    auto leg = share_leg();
    leg->close(99, 101);
    std::string leg_record = with_value(leg->to_tagged_text(), "owner_pfolio_id", "PF9");
    leg_record = with_value(leg_record, "profit_made", "77");
    leg_record = with_value(leg_record, "stop_loss", "-5");
    leg_record = with_value(leg_record, "profit_target", "9");
    const std::string old =
        "<composite_trade> \n <id> CMP45000.2abc </id>\n <composite_id> CMP45000.2abc "
        "</composite_id>\n <pfolio_user_name> ann </pfolio_user_name>\n <symbol> IBM </symbol>\n"
        " <market> NYS </market>\n <is_open> FALSE </is_open>\n"
        " <creation_time> 45000.2 </creation_time> \n <expiry_time> 45001.2 </expiry_time>\n"
        " <last_u_price> 100 </last_u_price>\n <trade_>\n<element>\n" + leg_record +
        "</element> \n </trade_>\n</composite_trade>\n";
    composite_trade back;
    back.read_tagged_text(std::string_view(old));
    ASSERT_EQ(back.get_num_trades(), 1);
    EXPECT_FALSE(back.get_is_open());
    EXPECT_DOUBLE_EQ(back.get_profit_made(), 0);
    EXPECT_DOUBLE_EQ(back.get_stop_loss_level(), -1000);
    EXPECT_DOUBLE_EQ(back.get_profit_target_level(), 0);
    EXPECT_EQ(back.get_owner_pfolio_id(), "");
    EXPECT_DOUBLE_EQ(back.get_legs()[0]->get_profit_made(), 77);

}

// The composite's own lines are read at its own level only: without one, the record is
// refused, never read with the line of its first leg, which carries the same names.
TEST_F(CompositeTrade, OwnLinesAreNeverTakenFromALeg)
{
    const composite_trade whole = mixed();
    const std::string text = whole.to_tagged_text();
    for (const char* tag : {"id", "composite_id", "symbol", "market", "is_open", "creation_time"}) {
        SCOPED_TRACE(tag);
        composite_trade back;
        try {
            back.read_tagged_text(std::string_view(without_line(text, tag)));
            ADD_FAILURE() << "read whole";
        } catch (const damaged_record& e) {
            EXPECT_NE(std::string(e.what()).find(tag), std::string::npos) << e.what();
        }
        EXPECT_EQ(back.get_num_trades(), 0);
    }
    // Without its own stop loss and target it takes the defaults, not the first leg's.
    composite_trade legs_set;
    legs_set.read_tagged_text(std::string_view(text));
    for (const auto& leg : legs_set.get_legs()) {
        leg->set_stop_loss(-55);
        leg->set_profit_target(66);
    }
    std::string with_leg_targets = legs_set.to_tagged_text();
    for (const char* tag : {"stop_loss", "profit_target"}) {
        const std::string line = " <" + std::string(tag) + "> ";
        const std::size_t own = with_leg_targets.find(line);
        with_leg_targets.erase(own, with_leg_targets.find('\n', own) + 1 - own);
    }
    composite_trade back;
    back.read_tagged_text(std::string_view(with_leg_targets));
    EXPECT_DOUBLE_EQ(back.get_stop_loss_level(), -1000);
    EXPECT_DOUBLE_EQ(back.get_profit_target_level(), 0);
    EXPECT_NE(back.to_tagged_text().find(" <stop_loss> -55 </stop_loss>"), std::string::npos);
}

// A record cut short or lacking a line its writer writes is refused, never read as the
// conversions' failure values (-1, 0, false, ""): for each leg kind, each line taken out and
// the record cut after each line; for the composite, its own lines, a leg's element and the
// list of legs left open. The composite keeps what it held.
TEST_F(CompositeTrade, ARecordCutShortOrLackingALineIsRefused)
{
    const composite_trade whole = mixed();
    const std::string text = whole.to_tagged_text();
    std::size_t element_at = 0;
    for (const auto& leg : whole.get_legs()) {
        // The leg's record as the composite wrote it (its numbers at 12 digits).
        element_at = text.find("<element>\n", element_at) + 10;
        const std::string record = text.substr(element_at, text.find("</element>", element_at) - element_at);
        const std::string kind = record.substr(1, record.find('>') - 1);
        const std::string closing = "</" + kind + ">";
        const std::string scale_line =
            kind == "option_trade" ? "u_price_in_pennies" : "price_in_pennies";
        const auto refused = [&](const std::string& leg_text, const std::string& named) {
            std::string with_damaged_leg = text;
            with_damaged_leg.replace(text.find(record), record.size(), leg_text);
            composite_trade back;
            back.read_tagged_text(std::string_view(text));
            EXPECT_THROW(back.read_tagged_text(std::string_view(with_damaged_leg)), damaged_record);
            EXPECT_EQ(back.to_tagged_text(), text);
            // The leg's own reader refuses it too, naming what is missing, and keeps its values.
            std::unique_ptr<trade> alone = copy_leg(*leg);
            std::istringstream in(leg_text);
            try {
                alone->read_tagged_text(in);
                ADD_FAILURE() << "read whole";
            } catch (const damaged_record& e) {
                EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
            }
            EXPECT_EQ(alone->to_tagged_text(), leg->to_tagged_text());
        };
        bool in_cost = false;
        std::size_t line_start = record.find('\n') + 1;
        while (line_start < record.find(closing)) {
            const std::size_t line_end = record.find('\n', line_start) + 1;
            const std::string line = record.substr(line_start, line_end - line_start);
            const std::string tag = line.substr(line.find('<') + 1, line.find('>') - line.find('<') - 1);
            line_start = line_end;
            SCOPED_TRACE(kind + " " + line);
            // Cut after this line, the leg's closing tag kept: whole only when just the scale
            // line is gone, which the symbol and market decide anyway.
            const std::string cut = record.substr(0, line_end) + closing + "\n";
            if (cut != without_line(record, scale_line) && cut != record)
                refused(cut, "lacks");
            if (tag == "cost")
                in_cost = true;
            if (tag == "/cost")
                in_cost = false;
            if (tag.starts_with('/') || tag == "transaction_cost" || tag == scale_line)
                continue;
            // Amounts with a default read as the default (the fixture holds the defaults).
            if (tag == "stop_loss" || tag == "profit_target") {
                std::unique_ptr<trade> defaulted = copy_leg(*leg);
                std::istringstream lacking(without_line(record, tag));
                defaulted->read_tagged_text(lacking);
                EXPECT_EQ(defaulted->to_tagged_text(), leg->to_tagged_text());
                continue;
            }
            refused(without_line(record, tag), in_cost ? "cost" : tag);
        }
        // Without the scale line the record reads whole.
        std::unique_ptr<trade> scaled = copy_leg(*leg);
        std::istringstream in(without_line(record, scale_line));
        scaled->read_tagged_text(in);
        EXPECT_EQ(scaled->to_tagged_text(), leg->to_tagged_text());
        // The leg's element not closed, and the kind's closing tag missing.
        const std::string element = "<element>\n" + record + "</element> \n";
        for (const std::string& cut :
             {std::string("<element>\n") + record,
              "<element>\n" + record.substr(0, record.find(closing)) + "</element> \n"}) {
            std::string damaged = text;
            damaged.replace(text.find(element), element.size(), cut);
            composite_trade back;
            EXPECT_THROW(back.read_tagged_text(std::string_view(damaged)), damaged_record) << cut;
            EXPECT_EQ(back.get_num_trades(), 0);
            EXPECT_EQ(back.get_symbol(), "");
        }
    }
    // The composite's own lines: no line may be cut short, not even one whose leg's closing
    // tag would close it; the optional later lines may be missing.
    composite_trade back;
    EXPECT_THROW(back.read_tagged_text(std::string_view(without_line(text, "expiry_time"))),
                 damaged_record);
    for (const char* tag : {"creation_time", "profit_made", "stop_loss"}) {
        SCOPED_TRACE(tag);
        if (std::string_view(tag) != "creation_time") {
            composite_trade optional;
            optional.read_tagged_text(std::string_view(without_line(text, tag)));
            EXPECT_EQ(optional.get_num_trades(), 4);
        }
        const std::string line = " <" + std::string(tag) + "> ";
        const std::size_t at = text.find(line);
        const std::string cut = text.substr(0, at) + line + "5\n" + text.substr(text.find('\n', at) + 1);
        EXPECT_THROW(back.read_tagged_text(std::string_view(cut)), damaged_record);
    }
    const std::string legs_closed = " </trade_>\n";
    std::string open_list = text;
    open_list.erase(text.find(legs_closed), legs_closed.size());
    EXPECT_THROW(back.read_tagged_text(std::string_view(open_list)), damaged_record);
}

TEST_F(CompositeTrade, OpenStateFollowsTheLegs)
{
    composite_trade c;
    c.add_leg(share_leg());
    c.add_leg(share_leg("SELL"));
    // Legs closed one by one leave the composite open.
    c.get_legs()[0]->close(99, 101);
    c.get_legs()[1]->close(99, 101);
    EXPECT_TRUE(c.get_is_open());
    EXPECT_EQ(c.get_status(), trade_state::open);

    composite_trade open_leg;
    open_leg.add_leg(share_leg());
    composite_trade d;
    d.read_tagged_text(std::string_view(with_value(open_leg.to_tagged_text(), "is_open", "FALSE")));
    EXPECT_EQ(d.get_status(), trade_state::closed);
    EXPECT_TRUE(d.get_is_open());
    EXPECT_EQ(d.get_status(), trade_state::open);
}

TEST_F(CompositeTrade, OrderTextsFollowTheLegs)
{
    const composite_trade c = mixed();
    std::string expected;
    for (const auto& leg : c.get_legs())
        expected += leg->get_open_order_text() + "\n";
    EXPECT_EQ(c.get_open_order_text(), expected);
    expected.clear();
    for (const auto& leg : c.get_legs())
        expected += leg->get_close_order_text() + "\n";
    EXPECT_EQ(c.get_close_order_text(), expected);
    // No order text of any kind asks for credentials.
    for (const std::string& text : {c.get_open_order_text(), c.get_close_order_text()}) {
        EXPECT_EQ(text.find("USERNAME"), std::string::npos);
        EXPECT_EQ(text.find("GIVE YOUR"), std::string::npos);
        EXPECT_EQ(text.find("give your"), std::string::npos);
    }
}

} // namespace
