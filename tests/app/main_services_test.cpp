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
#include "app/test_shares.h"
#include "equity/equity.h"
#include "support/installation_fixture.h"

namespace {

using test_support::add_tick;

class MainServicesTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        test_support::add_test_shares(services.shares(), archive());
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
