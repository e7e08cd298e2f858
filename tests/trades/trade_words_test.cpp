// The words by which records, order texts, grids and dialogs name a trade's action, option
// type, state and kind: each reads back as what it names, no other text is taken for one, and
// a record's text that names no word is kept as it came and answers no word.
#include <string>

#include <gtest/gtest.h>

#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/stock_trade.h"
#include "trades/strategy_recognition.h"
#include "trades/trade_kind.h"
#include "trades/trade_words.h"
#include "trades_test_support.h"

namespace {

// Near misses that no word may be taken for.
const char* const other_texts[] = {"", "buy", "Buy", " BUY", "SELL ", "call", "Open", "x"};

TEST(TradeWords, EachWordReadsBackAsWhatItNamesAndNothingElseIsOne)
{
    const std::pair<trade_action, const char*> actions[] = {{trade_action::buy, "BUY"},
                                                            {trade_action::sell, "SELL"}};
    for (const auto& [action, word] : actions) {
        EXPECT_EQ(trade_action_text(action), word);
        EXPECT_EQ(parse_trade_action(word), action);
    }
    const std::pair<option_type, const char*> types[] = {{option_type::call, "CALL"},
                                                         {option_type::put, "PUT"}};
    for (const auto& [type, word] : types) {
        EXPECT_EQ(option_type_text(type), word);
        EXPECT_EQ(parse_option_type(word), type);
    }
    const std::pair<trade_state, const char*> states[] = {{trade_state::open, "OPEN"},
                                                          {trade_state::closed, "CLOSED"}};
    for (const auto& [state, word] : states) {
        EXPECT_EQ(trade_state_text(state), word);
        EXPECT_EQ(parse_trade_state(word), state);
    }
    for (const char* text : other_texts) {
        EXPECT_FALSE(parse_trade_action(text)) << text;
        EXPECT_FALSE(parse_option_type(text)) << text;
        EXPECT_FALSE(parse_trade_state(text)) << text;
        EXPECT_FALSE(parse_trade_kind(text)) << text;
    }
}

TEST(TradeWords, KindTexts)
{
    const struct {
        trade_kind kind;
        const char* code;
        const char* name;
        const char* element;
    } kinds[] = {
        {trade_kind::stock, "ST", "STOCK_TRADE", "stock_trade"},
        {trade_kind::cfd, "CFD", "CFD", "CFD"},
        {trade_kind::option, "OP", "OPTION_TRADE", "option_trade"},
        {trade_kind::spread_bet, "SBET", "SPREAD_BET", "spread_bet"},
        {trade_kind::composite, "CMP", "COMPOSITE", "composite_trade"},
    };
    for (const auto& k : kinds) {
        EXPECT_EQ(trade_kind_code(k.kind), k.code);
        EXPECT_EQ(trade_kind_name(k.kind), k.name);
        EXPECT_EQ(trade_kind_element(k.kind), k.element);
        EXPECT_EQ(parse_trade_kind(k.name), k.kind);
    }
    // An option's base type name is "OPTION"; it is no name a kind is picked by.
    EXPECT_FALSE(parse_trade_kind("OPTION"));
}

class RecordedWords : public trades_test::fixed_clock {};

// A record's action or option type that names no word is written back as it came; the trade
// is valued, ordered and named as before: a sale, a put, and passed over by strategy
// recognition.
TEST_F(RecordedWords, AnUnknownWordIsKeptAndCountsAsNeitherSide)
{
    stock_trade share;
    share.set_symbol("ABC");
    share.set_market("LSE");
    share.set_action(trade_action::buy);
    share.set_bid_price(248);
    share.set_offer_price(250);
    share.set_num_shares(1000);
    std::string text = share.to_tagged_text();
    const std::string bought = " <action> BUY </action>\n";
    ASSERT_NE(text.find(bought), std::string::npos);
    text.replace(text.find(bought), bought.size(), " <action> Buy &amp; hold </action>\n");

    stock_trade back;
    back.read_tagged_text(std::string_view(text));
    EXPECT_EQ(back.to_tagged_text(), text);
    EXPECT_FALSE(back.get_action().value());
    EXPECT_EQ(back.get_action().text(), "Buy & hold");
    EXPECT_NE(back.get_action(), recorded_action(trade_action::sell));
    EXPECT_DOUBLE_EQ(back.get_entry_price(), 248);  // opened at the bid, as a sale
    EXPECT_TRUE(back.get_open_order_text().starts_with("Buy & hold 1000 shares of ABC:LSE at BID"));
    EXPECT_TRUE(back.get_close_order_text().starts_with("BUY 1000 shares"));

    auto read_option = std::make_unique<option_trade>();
    read_option->read_tagged_text(std::string_view(
        trades_test::with_value(option_trade().to_tagged_text(), "type", "call")));
    EXPECT_NE(read_option->to_tagged_text().find(" <type> call </type> \n"), std::string::npos);
    EXPECT_FALSE(read_option->get_type().value());
    EXPECT_EQ(read_option->get_type_name(), "PUT_OPTION");

    composite_trade::leg_list legs;
    legs.push_back(std::move(read_option));
    auto cfd_leg = std::make_unique<CFD>();
    cfd_leg->set_action(recorded_action::from_text("HOLD"));
    cfd_leg->set_num_shares(5000);
    legs.push_back(std::move(cfd_leg));
    EXPECT_EQ(leg_profile(legs), std::vector<std::int32_t>(10, 0));
}

} // namespace
