/*
 * Pins the arithmetic, closing rules, order texts and record format of spread_bet. The tests start
 * from small factory bets, set prices or costs on them and compare the results with figures that
 * can be worked out by hand. A bet is valued as its stake times the points between entry and exit:
 * an up-bet enters at the offer and leaves at the bid, a down-bet the other way round. Once
 * closed, a bet keeps its profit, and a record that cannot be read whole leaves the bet as it was.
 */
#include "trades/spread_bet.h"

#include <gtest/gtest.h>

#include "trades/record_reader.h"
#include "trades_test_support.h"

namespace {

using trades_test::fixed_now;
using trades_test::with_login_note;

// The fixed clock makes times repeatable: the expiry written in the record test, 45001.25, is one
// day after the pinned time.
class SpreadBet : public trades_test::fixed_clock {
protected:
    // An up-bet of £10 a point on a London share quoted 248-250p, no costs.
    static spread_bet lse_up(double stake = 10)
    {
        spread_bet t;
        t.set_symbol("ABC");
        t.set_market("LSE");
        t.set_action(trade_action::buy);
        t.set_offer_price(250);
        t.set_bid_price(248);
        t.set_stake(stake);
        return t;
    }

    // A down-bet of $2 a point (a point is a cent) on a dollar share quoted 50-50.1.
    static spread_bet nys_down()
    {
        spread_bet t;
        t.set_symbol("IBM");
        t.set_market("NYS");
        t.set_action(trade_action::sell);
        t.set_bid_price(50);
        t.set_offer_price(50.1);
        t.set_stake(2);
        return t;
    }
};

TEST_F(SpreadBet, ValuesTheStakeTimesThePointsMoved)
{
    // Entry is 10 x 250 = 2500, and the default levels are 3 % and 5 % of it, 75 and 125. The
    // second argument of get_profit_at_price is a spread in percent: at 260 with 1 the bet leaves
    // at 257.4, giving 10 x 7.4 = 74. Set percentages work on different sides: the target is 5 %
    // of the bid value 2480, the stop 3 % of the offer value 2500.
    spread_bet up = lse_up();
    EXPECT_DOUBLE_EQ(up.get_num_units(), 1000);
    EXPECT_DOUBLE_EQ(up.get_size(), 10);
    EXPECT_DOUBLE_EQ(up.get_entry_value(), 2500);
    EXPECT_DOUBLE_EQ(up.get_stop_loss_level(), 75);
    EXPECT_DOUBLE_EQ(up.get_profit_target_level(), 125);
    EXPECT_DOUBLE_EQ(up.get_profit_at_price(260, 0), 100);
    EXPECT_NEAR(up.get_profit_at_price(260, 1), 74, 1e-9);
    EXPECT_DOUBLE_EQ(up.get_profit_at_bid_offer(259, 261), 90);
    up.set_profit_target_percent(5);
    up.set_stop_loss_percent(3);
    EXPECT_DOUBLE_EQ(up.get_profit_target(), 124);
    EXPECT_DOUBLE_EQ(up.get_stop_loss(), 75);

    // On a dollar share a point is a cent, so a stake of 2 stands for 200 units and a fall of one
    // dollar earns 200. The exit uses the offer, 49 or 51, not the bid.
    const spread_bet down = nys_down();
    EXPECT_DOUBLE_EQ(down.get_num_units(), 200);
    EXPECT_DOUBLE_EQ(down.get_entry_value(), 10000);
    EXPECT_NEAR(down.get_profit_at_price(49, 0), 200, 1e-9);
    EXPECT_NEAR(down.get_profit_at_bid_offer(48.9, 49), 200, 1e-9);
    EXPECT_NEAR(down.get_profit_at_bid_offer(50.9, 51), -200, 1e-9);
}

// The financing used to be the same for a stake of 1 and of 10: it is charged per point of
// stake. At a stake of 1 the charge is what it always was.
TEST_F(SpreadBet, FinancingIsChargedPerPointOfStake)
{
    struct row {
        const char* market;
        double stake, flat_rate, exit_offer, closing_cost;
    };
    // The financing is 3 % a year on the value at the exit offer for the 10 days to expiry. At a
    // stake of 1, LSE gives 250 x 0.03 x 10 / 365 = 0.2055, and NYS gives 4900 x 0.03 x 10 / 365 =
    // 4.0274, since a dollar is 100 points. The 0.5 enters no expected figure.
    for (const row r : {row{"LSE", 1, 5, 250, 5 + 2.5 * 10 * 3 / 365},   // 5.2054795
                        row{"LSE", 10, 5, 250, 5 + 25.0 * 10 * 3 / 365},  // 7.0547945
                        row{"NYS", 1, 0, 49, 49.0 * 10 * 3 / 365},        // 4.0273973
                        row{"NYS", 2, 0, 49, 98.0 * 10 * 3 / 365}}) {     // 8.0547945
        for (const char* action : {"BUY", "SELL"}) {
            spread_bet t = lse_up(r.stake);
            t.set_market(r.market);
            t.set_action(recorded_action::from_text(action));
            t.set_transaction_cost(r.flat_rate, 0.5, 3);
            t.set_expiry(fixed_now + 10);
            EXPECT_NEAR(t.get_closing_cost(1, r.exit_offer), r.closing_cost, 1e-9)
                << r.market << " " << r.stake << " " << action;
            // The exit bid plays no part in the closing cost, whichever way the bet runs.
            EXPECT_DOUBLE_EQ(t.get_closing_cost(999, r.exit_offer),
                             t.get_closing_cost(1, r.exit_offer));
            EXPECT_DOUBLE_EQ(t.get_opening_cost(), r.flat_rate);
            EXPECT_NEAR(t.get_total_cost(1, r.exit_offer), r.closing_cost + r.flat_rate, 1e-9);
        }
    }
    EXPECT_NEAR(5 + 2.5 * 10 * 3 / 365, 5.2054795, 1e-7);
    EXPECT_NEAR(5 + 25.0 * 10 * 3 / 365, 7.0547945, 1e-7);
}

TEST_F(SpreadBet, PointSizeFollowsTheMoneyScale)
{
    // The scale is worked out again after a change of symbol or market, so the same object goes
    // from pence to dollars and back.
    spread_bet t;
    t.set_symbol("^NDX");
    t.set_market("NAS");
    EXPECT_TRUE(t.get_price_in_pennies());
    t.set_symbol("MSFT");
    EXPECT_FALSE(t.get_price_in_pennies());
    t.set_market("LSE");
    EXPECT_TRUE(t.get_price_in_pennies());
    t.set_offer_price(250);
    t.set_bid_price(248);
    EXPECT_DOUBLE_EQ(t.get_last_price(), 249);
}

TEST_F(SpreadBet, CopiesAndCloses)
{
    spread_bet source = lse_up(2.5);
    source.set_last_price(266);  // 2.5 x 16 points
    ASSERT_DOUBLE_EQ(source.get_current_profit(), 40);
    // The scaling copy multiplies the stake and the running profit by 3 but keeps the identifier.
    const spread_bet tripled(source, 3);
    EXPECT_DOUBLE_EQ(tripled.get_stake(), 7.5);
    EXPECT_DOUBLE_EQ(tripled.get_current_profit(), 120);
    EXPECT_DOUBLE_EQ(tripled.get_stop_loss(), -1000);
    EXPECT_EQ(tripled.get_id(), source.get_id());
    EXPECT_EQ(tripled.get_id().substr(0, 4), "SBET");

    spread_bet estimated = lse_up();
    // An estimated close puts the quote 2 % either side of 100 but takes the profit at 100 itself,
    // -1500. A close at a real quote takes it at the bid of 98, -1520, and a second close changes
    // nothing.
    estimated.close_at_estimated_price(100, 2);
    EXPECT_DOUBLE_EQ(estimated.get_closing_offer_price(), 102);
    EXPECT_DOUBLE_EQ(estimated.get_closing_bid_price(), 98);
    EXPECT_DOUBLE_EQ(estimated.get_profit_made(), 10 * (100 - 250));
    spread_bet priced = lse_up();
    priced.close(98, 102);
    EXPECT_DOUBLE_EQ(priced.get_last_price(), 100);
    EXPECT_DOUBLE_EQ(priced.get_profit_made(), 10 * (98 - 250));
    priced.close(300, 302);
    EXPECT_DOUBLE_EQ(priced.get_profit_made(), 10 * (98 - 250));
}

TEST_F(SpreadBet, OrderTexts)
{
    spread_bet up = lse_up(2.5);
    EXPECT_EQ(up.get_open_order_text(),
              with_login_note("BUY the spread on ABC:LSE at (248.00, 250.00) for 2.50 per point\n"
                          "on my account, account name "));
    EXPECT_EQ(up.get_close_order_text(),
              with_login_note("SELL the spread on ABC:LSE at 2.50 per point  on my account, account "
                          "name "));
    up.set_offer_price(2500000);
    EXPECT_NE(up.get_open_order_text().find(", 2500000.00)"), std::string::npos);
    EXPECT_TRUE(nys_down().get_close_order_text().starts_with("BUY the spread"));
    // Lower-case "buy" does not count as a purchase, so the bet is closed by buying.
    up.set_action(recorded_action::from_text("buy"));
    EXPECT_TRUE(up.get_close_order_text().starts_with("BUY the spread"));
}

TEST_F(SpreadBet, RecordRoundTripAndAMissingStake)
{
    spread_bet t = lse_up(2.5);
    t.set_transaction_cost(5, 0.5, 3);
    const std::string text = t.to_tagged_text();
    EXPECT_TRUE(text.starts_with("<spread_bet>\n"));
    EXPECT_NE(text.find(" <stake> 2.5 </stake>\n"), std::string::npos);
    EXPECT_NE(text.find(" <expiry> 45001.25 </expiry> \n"), std::string::npos);
    spread_bet back;
    back.read_tagged_text(std::string_view(text));
    EXPECT_EQ(back.to_tagged_text(), text);

    // Without its stake the record is cut short: refused, never read as a stake of -1.
    EXPECT_THROW(back.read_tagged_text(std::string_view(trades_test::without_line(text, "stake"))),
                 damaged_record);
    // The refused read has not touched the stake taken from the earlier, complete record.
    EXPECT_DOUBLE_EQ(back.get_stake(), 2.5);
}

} // namespace
