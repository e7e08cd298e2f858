// The main window's services: look-ups, prices, flags and the status texts, alone and run from
// a worker thread while the window thread reads.
#include <gtest/gtest.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/main_services.h"
#include "equity/equity.h"
#include "support/installation_fixture.h"

namespace {

// An entity of the master map that is no equity.
class other_entity : public traded_entity {
public:
    void lock() override { section.enter(); }
    void unlock() override { section.leave(); }
    void update_extra() override {}
    platform::critical_section section;
};

class MainServicesTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        add_share("ABC", "LSE");
        add_share("XYZ", "NYS");
        std::unique_ptr<traded_entity> other = std::make_unique<other_entity>();
        services.shares().add("IDX.LSE", other);
    }

    equity& add_share(const std::string& symbol, const std::string& market)
    {
        auto share = std::make_unique<equity>(symbol, market, "FTSE_100", "UK", symbol + " Plc",
                                              symbol + ".L", symbol + ".L", "", "", "");
        equity& ref = *share;
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add(share_key(symbol, market), entity);
        return ref;
    }

    static void add_tick(traded_entity* entity, double price)
    {
        auto& share = dynamic_cast<equity&>(*entity);
        std::lock_guard hold(share);
        share.add_price_point({platform::Now() - 0.01, price, 100.0});
    }

    main_services services{context()};
};

TEST_F(MainServicesTest, LookUpsAndLastPrices)
{
    traded_entity* abc = services.shares().find("ABC", "LSE");
    ASSERT_NE(abc, nullptr);
    EXPECT_EQ(services.shares().find("ABC", "NYS"), nullptr);
    EXPECT_EQ(services.shares().find("abc", "LSE"), nullptr);

    EXPECT_EQ(services.shares().last_price("ABC.LSE"), 0.0);  // no prices yet
    add_tick(abc, 101.5);
    EXPECT_EQ(services.shares().last_price("ABC.LSE"), 101.5);
    EXPECT_EQ(services.shares().last_price("IDX.LSE"), 0.0);  // no equity
    EXPECT_EQ(services.shares().last_price("NONE.LSE"), 0.0);

    // A key already in the map keeps its entity; the new one stays the caller's.
    std::unique_ptr<traded_entity> second = std::make_unique<other_entity>();
    EXPECT_FALSE(services.shares().add("ABC.LSE", second));
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(services.shares().find("ABC", "LSE"), abc);

    // Reloading reads the (missing) archive files again: the captured tick is gone.
    services.shares().reload_prices({"NONE.LSE", "IDX.LSE", "ABC.LSE"});
    EXPECT_EQ(services.shares().last_price("ABC.LSE"), 0.0);
    services.shares().reload_prices({});
}

TEST_F(MainServicesTest, WithEquityRunsOnlyForAnEquityAndUnderBothLocks)
{
    std::vector<std::string> seen;
    const auto record = [&](equity& share) {
        // Both locks are held: another thread could take neither.
        bool map_free = true;
        bool share_free = true;
        std::thread([&] {
            map_free = services.shares().try_lock();
            if (map_free)
                services.shares().unlock();
            share_free = share.try_lock();
            if (share_free)
                share.unlock();
        }).join();
        EXPECT_FALSE(map_free);
        EXPECT_FALSE(share_free);
        seen.push_back(share.get_symbol());
    };
    EXPECT_TRUE(services.shares().with_equity("ABC.LSE", record));
    EXPECT_FALSE(services.shares().with_equity("IDX.LSE", record));  // no equity
    EXPECT_FALSE(services.shares().with_equity("NONE.LSE", record));
    EXPECT_EQ(seen, std::vector<std::string>{"ABC"});
    // What the use raises passes on, and the locks are free again.
    EXPECT_THROW(services.shares().with_equity("XYZ.NYS", [](equity&) { throw std::runtime_error("x"); }),
                 std::runtime_error);
    bool map_free = false;
    std::thread([&] {
        map_free = services.shares().try_lock();
        if (map_free)
            services.shares().unlock();
    }).join();
    EXPECT_TRUE(map_free);
}

TEST_F(MainServicesTest, FlagsWriteTheirStatusPanels)
{
    std::vector<std::pair<int, std::string>> told;
    services.set_status_listener(
        [&told](int panel, const std::string& text) { told.emplace_back(panel, text); });
    EXPECT_EQ(services.status_text(0), "Datacapture : OFF");
    EXPECT_EQ(services.status_text(4), "Current User : ANONYMOUS");

    struct step {
        std::function<void()> call;
        int panel;
        const char* text;
        bool capture;
        bool processing;
    };
    const step steps[] = {
        {[this] { services.set_data_capture_on(); }, 0, "Datacapture : ON", true, false},
        {[this] { services.set_data_capture_on(); }, 0, "Datacapture : ON", true, false},
        {[this] { services.set_processing_on(); }, 1, "Processing : ON", true, true},
        {[this] { services.set_data_capture_off(); }, 0, "Datacapture : OFF", false, true},
        {[this] { services.set_processing_off(); }, 1, "Processing : OFF", false, false},
    };
    for (const auto& s : steps) {
        told.clear();
        s.call();
        EXPECT_EQ(told, (std::vector<std::pair<int, std::string>>{{s.panel, s.text}}));
        EXPECT_EQ(services.status_text(s.panel), s.text);
        EXPECT_EQ(services.data_capture_is_on(), s.capture);
        EXPECT_EQ(services.processing_is_on(), s.processing);
    }
    EXPECT_EQ(services.status_text(5), "");
}

TEST_F(MainServicesTest, ChildProcessesAndSelection)
{
    services.add_child_process(42);
    services.add_child_process(43);
    EXPECT_EQ(services.child_process_ids(), (std::vector<std::uint32_t>{42, 43}));
    EXPECT_EQ(services.take_child_processes(), (std::vector<std::uint32_t>{42, 43}));
    EXPECT_TRUE(services.child_process_ids().empty());

    EXPECT_EQ(services.shares().selected(), (std::array<std::string, 3>{"", "", ""}));
    services.shares().set_selected("ABC", "LSE");
    EXPECT_EQ(services.shares().selected(), (std::array<std::string, 3>{"ABC.LSE", "ABC", "LSE"}));
}

// A worker runs every service in turn while the window thread reads; the readers see either
// the old or the new state, never a torn one, and nothing deadlocks.
TEST_F(MainServicesTest, ServicesFromAWorkerWhileTheWindowThreadReads)
{
    traded_entity* abc = services.shares().find("ABC", "LSE");
    traded_entity* xyz = services.shares().find("XYZ", "NYS");
    const std::pair<const char*, std::function<void()>> worker_calls[] = {
        {"tick", [&] { add_tick(abc, 10.0); }},
        {"find", [&] { EXPECT_EQ(services.shares().find("XYZ", "NYS"), xyz); }},
        {"last price", [&] { services.shares().last_price("ABC.LSE"); }},
        {"reload", [&] { services.shares().reload_prices({"XYZ.NYS"}); }},
        {"walk map",
         [&] {
             services.shares().with_entities([](const traded_entity_map& entities) {
                 for (auto& [key, entity] : entities) {
                     std::lock_guard hold(*entity);
                 }
             });
         }},
        {"capture on", [&] { services.set_data_capture_on(); }},
        {"capture off", [&] { services.set_data_capture_off(); }},
        {"processing", [&] { services.set_processing_on(); }},
        {"child", [&] { services.add_child_process(7); }},
        {"finished", [&] { services.stock_initialisation_finished(); }},
        {"select", [&] { services.shares().set_selected("XYZ", "NYS"); }},
    };
    // The worker begins once the window thread has read once, so the two overlap however the
    // machine schedules them; the reads go on until the worker is done.
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
             !reading && std::chrono::steady_clock::now() < give_up;)
            std::this_thread::yield();
        for (int round = 0; round < 200; ++round)
            for (const auto& [name, call] : worker_calls)
                call();
        done = true;
    });
    int reads = 0;
    while (!done) {
        const double price = services.shares().last_price("ABC.LSE");
        EXPECT_TRUE(price == 0.0 || price == 10.0) << price;
        const std::string panel = services.status_text(0);
        EXPECT_TRUE(panel == "Datacapture : ON" || panel == "Datacapture : OFF") << panel;
        const auto selected = services.shares().selected();
        EXPECT_TRUE(selected[0].empty() || selected[0] == "XYZ.NYS") << selected[0];
        services.child_process_ids();
        services.data_capture_is_on();
        ++reads;
        reading = true;
    }
    worker.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(services.child_process_ids().size(), 200u);
    EXPECT_TRUE(services.processing_is_on());
}

} // namespace
