// The shares of the run: look-ups, last prices, the equity under both locks, the selection.
#include <gtest/gtest.h>

#include <array>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/share_registry.h"
#include "app/test_shares.h"
#include "equity/equity.h"
#include "support/installation_fixture.h"

namespace {

using test_support::add_tick;
using test_support::other_entity;

class ShareRegistryTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        test_support::add_test_shares(shares, archive());
    }

    share_registry shares;
};

TEST_F(ShareRegistryTest, LookUpsAndLastPrices)
{
    traded_entity* abc = shares.find("ABC", "LSE");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(shares.find("ABC", "NYS"), nullptr);
    EXPECT_EQ(shares.find("abc", "LSE"), nullptr);

    EXPECT_EQ(shares.last_price("ABC.LSE"), 0.0);  // no prices yet
    add_tick(abc, 101.5);
    EXPECT_EQ(shares.last_price("ABC.LSE"), 101.5);
    EXPECT_EQ(shares.last_price("IDX.LSE"), 0.0);  // no equity
    EXPECT_EQ(shares.last_price("NONE.LSE"), 0.0);

    // A key already in the map keeps its entity; the new one stays the caller's.
    std::unique_ptr<traded_entity> second = std::make_unique<other_entity>();
    EXPECT_FALSE(shares.add("ABC.LSE", second));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(shares.find("ABC", "LSE"), abc);

    // Reloading reads the (missing) archive files again: the captured tick is gone.
    shares.reload_prices({"NONE.LSE", "IDX.LSE", "ABC.LSE"});
    EXPECT_EQ(shares.last_price("ABC.LSE"), 0.0);
    shares.reload_prices({});
}

TEST_F(ShareRegistryTest, WithEquityRunsOnlyForAnEquityAndUnderBothLocks)
{
    std::vector<std::string> seen;
    const auto record = [&](equity& share) {
        // Both locks are held: another thread could take neither.
        bool map_free = true;
        bool share_free = true;
        std::thread([&] {
            map_free = shares.try_with_entities([](const traded_entity_map&) {});
            share_free = share.try_lock();
            if (share_free)
                share.unlock();
        }).join();
        EXPECT_FALSE(map_free);
        EXPECT_FALSE(share_free);
        seen.push_back(share.get_symbol());
    };
    EXPECT_TRUE(shares.with_equity("ABC.LSE", record));
    EXPECT_FALSE(shares.with_equity("IDX.LSE", record));  // no equity
    EXPECT_FALSE(shares.with_equity("NONE.LSE", record));
    EXPECT_EQ(seen, std::vector<std::string>{"ABC"});
    // What the use raises passes on, and the locks are free again.
    EXPECT_THROW(shares.with_equity("XYZ.NYS", [](equity&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    bool map_free = false;
    std::thread([&] {
        map_free = shares.try_with_entities([](const traded_entity_map&) {});
    }).join();
    EXPECT_TRUE(map_free);
}

TEST_F(ShareRegistryTest, Selection)
{
    EXPECT_EQ(shares.selected(), (std::array<std::string, 3>{"", "", ""}));
    shares.set_selected("ABC", "LSE");
    EXPECT_EQ(shares.selected(), (std::array<std::string, 3>{"ABC.LSE", "ABC", "LSE"}));
}

} // namespace
