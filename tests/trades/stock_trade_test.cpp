/*
 * Pins how stock_trade values, closes, copies, describes and stores a share deal. A purchase
 * enters at the offer and leaves at the bid, a sale the reverse, and pence prices are divided by
 * 100 to give money. Costs fall on both ends of the deal, with stamp duty on whichever end buys.
 * Closing stores the profit and the closing quote, after which the live profit figures read 0 and
 * later closes are ignored. The record tests write a trade as tagged text, read it back and damage
 * it on purpose.
 */
#include "trades/stock_trade.h"

#include <sstream>

#include <gtest/gtest.h>

#include "trades/record_reader.h"
#include "trades_test_support.h"

namespace {

using trades_test::fixed_now;
using trades_test::with_login_note;
using trades_test::with_value;
using trades_test::without_line;

// The pinned clock fixes the creation time, the expiry and the number inside the identifier, so
// whole records can be compared as text.
class StockTrade : public trades_test::fixed_clock {
protected:
    // 1000 shares of a London share bought at 250p (bid 248p), £10 a deal, 0.5 % commission,
    // 0.5 % stamp duty.
    static stock_trade lse_buy()
    {
        stock_trade t;
        t.set_symbol("ABC");
        t.set_market("LSE");
        t.set_action(trade_action::buy);
        t.set_offer_price(250);
        t.set_bid_price(248);
        t.set_num_shares(1000);
        t.set_transaction_cost(10, 0.5, 0.5);
        return t;
    }

    // 100 shares sold short at $50 on a dollar market, no costs.
    static stock_trade nys_sale(double bid = 50)
    {
        stock_trade t;
        t.set_symbol("IBM");
        t.set_market("NYS");
        t.set_action(trade_action::sell);
        t.set_bid_price(bid);
        t.set_offer_price(bid + 1);
        t.set_num_shares(100);
        return t;
    }
};

TEST_F(StockTrade, ValuesAPencePurchaseAndADollarSale)
{
    // Opening costs 10 + 12.50 commission + 12.50 duty on 2500 = 35. Selling at the bid of 260
    // brings 2600 and costs 10 + 13 = 23, with no duty, so the profit is 100 - 58 = 42. At a price
    // of 261 with no spread the gain is 110 and the closing cost 23.05, which leaves 51.95. The
    // levels 75 and 125 are 3 % and 5 % of the entry value.
    const stock_trade buy = lse_buy();
    EXPECT_DOUBLE_EQ(buy.get_opening_cost(), 35);
    EXPECT_DOUBLE_EQ(buy.get_entry_value(), 2500);
    EXPECT_DOUBLE_EQ(buy.get_stop_loss_level(), 75);
    EXPECT_DOUBLE_EQ(buy.get_profit_target_level(), 125);
    EXPECT_DOUBLE_EQ(buy.get_closing_cost(260, 262), 23);
    EXPECT_DOUBLE_EQ(buy.get_total_cost(260, 262), 58);
    EXPECT_DOUBLE_EQ(buy.get_profit_at_bid_offer(260, 262), 42);
    EXPECT_DOUBLE_EQ(buy.get_profit_at_price(261, 0), 51.95);
    EXPECT_DOUBLE_EQ(buy.get_margin(), 0);

    // The sale is bought back at the offer of 45, so the bid of 44 does not matter: (50 - 45) x
    // 100 = 500.
    const stock_trade sale = nys_sale();
    EXPECT_DOUBLE_EQ(sale.get_profit_at_bid_offer(44, 45), 500);
    EXPECT_DOUBLE_EQ(sale.get_profit_at_price(45, 0), 500);
    // Stamp duty falls on buying back a sale.
    stock_trade taxed = nys_sale();
    // Opening a sale carries no duty; buying back 100 shares at 45 is charged 1 % of 4500.
    taxed.set_transaction_cost(0, 0, 1);
    EXPECT_DOUBLE_EQ(taxed.get_opening_cost(), 0);
    EXPECT_DOUBLE_EQ(taxed.get_closing_cost(44, 45), 45);
}

TEST_F(StockTrade, OnlyTheExactWordBuyMakesAPurchase)
{
    // A real sale opened at a bid of 100 gains when prices fall: bought back at 92 it earns 8 a
    // share.
    stock_trade falling = nys_sale(100);
    EXPECT_GT(falling.get_profit_at_bid_offer(90, 92), 0);
    EXPECT_GT(falling.get_profit_at_price(91, 0), 0);
    // The match is exact and respects case. Any of these words turns the 250p purchase into a
    // sale, which loses when the price rises to 261.
    for (const char* action : {"buy", "", "Buy"}) {
        stock_trade t = lse_buy();
        t.set_action(recorded_action::from_text(action));
        // Valued as a sale opened at the bid of 248.
        EXPECT_DOUBLE_EQ(t.get_entry_price(), 248) << action;
        EXPECT_LT(t.get_profit_at_price(261, 0), 0) << action;
    }
}

TEST_F(StockTrade, ProfitCurveStepsFromJustAboveTheStartAndNeverLoopsOnABadStep)
{
    // The first point lies one step above the start, and a step is taken as long as the last price
    // is below the end. From 10 to 12.5 by 1 that gives 11, 12 and 13, so the last point may pass
    // the end. Near 1e17 neighbouring doubles are 16 apart, so adding 1 does not move the price
    // and the loop needs a stop of its own.
    const stock_trade t = nys_sale();
    EXPECT_TRUE(t.get_profit_curve(10, 10, 1, 0).empty());
    const auto curve = t.get_profit_curve(10, 12.5, 1, 0);
    ASSERT_EQ(curve.size(), 3u);
    EXPECT_DOUBLE_EQ(curve[0].x, 11);
    EXPECT_DOUBLE_EQ(curve[2].x, 13);
    EXPECT_DOUBLE_EQ(curve[1].y, t.get_profit_at_price(12, 0));
    // A step of 0 or below would never reach the end: no points.
    EXPECT_TRUE(t.get_profit_curve(10, 20, 0, 0).empty());
    EXPECT_TRUE(t.get_profit_curve(10, 20, -1, 0).empty());
    // Too small a step to move the price: the curve ends where the price stops moving.
    EXPECT_LE(t.get_profit_curve(1e17, 2e17, 1, 0).size(), 1u);
}

TEST_F(StockTrade, ClosingKeepsTheRealisedProfitAndTheClosingPrices)
{
    stock_trade estimated = lse_buy();
    // The expected profit has to be taken while the trade is open, because the same call returns 0
    // once it is closed.
    const double at_100 = estimated.get_profit_at_price(100, 0);
    // The quote is set 2 % either side of 100, while the profit is valued at 100 without a spread.
    estimated.close_at_estimated_price(100, 2);
    EXPECT_DOUBLE_EQ(estimated.get_closing_offer_price(), 102);
    EXPECT_DOUBLE_EQ(estimated.get_closing_bid_price(), 98);
    EXPECT_DOUBLE_EQ(estimated.get_profit_made(), at_100);
    EXPECT_DOUBLE_EQ(estimated.get_last_price(), 100);

    stock_trade priced = lse_buy();
    const double at_quote = priced.get_profit_at_bid_offer(98, 102);
    EXPECT_DOUBLE_EQ(priced.get_profit_made(), 0);  // still open
    priced.close(98, 102);
    EXPECT_EQ(priced.get_status(), trade_state::closed);
    // The last price becomes the middle of the closing quote, (98 + 102) / 2.
    EXPECT_DOUBLE_EQ(priced.get_last_price(), 100);
    EXPECT_DOUBLE_EQ(priced.get_profit_made(), at_quote);
    EXPECT_DOUBLE_EQ(priced.get_current_profit(), 0);
    EXPECT_DOUBLE_EQ(priced.get_profit_at_price(300, 0), 0);
    EXPECT_DOUBLE_EQ(priced.get_profit_at_bid_offer(300, 301), 0);
    // A closed trade ignores new prices, so its last price stays at the closing middle.
    priced.set_last_price(500);
    EXPECT_DOUBLE_EQ(priced.get_last_price(), 100);
    EXPECT_DOUBLE_EQ(priced.get_current_profit(), 0);
}

// Closing again used to value the closed trade at 0 and store that as its profit.
TEST_F(StockTrade, ClosingAClosedTradeChangesNothing)
{
    // The first close fixes 42 as the profit and 261 as the last price. The three later calls
    // cover the different ways of closing, and none of them may replace those figures.
    stock_trade t = lse_buy();
    t.close_at_prices(260, 262);
    ASSERT_DOUBLE_EQ(t.get_profit_made(), 42);
    t.close_at_prices(300, 302);
    t.close_at_estimated_price(10, 1);
    t.close(1, 2);
    EXPECT_DOUBLE_EQ(t.get_profit_made(), 42);
    EXPECT_DOUBLE_EQ(t.get_closing_bid_price(), 260);
    EXPECT_DOUBLE_EQ(t.get_closing_offer_price(), 262);
    EXPECT_DOUBLE_EQ(t.get_last_price(), 261);
}

TEST_F(StockTrade, IdentityCopiesAndTargets)
{
    const stock_trade t = lse_buy();
    const std::string id = t.get_id();
    // An identifier is the kind, the creation time and three lower-case letters. The letters vary
    // from run to run, so they are checked for their range, not their value.
    const std::string stamp = "ST45000.25";
    ASSERT_EQ(id.size(), stamp.size() + 3);
    EXPECT_EQ(id.substr(0, stamp.size()), stamp);
    for (char c : id.substr(stamp.size()))
        EXPECT_TRUE(c >= 'a' && c <= 'z') << id;
    EXPECT_DOUBLE_EQ(t.get_creation_time(), fixed_now);
    EXPECT_DOUBLE_EQ(t.get_expiry(), fixed_now + 1);
    EXPECT_EQ(t.get_symbol_key(), "ABC.LSE");
    EXPECT_EQ(t.get_status(), trade_state::open);
    EXPECT_FALSE(t.get_is_composite());
    // With no last price set, the middle of 248 and 250 is used.
    EXPECT_DOUBLE_EQ(t.get_last_price(), 249);

    stock_trade targeted = lse_buy();
    targeted.set_profit_target_percent(5);  // on the bid
    targeted.set_stop_loss_percent(3);      // on the offer
    // 5 % of the bid value 2480 is 124, and 3 % of the offer value 2500 is 75.
    EXPECT_DOUBLE_EQ(targeted.get_profit_target(), 124);
    EXPECT_DOUBLE_EQ(targeted.get_stop_loss(), 75);

    stock_trade source = nys_sale();
    source.set_last_price(45);
    // The scaling copy multiplies the share count and the stop loss but keeps the source's
    // identifier, so an identifier alone does not tell the two apart.
    const stock_trade tripled(source, 3);
    EXPECT_EQ(tripled.get_num_shares(), 300);
    EXPECT_DOUBLE_EQ(tripled.get_stop_loss(), -3000);
    EXPECT_EQ(tripled.get_id(), source.get_id());
    EXPECT_DOUBLE_EQ(tripled.get_current_profit(), 500);
    const stock_trade copy(source);
    EXPECT_EQ(copy.to_tagged_text(), source.to_tagged_text());
}

TEST_F(StockTrade, MoneyScaleFollowsTheMarketAndTheFourIndices)
{
    stock_trade t;
    t.set_symbol("VOD");
    t.set_market("LSE");
    EXPECT_TRUE(t.get_price_in_pennies());
    t.set_market("NYS");
    EXPECT_FALSE(t.get_price_in_pennies());
    t.set_market("lse");
    EXPECT_FALSE(t.get_price_in_pennies());
    // The market is still "lse", which on its own gave a false flag, so here the index symbol
    // alone switches the trade to pence.
    for (const char* index : {"^DJIA", "^NDX", "^IXIC", "^STOXX50E"}) {
        t.set_symbol(index);
        EXPECT_TRUE(t.get_price_in_pennies()) << index;
    }
}

TEST_F(StockTrade, RecordBytesInAFreshStream)
{
    stock_trade t = lse_buy();
    t.set_pfolio_user_name("Ann & Bo <pf>");
    t.set_owner_pfolio_id("PF1");
    // More digits are given than the record keeps: it is written as 45000.1, and the part lost
    // does not come back on reading.
    t.set_time_executed(45000.123456789);
    // Setting a composite id is enough for the record to say TRUE in is_composite.
    t.set_composite_id("CMP1abc");
    // The comparison is byte for byte, including the trailing space after closing_bid_price and
    // expiry, the two spaces in an empty field and the unindented inner cost block. Changing the
    // order or spacing of the writer breaks this test.
    const std::string expected =
        "<stock_trade>\n"
        " <id> " + t.get_id() + " </id>\n"
        " <is_composite> TRUE </is_composite>\n"
        " <composite_id> CMP1abc </composite_id>\n"
        " <symbol> ABC </symbol>\n"
        " <market> LSE </market>\n"
        " <owner_pfolio_id> PF1 </owner_pfolio_id>\n"
        " <pfolio_user_name> Ann &amp; Bo &lt;pf&gt; </pfolio_user_name>\n"
        " <account_name>  </account_name>\n"
        // Before the cost block: the fresh stream's 6 digits.
        " <time_executed> 45000.1 </time_executed>\n"
        " <cost>\n"
        "<transaction_cost>\n"
        " <flat_rate> 10 </flat_rate>\n"
        " <percentage> 0.5 </percentage>\n"
        " <tax> 0.5 </tax>\n"
        " <daily_finance_rate> 0 </daily_finance_rate>\n"
        "</transaction_cost>\n"
        " </cost>\n"
        " <is_open> TRUE </is_open>\n"
        " <action> BUY </action>\n"
        " <num_shares> 1000 </num_shares>\n"
        " <creation_time> 45000.25 </creation_time>\n"
        " <offer_price> 250 </offer_price>\n"
        " <closing_offer_price> 0 </closing_offer_price>\n"
        " <closing_bid_price> 0 </closing_bid_price> \n"
        " <bid_price> 248 </bid_price>\n"
        " <profit_made> 0 </profit_made>\n"
        " <stop_loss> -1000 </stop_loss>\n"
        " <profit_target> 0 </profit_target>\n"
        " <expiry> 45001.25 </expiry> \n"
        " <last_price> 249 </last_price>\n"
        " <price_in_pennies> TRUE </price_in_pennies>\n"
        "</stock_trade>\n";
    EXPECT_EQ(t.to_tagged_text(), expected);

    // Read back and written again: the same bytes.
    stock_trade back;
    // Reading goes through a stream here and through a string view in the next test, so both
    // overloads are covered. The name must come back with its & and < restored.
    std::istringstream in(expected);
    back.read_tagged_text(in);
    EXPECT_EQ(back.get_pfolio_user_name(), "Ann & Bo <pf>");
    EXPECT_EQ(back.to_tagged_text(), expected);
}

TEST_F(StockTrade, RecordsWithMissingOrWrongLines)
{
    const std::string full = lse_buy().to_tagged_text();
    // A line missing is a record cut short: refused, the trade left as it was.
    stock_trade t;
    // A complete record is loaded first so that the failed read has known content to leave alone.
    t.read_tagged_text(std::string_view(full));
    EXPECT_THROW(t.read_tagged_text(std::string_view(without_line(full, "bid_price"))), damaged_record);
    EXPECT_EQ(t.to_tagged_text(), full);

    // A hand-edited file: lines in another order, the scale flag contradicting the market,
    // values that are no numbers.
    const std::string first_line = full.substr(full.find('\n') + 1, full.find(" <is_composite>") - full.find('\n') - 1);
    // The whole id line, with its line break, is cut out and put back near the end, since fields
    // are found by name and not by position.
    std::string edited = full;
    edited.erase(edited.find(first_line), first_line.size());
    edited.insert(edited.find(" <price_in_pennies>"), first_line);
    edited = with_value(edited, "price_in_pennies", "FALSE");
    edited = with_value(edited, "num_shares", "12");
    edited = with_value(edited, "is_open", "yes");
    edited = with_value(edited, "offer_price", "1e3");
    edited = with_value(edited, "tax", "n/a");
    // A line that is present but holds no number does not refuse the record, unlike a missing
    // line. The tax "n/a" becomes -1, the LSE market overrules the FALSE scale flag, and 12 shares
    // at 1e3 pence are worth 120.
    t.read_tagged_text(std::string_view(edited));
    EXPECT_TRUE(t.get_price_in_pennies());
    EXPECT_EQ(t.get_num_shares(), 12);
    EXPECT_TRUE(t.get_is_open());
    EXPECT_DOUBLE_EQ(t.get_entry_value(), 120);
    EXPECT_DOUBLE_EQ(t.get_transaction_cost().tax, -1);
}

TEST_F(StockTrade, OrderTextsQuoteFixedPricesAndNeverAskForAPassword)
{
    stock_trade t = lse_buy();
    EXPECT_EQ(t.get_open_order_text(),
              with_login_note("BUY 1000 shares of ABC:LSE at OFFER price of 250.00 on my account, "
                          "account name \n"));
    EXPECT_EQ(t.get_close_order_text(),
              with_login_note("SELL 1000 shares of ABC:LSE on my account, account name -\n"));
    // Six significant digits would turn this price into 2.5e+06, which must not reach an order.
    t.set_offer_price(2500000);
    EXPECT_NE(t.get_open_order_text().find("price of 2500000.00 on"), std::string::npos);
    t.set_offer_price(1234.5678);
    EXPECT_NE(t.get_open_order_text().find("price of 1234.5678 on"), std::string::npos);

    // A sale is opened at the bid, so its text quotes that price and side, and closing it is
    // worded as a purchase.
    const stock_trade sale = nys_sale();
    EXPECT_EQ(sale.get_open_order_text(),
              with_login_note("SELL 100 shares of IBM:NYS at BID price of 50.00 on my account, "
                          "account name \n"));
    EXPECT_EQ(sale.get_close_order_text().substr(0, 4), "BUY ");
}

} // namespace
