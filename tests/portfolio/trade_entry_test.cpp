// What the trade entry, Close Trade and New Account dialogs hand over: valid fields reach the
// setters, a bad field leaves the trade as it was and is named, closing is never booked twice,
// and the account's password stays in memory.
#include <functional>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/datetime.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_closing.h"
#include "portfolio/trade_entry.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace {

using ::testing::HasSubstr;

stock_trade_entry good_stock()
{
    return {{"vod", "NYS", "SELL", "99.5", "101", "1000", "15", "0.5"}, "0.5"};
}

TEST(TradeEntry, StockTradeFieldsReachTheSetters)
{
    stock_trade t;
    ASSERT_EQ(apply_trade_entry(good_stock(), t), "");
    EXPECT_EQ(t.get_symbol(), "VOD");
    EXPECT_EQ(t.get_market(), "NYS");
    EXPECT_EQ(t.get_action(), trade_action::sell);
    EXPECT_DOUBLE_EQ(t.get_bid_price(), 99.5);
    EXPECT_DOUBLE_EQ(t.get_offer_price(), 101);
    EXPECT_EQ(t.get_num_shares(), 1000);
    EXPECT_DOUBLE_EQ(t.get_transaction_cost().flat_rate, 15);
    EXPECT_DOUBLE_EQ(t.get_transaction_cost().percentage, 0.5);
    EXPECT_DOUBLE_EQ(t.get_transaction_cost().tax, 0.5);
}

TEST(TradeEntry, OptionCfdAndSpreadBetFieldsReachTheSetters)
{
    option_trade o;
    ASSERT_EQ(apply_trade_entry(option_trade_entry{"bp", "LSE", "BUY", "PUT", "420", "12", "13",
                                                   "2", "10000", "15.", "0.5", "", 0},
                                o),
              "");
    EXPECT_EQ(o.get_u_symbol(), "BP");
    EXPECT_EQ(o.get_u_market(), "LSE");
    EXPECT_EQ(o.get_type(), option_type::put);
    EXPECT_EQ(o.get_num_contracts(), 2);
    EXPECT_EQ(o.get_shares_per_contract(), 10000);
    EXPECT_DOUBLE_EQ(o.get_entry_price(), 420);
    EXPECT_DOUBLE_EQ(o.get_bid_price(), 12);
    EXPECT_DOUBLE_EQ(o.get_transaction_cost().flat_rate, 15);

    CFD c;
    ASSERT_EQ(apply_trade_entry(cfd_entry{{"hsba", "LSE", "BUY", "600", "601", "1000", "0.", "0."},
                                          "2.5"},
                                c),
              "");
    EXPECT_EQ(c.get_symbol(), "HSBA");
    EXPECT_EQ(c.get_num_shares(), 1000);
    EXPECT_DOUBLE_EQ(c.get_transaction_cost().daily_finance_rate, 2.5);

    spread_bet s;
    ASSERT_EQ(apply_trade_entry(spread_bet_entry{"ftse", "LSE", "SELL", "7000", "7002", "10.", "1.5"}, s),
              "");
    EXPECT_EQ(s.get_symbol(), "FTSE");
    EXPECT_DOUBLE_EQ(s.get_stake(), 10);
    EXPECT_DOUBLE_EQ(s.get_bid_price(), 7000);
    EXPECT_DOUBLE_EQ(s.get_offer_price(), 7002);
    EXPECT_DOUBLE_EQ(s.get_transaction_cost().flat_rate, 0);
    EXPECT_DOUBLE_EQ(s.get_transaction_cost().percentage, 0);
    EXPECT_DOUBLE_EQ(s.get_transaction_cost().daily_finance_rate, 1.5);
}

class TradeEntryRefused : public test_support::installation_fixture {};

TEST_F(TradeEntryRefused, ABadFieldLeavesTheTradeAsItWasAndIsNamed)
{
    using field = std::string stock_trade_entry::*;
    const struct {
        field which;
        const char* text;
        const char* named;
    } cases[] = {
        {&stock_trade_entry::bid, "", "Bid Price"},
        {&stock_trade_entry::bid, "abc", "Bid Price"},
        {&stock_trade_entry::bid, "0", "Bid Price"},
        {&stock_trade_entry::bid, "-5", "Bid Price"},
        {&stock_trade_entry::offer, "1,5", "Offer Price"},
        {&stock_trade_entry::offer, "nan", "Offer Price"},
        {&stock_trade_entry::offer, "inf", "Offer Price"},
        {&stock_trade_entry::offer, "1e999", "Offer Price"},
        {&stock_trade_entry::shares, "1.5", "Number of Shares"},
        {&stock_trade_entry::shares, "0", "Number of Shares"},
        {&stock_trade_entry::shares, "99999999999", "Number of Shares"},
        {&stock_trade_entry::flat_rate, "-1", "Flat Rate"},
        {&stock_trade_entry::commission, "ten", "Commission"},
        {&stock_trade_entry::stamp_duty, "0.5%", "Stamp Duty"},
    };
    for (const auto& c : cases) {
        stock_trade t;
        t.set_symbol("BEFORE");
        const std::string before = t.to_tagged_text();
        stock_trade_entry entry = good_stock();
        entry.*c.which = c.text;
        const std::string said = apply_trade_entry(entry, t);
        EXPECT_THAT(said, HasSubstr(c.named)) << c.text;
        EXPECT_EQ(t.to_tagged_text(), before) << c.text;
    }
    const auto errors = test_support::log_messages(error_lines());
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.back(), HasSubstr("Could not set parameters : StockTrade"));

    option_trade o;
    const std::string option_before = o.to_tagged_text();
    EXPECT_THAT(apply_trade_entry(option_trade_entry{"BP", "LSE", "BUY", "CALL", "", "12", "13",
                                                     "1", "1000", "15", "0.5", "", 0},
                                  o),
                HasSubstr("Strike Price"));
    EXPECT_EQ(o.to_tagged_text(), option_before);
    spread_bet s;
    const std::string bet_before = s.to_tagged_text();
    EXPECT_THAT(apply_trade_entry(spread_bet_entry{"FTSE", "LSE", "BUY", "1", "2", "0", "0"}, s),
                HasSubstr("Stake"));
    EXPECT_EQ(s.to_tagged_text(), bet_before);
}

// The option dialog's proposal: the expiry the option carries while it is still to come,
// else a month from today, held to that month's last day.
TEST(OptionExpiry, TheProposalIsADayStillToCome)
{
    using platform::EncodeDate;
    const double today = EncodeDate(2026, 12, 14) + 0.5;
    struct row {
        const char* what;
        double carried, today, expected;
    };
    for (const row& r : {
             row{"none carried", 0, today, EncodeDate(2027, 1, 14)},
             row{"carried and past", EncodeDate(2025, 12, 9) + 0.7, today, EncodeDate(2027, 1, 14)},
             row{"carried for today", EncodeDate(2026, 12, 14) + 0.2, today, EncodeDate(2026, 12, 14) + 0.2},
             row{"carried and to come", EncodeDate(2027, 3, 19) + 0.7, today, EncodeDate(2027, 3, 19) + 0.7},
             row{"31 January", 0, EncodeDate(2027, 1, 31), EncodeDate(2027, 2, 28)},
             row{"31 January of a leap year", 0, EncodeDate(2028, 1, 31), EncodeDate(2028, 2, 29)},
         }) {
        EXPECT_DOUBLE_EQ(propose_option_expiry(r.carried, r.today), r.expected) << r.what;
    }
}

// The expiry typed: a day before today or no date at all is refused with the reason and
// leaves the option as it was; the day it carried keeps its time of day.
TEST_F(TradeEntryRefused, AnOptionExpiryBeforeTodayIsRefused)
{
    using platform::EncodeDate;
    const double today = EncodeDate(2026, 12, 14) + 0.5;
    const double carried = EncodeDate(2027, 1, 15) + 0.6875;
    struct row {
        const char* typed;
        const char* refusal;  // nullptr: taken
        double expiry;
    };
    for (const row& r : {row{"13 Dec 2026", "Expiry Date 13 Dec 2026 is before today, 14 Dec 2026", 0},
                         row{"30 Dec 1899", "is before today", 0},
                         row{"31 Feb 2027", "Expiry Date must be a date such as", 0},
                         row{"soon", "Expiry Date must be a date such as", 0},
                         row{"14 Dec 2026", nullptr, EncodeDate(2026, 12, 14)},
                         row{"18 jan 2027", nullptr, EncodeDate(2027, 1, 18)},
                         row{"18/01/2027", nullptr, EncodeDate(2027, 1, 18)},
                         row{"15 Jan 2027", nullptr, carried}}) {
        SCOPED_TRACE(r.typed);
        option_trade o;
        o.set_expiry(carried);
        const std::string before = o.to_tagged_text();
        const option_trade_entry entry{"BP", "LSE", "BUY", "CALL", "420", "12", "13", "1",
                                       "1000", "15", "0.5", r.typed, today};
        const std::string said = apply_trade_entry(entry, o);
        if (r.refusal) {
            EXPECT_THAT(said, HasSubstr(r.refusal));
            EXPECT_EQ(o.to_tagged_text(), before);
        } else {
            EXPECT_EQ(said, "");
            EXPECT_DOUBLE_EQ(o.get_expiry(), r.expiry);
        }
    }
}

TEST(CloseTradeConfirm, EstimatedIgnoresThePricesActualNeedsBoth)
{
    close_trade_request r;
    EXPECT_EQ(confirm_close_trade(true, "junk", "", r), "");
    EXPECT_TRUE(r.confirmed);
    EXPECT_TRUE(r.use_estimated);
    EXPECT_EQ(r.bid, 0);
    EXPECT_EQ(r.offer, 0);

    close_trade_request actual;
    EXPECT_EQ(confirm_close_trade(false, "95", " 97 ", actual), "");
    EXPECT_TRUE(actual.confirmed);
    EXPECT_FALSE(actual.use_estimated);
    EXPECT_EQ(actual.bid, 95);
    EXPECT_EQ(actual.offer, 97);

    for (const auto& [bid, offer] : std::vector<std::pair<const char*, const char*>>{
             {"95", ""}, {"", "97"}, {"x", "97"}, {"95", "-1"}, {"0", "97"}}) {
        close_trade_request refused;
        EXPECT_NE(confirm_close_trade(false, bid, offer, refused), "") << bid << "/" << offer;
        EXPECT_FALSE(refused.confirmed);
        EXPECT_TRUE(refused.use_estimated);
        EXPECT_EQ(refused.bid, 0);
    }
}

class CloseTrade : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        auto account = std::make_unique<broker_account>();
        account->set_account_balance(1000);
        owner.add_broker_account(std::move(account));
        owner.set_default_account(0);
        auto made = portfolio_test::make_composite("VOD", "LSE", 2);
        id = made->get_id();
        owner.add_trade(std::move(made));
    }
    double balance() const { return owner.get_broker_accounts().front()->get_account_balance(); }
    int open_count() const { return owner.get_broker_accounts().front()->get_num_open_trades(); }

    portfolio owner;
    std::string id;
};

TEST_F(CloseTrade, AtEstimatedOrTypedPricesAndNeverTwice)
{
    const auto price = [](const std::string& key) { return key == "VOD.LSE" ? 120.0 : 0.0; };
    close_trade_request estimated;
    estimated.confirmed = true;
    ASSERT_EQ(close_trade(owner, id, estimated, price), close_trade_result::closed);
    EXPECT_FALSE(owner.find_trade(id)->get_is_open());
    const double after_first = balance();
    const int open_after_first = open_count();
    EXPECT_NE(after_first, 1000);

    close_trade_request again;
    again.confirmed = true;
    again.use_estimated = false;
    again.bid = 50;
    again.offer = 51;
    EXPECT_EQ(close_trade(owner, id, again, price), close_trade_result::already_closed);
    EXPECT_EQ(balance(), after_first);
    EXPECT_EQ(open_count(), open_after_first);
    EXPECT_EQ(close_trade_message(close_trade_result::already_closed), "This trade is already closed");
}

TEST_F(CloseTrade, RefusalsChangeNothing)
{
    close_trade_request estimated;
    estimated.confirmed = true;
    const auto no_price = [](const std::string&) { return 0.0; };
    EXPECT_EQ(close_trade(owner, id, estimated, no_price), close_trade_result::no_price);
    EXPECT_EQ(close_trade(owner, "no such id", estimated, no_price), close_trade_result::no_such_trade);
    close_trade_request unconfirmed;
    EXPECT_EQ(close_trade(owner, id, unconfirmed, no_price), close_trade_result::not_confirmed);
    EXPECT_TRUE(owner.find_trade(id)->get_is_open());
    EXPECT_EQ(balance(), 1000);

    close_trade_request typed;
    typed.confirmed = true;
    typed.use_estimated = false;
    typed.bid = 95;
    typed.offer = 97;
    EXPECT_EQ(close_trade(owner, id, typed, no_price), close_trade_result::closed);
    EXPECT_FALSE(owner.find_trade(id)->get_is_open());
}

// A trade with a leg on another share: the prices typed for each share are read, a refusal
// names the share, and each leg closes at its own share's quote, booked once.
TEST_F(CloseTrade, AtAQuoteForEachShareOfATradeOnSeveral)
{
    auto mixed = portfolio_test::make_composite("BARC", "LSE", 1);
    mixed->add_leg(portfolio_test::make_cfd("AZN", "LSE", 10000, 10010));
    const std::string both = mixed->get_id();
    owner.add_trade(std::move(mixed));
    EXPECT_EQ(owner.open_shares_of(both), (std::vector<std::string>{"BARC.LSE", "AZN.LSE"}));

    close_trade_request refused;
    EXPECT_THAT(confirm_close_trade(false, {{"BARC.LSE", "250", "252"}, {"AZN.LSE", "", "10110"}},
                                    refused),
                ::testing::StartsWith("The Bid Price of AZN.LSE must be a price above 0"));
    EXPECT_FALSE(refused.confirmed);

    close_trade_request typed;
    ASSERT_EQ(confirm_close_trade(false, {{"BARC.LSE", "250", "252"}, {"AZN.LSE", "10100", "10110"}},
                                  typed),
              "");
    EXPECT_EQ(typed.bid, 250);
    ASSERT_EQ(typed.quotes.size(), 2u);
    const auto& legs = dynamic_cast<const composite_trade&>(*owner.find_trade(both)).get_legs();
    const double expected =
        legs[0]->get_profit_at_bid_offer(250, 252) + legs[1]->get_profit_at_bid_offer(10100, 10110);
    const double before = balance();
    const auto no_price = [](const std::string&) { return 0.0; };
    ASSERT_EQ(close_trade(owner, both, typed, no_price), close_trade_result::closed);
    EXPECT_DOUBLE_EQ(owner.find_trade(both)->get_profit_made(), expected);
    EXPECT_DOUBLE_EQ(balance(), before + expected);
    EXPECT_EQ(close_trade(owner, both, typed, no_price), close_trade_result::already_closed);
    EXPECT_DOUBLE_EQ(balance(), before + expected);
}

TEST(NewBrokerAccount, FieldsAsTypedAndThePasswordKeptInMemoryOnly)
{
    broker_account account;
    const double limit = account.get_credit_limit();
    const std::string type = account.get_name_of_account_type();
    apply_broker_account_entry(broker_account_entry{}, account);
    EXPECT_EQ(account.get_broker_name(), "");
    EXPECT_EQ(account.get_point_of_contact(), "");
    EXPECT_EQ(account.get_telephone_num(), "");
    EXPECT_EQ(account.get_email_address(), "");
    EXPECT_EQ(account.get_owner_pfolio_name(), "");
    EXPECT_EQ(account.get_credit_limit(), limit);
    EXPECT_EQ(account.get_name_of_account_type(), type);

    broker_account_entry entry;
    entry.broker_name = "Low Cost Shares";
    entry.website = "https://broker.example";
    entry.login_name = "ann";
    entry.password = secret_text("s3cret-Pa55");
    apply_broker_account_entry(entry, account);
    EXPECT_EQ(account.get_broker_name(), "Low Cost Shares");
    EXPECT_EQ(account.get_website(), "https://broker.example");
    EXPECT_EQ(account.get_login_name(), "ann");
    EXPECT_EQ(account.get_password().reveal(), "s3cret-Pa55");
    std::ostringstream record;
    account.write_tagged_text(record);
    EXPECT_THAT(record.str(), ::testing::Not(HasSubstr("s3cret")));
    EXPECT_THAT(account.get_password().masked(), ::testing::Not(HasSubstr("s3cret")));
}

} // namespace
