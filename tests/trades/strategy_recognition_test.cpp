/*
 * Follows a composite trade from its legs to a strategy name and a line for the broker.
 * leg_profile reduces the legs to ten counts in thousands of units, split by kind and direction,
 * and the strategy table is searched for a row with the same counts. The name and code of that row
 * then go into the order text. Without a matching row, or without reference data, the answer is
 * UNKNOWN and the order text gains nothing.
 */
#include "trades/strategy_recognition.h"

#include <gtest/gtest.h>

#include "support/installation_fixture.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "trades/strategy_order_text.h"

namespace {

using profile = std::vector<std::int32_t>;

// With the default of 1000 shares per contract, one contract counts as one in the profile, so the
// tests can think in contracts.
std::unique_ptr<option_trade> option(const char* type, const char* action, int contracts,
                                     int shares_per_contract = 1000)
{
    auto t = std::make_unique<option_trade>();
    t->set_u_symbol("ABC");
    t->set_u_market("LSE");
    t->set_type(recorded_option_type::from_text(type));
    t->set_action(recorded_action::from_text(action));
    t->set_strike(500);
    t->set_offer_price(30);
    t->set_bid_price(28);
    t->set_num_contracts(contracts);
    t->set_shares_per_contract(shares_per_contract);
    return t;
}

std::unique_ptr<CFD> cfd(const char* action, int shares)
{
    auto t = std::make_unique<CFD>();
    t->set_action(recorded_action::from_text(action));
    t->set_num_shares(shares);
    return t;
}

// A bet is counted at 100 units per unit of stake, so a stake of 25 is 2500 units.
std::unique_ptr<spread_bet> bet(const char* action, double stake)
{
    auto t = std::make_unique<spread_bet>();
    t->set_action(recorded_action::from_text(action));
    t->set_stake(stake);
    return t;
}

// The 5000 shares would give a count of 5 if shares were counted, which makes their absence from
// the profile visible.
std::unique_ptr<stock_trade> share(const char* action)
{
    auto t = std::make_unique<stock_trade>();
    t->set_action(recorded_action::from_text(action));
    t->set_num_shares(5000);
    return t;
}

TEST(LegProfile, CountsContractsByKindAndDirection)
{
    composite_trade::leg_list legs;
    EXPECT_EQ(leg_profile(legs), profile(10, 0));

    legs.push_back(option("CALL", "BUY", 1));
    EXPECT_EQ(leg_profile(legs), (profile{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    legs.clear();
    legs.push_back(option("CALL", "BUY", 2));
    legs.push_back(option("PUT", "SELL", 2));
    EXPECT_EQ(leg_profile(legs), (profile{2, 0, 0, 2, 0, 0, 0, 0, 0, 0}));

    legs.clear();
    // Counts are cut down to whole thousands, not rounded: 1999 units give 1, while 999 CFD shares
    // and a bet of 9.99 give 0. The CFD sale and the bet of 25 give 2 each.
    legs.push_back(option("PUT", "BUY", 1, 500));    // 500 units: 0
    legs.push_back(option("CALL", "SELL", 1999, 1));  // 1999 units: 1
    legs.push_back(cfd("SELL", 2500));
    legs.push_back(cfd("BUY", 999));
    legs.push_back(bet("BUY", 25));
    legs.push_back(bet("SELL", 9.99));
    legs.push_back(share("BUY"));
    EXPECT_EQ(leg_profile(legs), (profile{0, 1, 0, 0, 0, 2, 2, 0, 0, 0}));

    // Neither BUY nor SELL, neither CALL nor PUT: not counted.
    legs.clear();
    legs.push_back(option("call", "BUY", 5));
    legs.push_back(option("CALL", "buy", 5));
    legs.push_back(cfd("", 5000));
    EXPECT_EQ(leg_profile(legs), profile(10, 0));
}

class StrategyRecognition : public test_support::installation_fixture {
protected:
    // The tests that use info call this first. A row holds the ten counts, a code and then a name
    // that may contain spaces. Two rows share the counts of a call spread so that the order of the
    // search shows.
    void load_table()
    {
        install.write_file("data_archive/trade_strategy.info",
                           "Rows for the test.\n<table>\n"
                           "1 0 0 0 0 0 0 0 0 0 N/A Long Call\n"
                           "1 1 0 0 0 0 0 0 0 0 CS Call Spread\n"
                           "1 1 0 0 0 0 0 0 0 0 XX Shadowed Call Spread\n"
                           "0 0 0 0 0 0 0 0 0 0 Z No Derivatives\n"
                           "</table>\n");
        load_share_list("ABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L,A,A,A\n");
    }
};

TEST_F(StrategyRecognition, FirstMatchingRowGivesNameAndCode)
{
    load_table();
    composite_trade spread;
    spread.add_leg(option("CALL", "BUY", 1));
    spread.add_leg(option("CALL", "SELL", 1));
    EXPECT_EQ(spread.get_strategy_name(info.get()), "Call Spread");
    EXPECT_EQ(spread.get_strategy_code(info.get()), "CS");

    // Shares leave the counts at zero, as does a trade with no legs, so both match the all-zero
    // row and are not unknown.
    composite_trade shares;
    shares.add_leg(share("BUY"));
    EXPECT_EQ(shares.get_strategy_name(info.get()), "No Derivatives");
    EXPECT_EQ(composite_trade().get_strategy_code(info.get()), "Z");

    // Three bought puts match no row, so the name and the code both fall back to UNKNOWN.
    composite_trade unknown;
    unknown.add_leg(option("PUT", "BUY", 3));
    EXPECT_EQ(unknown.get_strategy_name(info.get()), "UNKNOWN");
    EXPECT_EQ(unknown.get_strategy_code(info.get()), "UNKNOWN");
}

TEST_F(StrategyRecognition, SayToBrokerTextNamesTheStrategyAndARealCodeOnly)
{
    load_table();
    composite_trade spread;
    spread.add_leg(option("CALL", "BUY", 1));
    spread.add_leg(option("CALL", "SELL", 1));
    EXPECT_EQ(strategy_order_text(spread, info.get()),
              spread.get_open_order_text() +
                  "This trade looks like a possible ...\n\n\tCall Spread\n\n- check your broker "
                  "for details regarding reduced transaction costs\n\n"
                  "Trade code for Euronext/LIFFE is : CS");

    // The row for a long call has the code N/A, so the strategy is named but the trade code line
    // is left out.
    composite_trade call;
    call.add_leg(option("CALL", "BUY", 1));
    const std::string text = strategy_order_text(call, info.get());
    EXPECT_NE(text.find("\tLong Call\n"), std::string::npos);
    EXPECT_EQ(text.find("Trade code"), std::string::npos);

    composite_trade unknown;
    unknown.add_leg(option("PUT", "SELL", 4));
    EXPECT_EQ(strategy_order_text(unknown, info.get()), unknown.get_open_order_text());
}

TEST(StrategyWithoutReferenceData, IsUnknown)
{
    // The table would call this leg a Long Call, so the result depends on the missing reference
    // data and not on the leg.
    composite_trade c;
    c.add_leg(option("CALL", "BUY", 1));
    EXPECT_EQ(c.get_strategy_name({}), "UNKNOWN");
    EXPECT_EQ(c.get_strategy_code({}), "UNKNOWN");
}

} // namespace
