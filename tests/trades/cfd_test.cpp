#include "trades/cfd.h"

#include <gtest/gtest.h>

#include "trades/stock_trade.h"
#include "trades_test_support.h"

namespace {

using trades_test::fixed_now;
using trades_test::with_login_note;

class CfdTrade : public trades_test::fixed_clock {
protected:
    // 1000 CFDs on a London share bought at 250p, £10 a deal, 0.5 % commission, financed at
    // 5 % a year for the 10 days to its expiry.
    static CFD lse_buy()
    {
        CFD t;
        t.set_symbol("ABC");
        t.set_market("LSE");
        t.set_action(trade_action::buy);
        t.set_offer_price(250);
        t.set_bid_price(248);
        t.set_num_shares(1000);
        t.set_transaction_cost(10, 0.5, 5);
        t.set_expiry(fixed_now + 10);
        return t;
    }

    // 100 CFDs sold at $50, financed at 3.65 % a year for 2 days.
    static CFD nys_sale()
    {
        CFD t;
        t.set_symbol("IBM");
        t.set_market("NYS");
        t.set_action(trade_action::sell);
        t.set_bid_price(50);
        t.set_offer_price(50.5);
        t.set_num_shares(100);
        t.set_transaction_cost(0, 0, 3.65);
        t.set_expiry(fixed_now + 2);
        return t;
    }
};

TEST_F(CfdTrade, ClosingCostCarriesTheFinancingOfTheWholePeriod)
{
    const CFD buy = lse_buy();
    EXPECT_DOUBLE_EQ(buy.get_opening_cost(), 22.5);
    EXPECT_NEAR(buy.get_closing_cost(260, 262), 26.5616, 1e-4);
    EXPECT_NEAR(buy.get_profit_at_bid_offer(260, 262), 50.9384, 1e-4);
    EXPECT_NEAR(buy.get_total_cost(260, 262), 22.5 + 26.5616, 1e-4);
    EXPECT_DOUBLE_EQ(buy.get_closing_cost_at(260, 262), buy.get_closing_cost(260, 262));

    const CFD sale = nys_sale();
    EXPECT_NEAR(sale.get_closing_cost(44, 45), 0.9, 1e-12);
    EXPECT_NEAR(sale.get_profit_at_bid_offer(44, 45), 499.1, 1e-9);

    // Valued a week later at the same prices: the same financing, up to the expiry.
    const double today = buy.get_closing_cost(260, 262);
    platform::set_clock([] { return fixed_now + 7; });
    EXPECT_DOUBLE_EQ(buy.get_closing_cost(260, 262), today);

    // An expiry before the creation makes the charge negative.
    CFD early = lse_buy();
    early.set_expiry(fixed_now - 1);
    EXPECT_LT(early.get_closing_cost(260, 262), 23);
}

TEST_F(CfdTrade, WithoutFinancingItCostsWhatTheShareTradeCosts)
{
    CFD cfd = lse_buy();
    cfd.set_transaction_cost(10, 0.5, 0);
    stock_trade share;
    share.set_symbol("ABC");
    share.set_market("LSE");
    share.set_action(trade_action::buy);
    share.set_offer_price(250);
    share.set_bid_price(248);
    share.set_num_shares(1000);
    share.set_transaction_cost(10, 0.5, 0);
    EXPECT_DOUBLE_EQ(cfd.get_opening_cost(), share.get_opening_cost());
    EXPECT_DOUBLE_EQ(cfd.get_closing_cost(260, 262), share.get_closing_cost(260, 262));
    EXPECT_DOUBLE_EQ(cfd.get_profit_at_price(261, 1), share.get_profit_at_price(261, 1));
}

// The margin used to be taken on the price in pence: 25000 for a position worth £2500.
TEST_F(CfdTrade, MarginIsATenthOfTheEntryValueInMoneyNotInPence)
{
    const CFD buy = lse_buy();
    EXPECT_DOUBLE_EQ(buy.get_entry_value(), 2500);
    EXPECT_DOUBLE_EQ(buy.get_margin(), 250);
    const CFD sale = nys_sale();
    EXPECT_DOUBLE_EQ(sale.get_margin(), 500);
}

TEST_F(CfdTrade, ScaledCopyScalesTheContractsAndCurrentProfitOnly)
{
    CFD source = nys_sale();
    source.set_transaction_cost(0, 0, 0);
    source.set_last_price(49.8);  // 100 x 0.2 = 20
    ASSERT_NEAR(source.get_current_profit(), 20, 1e-9);
    const CFD tripled(source, 3);
    EXPECT_EQ(tripled.get_num_shares(), 300);
    EXPECT_NEAR(tripled.get_current_profit(), 60, 1e-9);
    EXPECT_DOUBLE_EQ(tripled.get_stop_loss(), -1000);
    EXPECT_EQ(tripled.get_id(), source.get_id());
    EXPECT_EQ(tripled.get_id().substr(0, 3), "CFD");
    EXPECT_EQ(tripled.get_type_name(), "CFD");
    EXPECT_EQ(tripled.get_colour(), 16705999);
}

TEST_F(CfdTrade, OrderTextsAreOneLineEach)
{
    const CFD buy = lse_buy();
    EXPECT_EQ(buy.get_open_order_text(),
              with_login_note("BUY 1000 CFD shares of ABC:LSE at OFFER price of 250.00 on my account, "
                          "account name "));
    EXPECT_EQ(buy.get_close_order_text(),
              with_login_note("SELL 1000 CFD shares of ABC:LSE"));
    EXPECT_TRUE(nys_sale().get_open_order_text().starts_with(
        "SELL 100 CFD shares of IBM:NYS at BID price of 50.00 on"));
}

TEST_F(CfdTrade, RecordLinesAndReadingBack)
{
    CFD t = lse_buy();
    t.close_at_prices(260, 262);
    const std::string text = t.to_tagged_text();
    EXPECT_EQ(text.substr(0, 6), "<CFD>\n");
    EXPECT_NE(text.find(" <expiry> 45010.25 </expiry>\n"), std::string::npos);
    EXPECT_NE(text.find(" <closing_bid_price> 260 </closing_bid_price> \n"), std::string::npos);
    EXPECT_NE(text.find(" <daily_finance_rate> 5 </daily_finance_rate>\n"), std::string::npos);
    EXPECT_NE(text.find(" <is_open> FALSE </is_open>\n"), std::string::npos);

    CFD back;
    back.read_tagged_text(std::string_view(text));
    EXPECT_EQ(back.get_id(), t.get_id());
    EXPECT_FALSE(back.get_is_open());
    EXPECT_NEAR(back.get_profit_made(), 50.9384, 1e-4);
    EXPECT_DOUBLE_EQ(back.get_expiry(), fixed_now + 10);
    EXPECT_EQ(back.to_tagged_text(), text);
}

} // namespace
