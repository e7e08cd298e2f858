/*
 * Checks sorting of a list of trade pointers by column number, in both directions. The fixture
 * makes four trades out of order, and each sort in a test starts from the result of the one
 * before, so the steps cannot be reordered without changing the expected strings.
 */
#include "trades/trade_sort.h"

#include <gtest/gtest.h>

#include "trades/stock_trade.h"
#include "trades_test_support.h"

namespace {

class TradeSort : public trades_test::fixed_clock {
protected:
    void SetUp() override
    {
        fixed_clock::SetUp();
        const struct {
            const char* action;
            const char* symbol;
            double created;
        } rows[] = {{"SELL", "CCC", 3}, {"BUY", "AAA", 1}, {"SELL", "BBB", 2}, {"BUY", "DDD", 4}};
        for (const auto& r : rows) {
            // The clock is set before the trade is made, because the trade takes its creation time
            // from it. Symbols and creation times rank the four trades alike.
            platform::set_clock([t = r.created] { return t; });
            auto t = std::make_unique<stock_trade>();
            t->set_action(recorded_action::from_text(r.action));
            t->set_symbol(r.symbol);
            t->set_market("NYS");
            owned.push_back(std::move(t));
        }
        for (const auto& t : owned)
            list.push_back(t.get());
    }

    std::string symbols() const
    {
        std::string s;
        // Each trade shows as the first letter of its symbol, and a null entry as "-".
        for (const trade* t : list)
            s += t ? t->get_symbol_key().substr(0, 1) : "-";
        return s;
    }

    // The list holds bare pointers into these trades, so they must live as long as it does.
    std::vector<std::unique_ptr<stock_trade>> owned;
    std::vector<trade*> list;
};

TEST_F(TradeSort, ByColumnAscendingAndDescending)
{
    sort_trades(list, 0, false);
    EXPECT_EQ(symbols(), "ABCD");
    sort_trades(list, 4, true);
    EXPECT_EQ(symbols(), "DCBA");
    // Purchases first, equal actions in the order they had; descending reverses the lot.
    sort_trades(list, 2, false);
    EXPECT_EQ(symbols(), "DACB");
    sort_trades(list, 2, true);
    EXPECT_EQ(symbols(), "BCAD");
    // No predicate for column 5: unchanged.
    sort_trades(list, 5, false);
    EXPECT_EQ(symbols(), "BCAD");

    // Closing CCC moves it behind the three open trades, which keep their order B, A, D.
    owned[0]->close(1, 2);
    sort_trades(list, 3, false);
    EXPECT_EQ(symbols(), "BADC");
}

TEST_F(TradeSort, NullTradesAreNeverOrdered)
{
    // A null on either side compares as not less, so it ties with every trade and its place is
    // undefined. That is why the size of the sorted list is checked and not its order.
    EXPECT_FALSE(trade_less_by_creation_time(nullptr, list[0]));
    EXPECT_FALSE(trade_less_by_creation_time(list[0], nullptr));
    EXPECT_FALSE(trade_less_by_action(nullptr, nullptr));
    EXPECT_FALSE(trade_less_by_expiry(nullptr, list[1]));
    EXPECT_FALSE(trade_less_by_profit_made(list[1], nullptr));
    EXPECT_FALSE(trade_less_by_current_profit(nullptr, list[1]));
    EXPECT_FALSE(trade_less_by_status(list[1], nullptr));
    EXPECT_FALSE(trade_less_by_symbol_key(nullptr, list[1]));
    // A list holding a null entry sorts without leaving the list.
    list.insert(list.begin() + 2, nullptr);
    sort_trades(list, 4, false);
    EXPECT_EQ(list.size(), 5u);
}

} // namespace
