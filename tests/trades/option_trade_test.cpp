#include "trades/option_trade.h"

#include <gtest/gtest.h>

#include "trades/record_reader.h"
#include "trades_test_support.h"

namespace {

using trades_test::fixed_now;
using trades_test::with_login_note;

class OptionTrade : public trades_test::fixed_clock {
protected:
    // 10 calls of 1000 shares on a London share, strike 500p, bought at 30p (bid 28p), £15 a
    // deal and 0.5 % commission.
    static option_trade bought_call()
    {
        option_trade t;
        t.set_u_symbol("ABC");
        t.set_u_market("LSE");
        t.set_action(trade_action::buy);
        t.set_type(option_type::call);
        t.set_strike(500);
        t.set_offer_price(30);
        t.set_bid_price(28);
        t.set_num_contracts(10);
        t.set_shares_per_contract(1000);
        t.set_transaction_cost(15, 0.5);
        return t;
    }

    // 5 puts of 100 shares on a dollar share, strike $40, written at $2.50, no costs.
    static option_trade put(const char* action, double price)
    {
        option_trade t;
        t.set_u_symbol("IBM");
        t.set_u_market("NYS");
        t.set_action(recorded_action::from_text(action));
        t.set_type(option_type::put);
        t.set_strike(40);
        t.set_bid_price(price);
        t.set_offer_price(price);
        t.set_num_contracts(5);
        t.set_shares_per_contract(100);
        return t;
    }
};

TEST_F(OptionTrade, ValuationTable)
{
    const option_trade call = bought_call();
    EXPECT_DOUBLE_EQ(call.get_num_units(), 10000);
    EXPECT_DOUBLE_EQ(call.get_entry_value(), 50000);
    EXPECT_DOUBLE_EQ(call.get_entry_price(), 500);
    EXPECT_DOUBLE_EQ(call.get_size(), 10);
    EXPECT_DOUBLE_EQ(call.get_opening_cost(), 30);
    EXPECT_DOUBLE_EQ(call.get_closing_cost(1, 2), 30);
    EXPECT_DOUBLE_EQ(call.get_total_cost(700, 800), 60);
    EXPECT_DOUBLE_EQ(call.get_profit_at_price(560, 0), 2940);
    EXPECT_DOUBLE_EQ(call.get_profit_at_price(480, 0), -3060);
    EXPECT_DOUBLE_EQ(call.get_closing_cost_at(62, 64), 46);
    EXPECT_DOUBLE_EQ(call.get_total_cost_at(62, 64), 76);
    EXPECT_DOUBLE_EQ(call.get_profit_at_bid_offer(62, 64), 3124);

    struct row {
        const char* action;
        double premium, price, spread, profit;
    };
    // A sale is valued at the higher estimate of the underlying, a purchase at the lower.
    for (const row r : {row{"SELL", 2.5, 35, 0, -1250}, row{"SELL", 2.5, 45, 0, 1250},
                        row{"SELL", 2.5, 38, 0, 250}, row{"SELL", 2.5, 38, 10, 1250},
                        row{"BUY", 2.7, 38, 10, 1550}}) {
        EXPECT_NEAR(put(r.action, r.premium).get_profit_at_price(r.price, r.spread), r.profit,
                    1e-9)
            << r.action << " " << r.price << " " << r.spread;
    }
}

TEST_F(OptionTrade, TargetsArePercentagesOfTheEntryValueAndStoredAsLevels)
{
    option_trade t = bought_call();
    EXPECT_DOUBLE_EQ(t.get_stop_loss_level(), -1000);
    EXPECT_DOUBLE_EQ(t.get_profit_target_level(), 0);
    t.set_stop_loss_percent(3);
    t.set_profit_target_percent(5);
    EXPECT_DOUBLE_EQ(t.get_stop_loss_level(), 1500);
    EXPECT_DOUBLE_EQ(t.get_profit_target_level(), 2500);
}

TEST_F(OptionTrade, EachOfTheThreeClosesStoresItsOwnProfitAndPrices)
{
    option_trade estimated = bought_call();
    estimated.close_at_estimated_price(560, 0);
    EXPECT_DOUBLE_EQ(estimated.get_profit_made(), 2940);
    EXPECT_DOUBLE_EQ(estimated.get_last_price(), 560);
    EXPECT_DOUBLE_EQ(estimated.get_closing_bid_price(), 0);
    EXPECT_DOUBLE_EQ(estimated.get_closing_offer_price(), 0);

    // The underlying's bid and offer, either way round: valued at 100 with a 1 % half spread.
    for (const auto& [bid, offer] : {std::pair{99.0, 101.0}, std::pair{101.0, 99.0}}) {
        option_trade t = put("SELL", 2.5);
        const double expected = t.get_profit_at_price(100, 1);
        t.close_at_prices(bid, offer);
        EXPECT_DOUBLE_EQ(t.get_profit_made(), expected) << bid;
        EXPECT_DOUBLE_EQ(t.get_last_price(), 100);
        EXPECT_DOUBLE_EQ(t.get_closing_bid_price(), 0);
    }

    option_trade own = bought_call();
    own.set_last_price(530);
    own.close(62, 64);
    EXPECT_DOUBLE_EQ(own.get_profit_made(), 3124);
    EXPECT_DOUBLE_EQ(own.get_closing_bid_price(), 62);
    EXPECT_DOUBLE_EQ(own.get_closing_offer_price(), 64);
    EXPECT_DOUBLE_EQ(own.get_last_price(), 530);
    EXPECT_DOUBLE_EQ(own.get_current_profit(), 0);
    // Once closed, nothing closes it again.
    own.close(1, 2);
    own.close_at_prices(1, 2);
    own.close_at_estimated_price(1, 0);
    EXPECT_DOUBLE_EQ(own.get_profit_made(), 3124);
    EXPECT_DOUBLE_EQ(own.get_closing_bid_price(), 62);

    // No middle price to divide by: closed all the same.
    option_trade no_mid = bought_call();
    no_mid.close_at_prices(0, 0);
    EXPECT_FALSE(no_mid.get_is_open());
    EXPECT_DOUBLE_EQ(no_mid.get_profit_made(), -3060);
}

TEST_F(OptionTrade, NamesColoursAndTheExactWordsCallAndBuy)
{
    option_trade t = bought_call();
    EXPECT_EQ(t.get_type_name(), "CALL_OPTION");
    EXPECT_EQ(t.get_base_type_name(), "OPTION");
    EXPECT_EQ(t.get_colour(), 12446205);
    EXPECT_EQ(t.get_symbol_key(), "ABC.LSE");
    EXPECT_EQ(t.get_id().substr(0, 2), "OP");
    EXPECT_DOUBLE_EQ(t.get_expiry(), 0);
    t.set_type(recorded_option_type::from_text("call"));
    EXPECT_EQ(t.get_type_name(), "PUT_OPTION");
    EXPECT_EQ(t.get_colour(), 10411516);
    t.set_type(option_type::call);
    t.set_action(recorded_action::from_text("buy"));
    // Written at the bid of 28 (each deal 0.005 x 2800 + 15 = 29), out of the money at 480.
    EXPECT_DOUBLE_EQ(t.get_profit_at_price(480, 0), 2800 - 29 * 2);
}

TEST_F(OptionTrade, ScaledCopy)
{
    option_trade source = bought_call();
    source.set_stop_loss_percent(3);
    source.set_last_price(560);
    const option_trade tripled(source, 3);
    EXPECT_EQ(tripled.get_num_contracts(), 30);
    EXPECT_DOUBLE_EQ(tripled.get_current_profit(), 3 * 2940);
    EXPECT_DOUBLE_EQ(tripled.get_stop_loss_level(), 1500);
    EXPECT_EQ(tripled.get_id(), source.get_id());
}

TEST_F(OptionTrade, OrderTexts)
{
    option_trade t = bought_call();
    EXPECT_EQ(t.get_open_order_text(),
              with_login_note("BUY 10 of ABC:LSE CALL OPTIONS at strike price 500.00 at OFFER price "
                          "of 30.00 on my account, account name "));
    EXPECT_EQ(put("SELL", 2.5).get_open_order_text(),
              with_login_note("SELL 5 of IBM:NYS PUT OPTIONS at strike price 40.00 at BID price of "
                          "2.50 on my account, account name "));
}

// The close order quotes the price the option was closed at, or asks for the current one; never
// the entry bid, a price the option no longer trades at.
TEST_F(OptionTrade, CloseOrderQuotesTheClosingPriceNotTheEntryPrice)
{
    option_trade t = bought_call();
    EXPECT_EQ(t.get_close_order_text(),
              with_login_note("SELL 10 of ABC:LSE CALL OPTIONS at strike price 500.00 at current BID "
                          "price on my account, account name "));
    t.close(62, 64);
    EXPECT_EQ(t.get_close_order_text(),
              with_login_note("SELL 10 of ABC:LSE CALL OPTIONS at strike price 500.00 at BID price "
                          "of 62.00 on my account, account name "));
    option_trade written = put("SELL", 2.5);
    written.close(1.1, 1.25);
    EXPECT_TRUE(written.get_close_order_text().starts_with(
        "BUY 5 of IBM:NYS PUT OPTIONS at strike price 40.00 at OFFER price of 1.25 on"));
}

TEST_F(OptionTrade, RecordPrecisionSwitchesAtTheCostBlock)
{
    option_trade t = bought_call();
    t.set_strike(512.345678);
    t.set_last_price(560.123456789);
    const std::string text = t.to_tagged_text();
    // Before the cost block the fresh stream's 6 digits, after it 12.
    EXPECT_NE(text.find(" <strike> 512.346 </strike> \n"), std::string::npos) << text;
    EXPECT_NE(text.find(" <creation_time> 45000.2 </creation_time>\n"), std::string::npos);
    EXPECT_NE(text.find(" <last_u_price> 560.123456789 </last_u_price>\n"), std::string::npos);
    EXPECT_NE(text.find(" <type> CALL </type> \n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 16), "</option_trade>\n");

    option_trade back;
    back.read_tagged_text(std::string_view(text));
    EXPECT_EQ(back.get_id(), t.get_id());
    EXPECT_EQ(back.to_tagged_text(), text);
}

TEST_F(OptionTrade, RecordsWithMissingOrWrongLines)
{
    // The scale flag contradicting the market is corrected by the rule; a number that is none
    // reads as the conversions give.
    const std::string full = bought_call().to_tagged_text();
    std::string edited = trades_test::with_value(full, "u_market", "LSE");
    edited = trades_test::with_value(edited, "u_price_in_pennies", "FALSE");
    edited = trades_test::with_value(edited, "num_contracts", "some");
    option_trade t;
    t.read_tagged_text(std::string_view(edited));
    EXPECT_TRUE(t.get_u_price_in_pennies());
    EXPECT_EQ(t.get_num_contracts(), 0);
    // A line missing is a record cut short: refused, the trade left as it was.
    EXPECT_THROW(t.read_tagged_text(std::string_view(trades_test::without_line(full, "strike"))),
                 damaged_record);
    EXPECT_EQ(t.get_num_contracts(), 0);
}

} // namespace
