// The main window's objects together: every service run from a worker thread while the window
// thread reads.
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
        {"capture on", [&] { services.run().set_data_capture_on(); }},
        {"capture off", [&] { services.run().set_data_capture_off(); }},
        {"processing", [&] { services.run().set_processing_on(); }},
        {"child", [&] { services.run().add_child_process(7); }},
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
        const std::string panel = services.run().status_text(0);
        EXPECT_TRUE(panel == "Datacapture : ON" || panel == "Datacapture : OFF") << panel;
        const auto selected = services.shares().selected();
        EXPECT_TRUE(selected[0].empty() || selected[0] == "XYZ.NYS") << selected[0];
        services.run().child_process_ids();
        services.run().data_capture_is_on();
        ++reads;
        reading = true;
    }
    worker.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(services.run().child_process_ids().size(), 200u);
    EXPECT_TRUE(services.run().processing_is_on());
}

} // namespace
