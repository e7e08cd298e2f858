// What the stocks grid shows beyond the companies: row colours, the price cells of a share,
// the cells of shares with and without prices, the cells of shares that capture has just
// updated, and the uptime clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "app/main_services.h"
#include "app/shutdown.h"
#include "app/stocks_grid.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/thread.h"
#include "platform/time_units.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"

namespace {

TEST(StocksGrid, RowColourBySubgroup)
{
    struct row {
        const char* subgroup;
        row_colour colour;
    };
    const row rows[] = {
        {"FTSE_100", {167, 241, 163}},     {"FTSE_250", {204, 247, 202}},
        {"FTSE_AIM", {234, 252, 233}},     {"DOW_JONES", {183, 189, 249}},
        {"NAS_100", {223, 226, 253}},      {"EUROSTOXX_50", {251, 238, 151}},
        {"DAX_30", {253, 248, 208}},       {"ftse_100", {255, 255, 255}},
        {"CAC_40", {255, 255, 255}},       {"", {255, 255, 255}},
    };
    for (const auto& r : rows)
        EXPECT_EQ(subgroup_row_colour(r.subgroup), r.colour) << r.subgroup;
}

TEST(StocksGrid, PriceCellsByTheAgeOfTheLastPrice)
{
    const double now = platform::EncodeDate(2024, 3, 13) + platform::EncodeTime(15, 0, 0, 0);
    struct row {
        const char* name;
        vector2D point;
        std::string price;
        std::string update;
    };
    const row rows[] = {
        {"earlier today: its time", {now - 14 * ONE_HOUR, 101.25}, "101.25", "01:00:00"},
        {"yesterday, 23 hours ago: its date", {now - 23 * ONE_HOUR, 101.25}, "101.25",
         "12/03/2024"},
        {"25 hours ago: its date", {now - 25 * ONE_HOUR, 99.5}, "99.50", "12/03/2024"},
        {"no prices", {0.0, 0.0}, "", ""},
        {"a price of 0 stamped now", {now, 0.0}, "", "15:00:00"},
        {"an hour ahead", {now + ONE_HOUR, 7.0}, "7.00", "16:00:00"},
        {"tomorrow, two hours after midnight", {now + 11 * ONE_HOUR, 7.0}, "7.00",
         "14/03/2024"},
        {"a computed price below 1: four decimals", {now, 1.0 / 3.0}, "0.3333", "15:00:00"},
        {"a random-walk price: two decimals", {now, 2647.6146278}, "2647.61", "15:00:00"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto cells = last_price_cells(r.point, now);
        EXPECT_EQ(cells.first, r.price);
        EXPECT_EQ(cells.second, r.update);
    }

    // Saturday morning: Friday's last price carries Friday's date, not a time that reads as
    // today's.
    const double saturday = platform::EncodeDate(2024, 3, 16) + platform::EncodeTime(9, 30, 0, 0);
    const double friday_close =
        platform::EncodeDate(2024, 3, 15) + platform::EncodeTime(16, 30, 0, 0);
    EXPECT_EQ(last_price_cells({friday_close, 250.0}, saturday).second, "15/03/2024");
}

TEST(StocksGrid, UptimeClock)
{
    const double start = platform::EncodeDate(2024, 3, 13) + platform::EncodeTime(9, 0, 0, 0);
    struct row {
        double elapsed;
        const char* text;
    };
    const row rows[] = {
        {30 * ONE_SECOND, "Uptime : 00:00:30"}, {25 * ONE_HOUR, "Uptime : 01:00:00"},
        {99 * ONE_HOUR, "Uptime : 03:00:00"},   {101 * ONE_HOUR, "Uptime : 01:00:00"},
        {0.0, "Uptime : 00:00:00"},             {23 * ONE_HOUR + 59 * ONE_MINUTE + 59 * ONE_SECOND,
                                                 "Uptime : 23:59:59"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(uptime_text(start, start + r.elapsed), r.text) << r.elapsed;
}

class GridPriceCells : public test_support::installation_fixture {};

TEST_F(GridPriceCells, SharesWithAndWithoutPrices)
{
    const double now = platform::EncodeDate(2024, 3, 13) + 0.5;
    main_services services{context()};
    for (const char* symbol : {"ABC", "EMPTY"}) {
        std::unique_ptr<traded_entity> share = std::make_unique<equity>(
            archive(), symbol, "LSE", "FTSE_100", "UK", symbol, symbol, symbol, "", "", "");
        services.shares().add(std::string(symbol) + ".LSE", share);
    }
    auto& abc = dynamic_cast<equity&>(*services.shares().find("ABC.LSE"));
    abc.lock();
    abc.add_price_point({now - 2 * ONE_HOUR, 250.5, 100});
    abc.unlock();

    const std::vector<std::string> keys{"ABC.LSE", "EMPTY.LSE", "NONE.LSE"};
    const auto read = grid_price_cells(services.shares(), keys, now);
    ASSERT_EQ(read.cells.size(), 3u);
    EXPECT_EQ(read.cells[0], (std::pair<std::string, std::string>{"250.50", "10:00:00"}));
    EXPECT_EQ(read.cells[1], (std::pair<std::string, std::string>{"", ""}));  // equity without prices
    EXPECT_EQ(read.cells[2], (std::pair<std::string, std::string>{"", ""}));  // company without equity
    EXPECT_TRUE(read.held.empty());

    // A share that another thread holds shows the price last read of it, and is named to be
    // read again; the others are read as ever.
    abc.lock();
    abc.add_price_point({now - ONE_HOUR, 251.0, 100});
    std::thread holder([&] {
        const auto held_read = grid_price_cells(services.shares(), keys, now);
        EXPECT_EQ(held_read.cells[0], (std::pair<std::string, std::string>{"250.50", "10:00:00"}));
        EXPECT_THAT(held_read.held, ::testing::ElementsAre("ABC.LSE"));
    });
    holder.join();
    abc.unlock();
    EXPECT_EQ(grid_price_cells(services.shares(), keys, now).cells[0],
              (std::pair<std::string, std::string>{"251.00", "11:00:00"}));
}

using test_support::run_events_until;

class GridTicks : public test_support::installation_fixture {
protected:
    using cells = std::pair<std::string, std::string>;

    void SetUp() override
    {
        platform::set_clock([] { return platform::EncodeDate(2024, 3, 13) + 0.5; });
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                        "Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
                        "ABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L,ABCHOLD,,\n"
                        "BP,LSE,FTSE_100,UK,BP Plc,BP.LSE,BP.L,BP.L,BP AMOCO,,\n"
                        "XYZ,LSE,FTSE_250,UK,Xyz Plc,XYZ.LSE,XYZ.L,XYZ.L,XYZCO,,\n");
        for (const auto& [symbol, ceefax] : {std::pair{"ABC", "ABCHOLD"},
                                             std::pair{"BP", "BP AMOCO"},
                                             std::pair{"XYZ", "XYZCO"}}) {
            std::unique_ptr<traded_entity> share = std::make_unique<equity>(
                archive(), symbol, "LSE", "FTSE_100", "UK", symbol, symbol, symbol, ceefax, "", "");
            services.shares().add(std::string(symbol) + ".LSE", share);
        }
    }

    // A captured CEEFAX page going down the price road on a thread of its own, as the
    // capture thread sends it.
    void capture(const std::string& page)
    {
        std::thread capture_thread([this, page] {
            source_update_handler& handler = services;
            handler.handle_source_update(page, {source_kind::teletext, "/pages/ceefax-p217.txt"},
                                         "CEEFAX", "FTSE_100 FTSE_250");
        });
        capture_thread.join();
    }

    // The grid's rows, the cells it shows, and every key it has been told of.
    const std::vector<std::string> rows{"XYZ.LSE", "BP.LSE", "ABC.LSE"};
    std::vector<cells> shown{rows.size()};
    std::vector<std::string> told;
    bool told_on_window_thread = true;
    main_services services{context()};

    // The watch as the main window keeps it: the changed rows' cells shown, the keys of shares
    // another thread held answered.
    void watch_as_the_grid_does()
    {
        services.watch_grid_ticks(grid_tick_interval, [this](const std::vector<std::string>& keys) {
            told_on_window_thread = told_on_window_thread && platform::is_main_thread();
            told.insert(told.end(), keys.begin(), keys.end());
            auto read = changed_price_cells(services.shares(), rows, keys, platform::Now());
            for (const auto& changed : read.cells)
                shown[static_cast<std::size_t>(changed.row)] = changed.cells;
            return read.held;
        });
    }
};

TEST_F(GridTicks, TicksRecordedOnAWorkerReachTheCellsOfTheirRows)
{
    watch_as_the_grid_does();

    capture(" FTSE 100 SHARES  11:32 \n BP AMOCO   512.25 \n ABCHOLD  98.50 \n");
    ASSERT_TRUE(run_events_until([&] { return !shown[1].first.empty() && !shown[2].first.empty(); }));
    EXPECT_EQ(shown[1], (cells{"512.25", "11:32:00"}));
    EXPECT_EQ(shown[2], (cells{"98.50", "11:32:00"}));
    EXPECT_EQ(shown[0], (cells{"", ""}));  // not on the page: its row is never touched
    EXPECT_THAT(told, ::testing::UnorderedElementsAre("ABC.LSE", "BP.LSE"));
    EXPECT_TRUE(told_on_window_thread);

    // The next page's tick is told again.
    capture(" FTSE 100 SHARES  11:45 \n BP AMOCO   513.00 \n");
    ASSERT_TRUE(run_events_until([&] { return shown[1].first == "513.00"; }));
    EXPECT_EQ(shown[1].second, "11:45:00");
    EXPECT_EQ(shown[2], (cells{"98.50", "11:32:00"}));

    // Once the watch has ended no listener is left to send a notice.
    services.stop_grid_ticks();
    const std::size_t told_before = told.size();
    capture(" FTSE 100 SHARES  11:50 \n BP AMOCO   514.00 \n");
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), told_before);
    EXPECT_EQ(shown[1].first, "513.00");
}

// Capture holds each share in turn while it records, so the report often finds a share of the
// page held: its row must still show its price once the share is free, not only at the next
// minute's refresh. So must a row the whole grid's refresh found held.
TEST_F(GridTicks, ARowWhoseShareWasHeldWhenReadShowsItsPriceOnceFree)
{
    watch_as_the_grid_does();
    capture(" FTSE 100 SHARES  11:32 \n BP AMOCO   512.25 \n ABCHOLD  98.50 \n");
    auto& bp = dynamic_cast<equity&>(*services.shares().find("BP.LSE"));
    std::mutex release_lock;
    std::unique_lock release(release_lock);
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        std::lock_guard hold(bp);
        holding = true;
        std::lock_guard wait_for_release(release_lock);
    });
    while (!holding)
        std::this_thread::yield();
    EXPECT_TRUE(run_events_until([&] { return shown[2].first == "98.50"; }));
    EXPECT_EQ(shown[1].first, "");  // read while held: the price last read, none
    release.unlock();
    holder.join();
    EXPECT_TRUE(run_events_until([&] { return shown[1].first == "512.25"; }))
        << "BP.LSE's row still shows \"" << shown[1].first << "\" after its share was freed";

    told.clear();
    services.read_grid_prices_again({"XYZ.LSE", "NONE.LSE"});
    EXPECT_TRUE(run_events_until([&] { return !told.empty(); }));
    EXPECT_THAT(told, ::testing::ElementsAre("XYZ.LSE"));
}

TEST_F(GridTicks, TheEntitiesGoOnlyAfterTheWatchHasEnded)
{
    services.watch_grid_ticks(grid_tick_interval, [this](const std::vector<std::string>& keys) {
        told.insert(told.end(), keys.begin(), keys.end());
        return std::vector<std::string>{};
    });
    capture(" FTSE 100 SHARES  11:32 \n BP AMOCO   512.25 \n");
    // The shutdown takes the entities down with a notice still on its way to the window
    // thread: the report that follows finds no share to ask.
    destroy_registries(services);
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.empty());
}

} // namespace
