// The shares of the run: look-ups, last prices, the equity under both locks, the selection.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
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

// A look-up from another thread, which needs the map's lock. The future is kept by the caller
// until the lock is let go, so that the look-up ends before it does.
std::future<void> look_up_elsewhere(share_registry& shares)
{
    return std::async(std::launch::async, [&shares] { shares.size(); });
}

bool done_soon(std::future<void>& look_up)
{
    return look_up.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

// An entity whose lock, once asked for, waits until the test opens the gate: the test then
// knows the caller stands at the entity's lock.
class gated_entity : public traded_entity {
public:
    void lock() override
    {
        std::unique_lock guard(mutex_);
        asked_ = true;
        changed_.notify_all();
        changed_.wait(guard, [this] { return open_; });
    }
    void unlock() override {}
    void update_extra() override {}

    bool wait_until_asked()
    {
        std::unique_lock guard(mutex_);
        return changed_.wait_for(guard, std::chrono::seconds(30), [this] { return asked_; });
    }
    void open()
    {
        std::lock_guard guard(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void close()
    {
        std::lock_guard guard(mutex_);
        open_ = false;
        asked_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool asked_ = false;
    bool open_ = false;
};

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
    std::future<void> look_up;
    const auto record = [&](equity& share) {
        // Both locks are held: another thread could take neither; its look-up in the map
        // waits until the use is over.
        bool share_free = true;
        std::thread([&] {
            share_free = share.try_lock();
            if (share_free)
                share.unlock();
        }).join();
        EXPECT_FALSE(share_free);
        look_up = look_up_elsewhere(shares);
        EXPECT_EQ(look_up.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
            << "the map was not held";
        seen.push_back(share.get_symbol());
    };
    EXPECT_TRUE(shares.with_equity("ABC.LSE", record));
    EXPECT_TRUE(done_soon(look_up)) << "the map stayed held";
    EXPECT_FALSE(shares.with_equity("IDX.LSE", record));  // no equity
    EXPECT_FALSE(shares.with_equity("NONE.LSE", record));
    EXPECT_EQ(seen, std::vector<std::string>{"ABC"});
    // What the use raises passes on, and the locks are free again.
    EXPECT_THROW(shares.with_equity("XYZ.NYS", [](equity&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    look_up = look_up_elsewhere(shares);
    EXPECT_TRUE(done_soon(look_up)) << "the map stayed held";
}

TEST_F(ShareRegistryTest, WithEquityAloneHoldsTheEquityButNotTheMap)
{
    std::vector<std::string> seen;
    std::future<void> look_up;
    const auto record = [&](equity& share) {
        bool share_free = true;
        std::thread([&] {
            share_free = share.try_lock();
            if (share_free)
                share.unlock();
        }).join();
        EXPECT_FALSE(share_free);
        look_up = look_up_elsewhere(shares);
        EXPECT_TRUE(done_soon(look_up)) << "the map stayed held";
        seen.push_back(share.get_symbol());
    };
    EXPECT_TRUE(shares.with_equity_alone("ABC.LSE", record));
    EXPECT_FALSE(shares.with_equity_alone("IDX.LSE", record));  // no equity
    EXPECT_FALSE(shares.with_equity_alone("NONE.LSE", record));
    EXPECT_EQ(seen, std::vector<std::string>{"ABC"});
    look_up = {};

    // What the use raises passes on, and the share is free again.
    EXPECT_THROW(
        shares.with_equity_alone("XYZ.NYS", [](equity&) { throw std::runtime_error("x"); }),
        std::runtime_error);
    auto& xyz = dynamic_cast<equity&>(*shares.find("XYZ.NYS"));
    bool share_free = false;
    std::thread([&] {
        share_free = xyz.try_lock();
        if (share_free)
            xyz.unlock();
    }).join();
    EXPECT_TRUE(share_free);
}

// A caller that waits for one share's lock, for the share alone, lets the rest of the map be
// used meanwhile; so does a reload while it reads the share's files under that lock.
TEST_F(ShareRegistryTest, WaitingForOneShareLeavesTheMapFree)
{
    auto owned = std::make_unique<gated_entity>();
    gated_entity& gate = *owned;
    std::unique_ptr<traded_entity> entity = std::move(owned);
    ASSERT_TRUE(shares.add("GATE.LSE", entity));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"with_equity_alone", [&] { shares.with_equity_alone("GATE.LSE", [](equity&) {}); }},
        {"reload_prices", [&] { shares.reload_prices({"GATE.LSE"}); }},
    };
    for (const auto& [name, call] : ways) {
        gate.close();
        std::thread caller(call);
        std::future<void> look_up;
        {
            // Whatever the checks find, the caller gets its lock and ends before the next way.
            struct open_at_end {
                gated_entity& gate;
                std::thread& caller;
                ~open_at_end()
                {
                    gate.open();
                    caller.join();
                }
            } opening{gate, caller};
            ASSERT_TRUE(gate.wait_until_asked()) << name;
            look_up = look_up_elsewhere(shares);
            EXPECT_TRUE(done_soon(look_up)) << name << ": the map stayed held";
        }
    }
}

TEST_F(ShareRegistryTest, Selection)
{
    EXPECT_EQ(shares.selected(), (std::array<std::string, 3>{"", "", ""}));
    shares.set_selected("ABC", "LSE");
    EXPECT_EQ(shares.selected(), (std::array<std::string, 3>{"ABC.LSE", "ABC", "LSE"}));
}

} // namespace
