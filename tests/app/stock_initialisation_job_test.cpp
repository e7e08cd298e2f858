// The stock initialisation over a real archive: which shares it fills, its end report,
// a failing share, a stop in the middle of a share, and the map lock it leaves free.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "app/main_services.h"
#include "app/share_list.h"
#include "app/stock_initialisation_job.h"
#include "archive/archive_folder.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "support/lock_holder.h"

namespace {

using namespace std::chrono_literals;
using test_support::log_messages;

// An entity whose lock fails, standing for a share whose load raises.
class failing_entity : public traded_entity {
public:
    void lock() override { throw std::runtime_error("the lock broke"); }
    void unlock() override {}
    void update_extra() override {}
};

class StockInitialisationThreadTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
    }

    // A share list of `shares` rows, every tenth one FTSE_AIM, each share with three ticks in
    // today's day file and one in a day file a week old.
    void make_archive(int shares)
    {
        std::string csv = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
        for (int i = 0; i < shares; ++i) {
            const std::string symbol = "S" + std::to_string(i);
            const std::string group = i % 10 == 9 ? "FTSE_AIM" : "FTSE_100";
            csv += symbol + ",LSE," + group + ",UK," + symbol + " Plc," + symbol + ".LSE," +
                   symbol + ".L," + symbol + ".L\n";
            const std::string folder = "data_archive/LSE/" + group + "/" + symbol + "/";
            for (const double day : {today, today - 7}) {
                std::string text = intraday_header(symbol, "LSE");
                for (int t = 0; t < 3; ++t)
                    text += platform::format_g12(day + (9 + t) / 24.0) + " " +
                            std::to_string(100 + i) + " 10\n";
                install.write_file(folder + intraday_file_name(symbol, day), text);
            }
        }
        load_share_list(csv);
        table = ::load_share_list(archive(), services.shares(), install.path("stockslist.csv"));
        ASSERT_NE(table, nullptr);
    }

    int price_count(const std::string& key)
    {
        auto& share = dynamic_cast<equity&>(*services.shares().find(key));
        std::lock_guard hold(share);
        return share.get_price_count();
    }

    bool wait_until(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition())
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            else
                std::this_thread::sleep_for(1ms);
        return true;
    }

    std::size_t count_activity(const std::string& line) const
    {
        const auto lines = log_messages(activity_lines());
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    double today = platform::EncodeDate(2024, 3, 13);
    double now = today + 15.0 / 24;
    main_services services{context()};
    std::unique_ptr<string_matrix> table;
};

TEST_F(StockInitialisationThreadTest, FillsEveryEquityWithItsLastDaysAndReportsItsEnd)
{
    make_archive(100);
    services.start_stock_initialisation(*table, 3);
    ASSERT_TRUE(wait_until([this] { return !services.stock_initialisation_running(); }));
    EXPECT_TRUE(services.stock_initialisation_read_all());
    ASSERT_NE(services.stock_initialisation(), nullptr);  // owned until joined
    EXPECT_EQ(services.stock_initialisation()->loaded_count(), 90);
    // Today's three ticks; the week-old file is outside the four days.
    EXPECT_EQ(price_count("S0.LSE"), 3);
    EXPECT_EQ(price_count("S98.LSE"), 3);
    EXPECT_EQ(services.shares().find("S9.LSE"), nullptr);  // FTSE_AIM: looked up, skipped

    services.stop_start_up_threads();
    EXPECT_EQ(services.stock_initialisation(), nullptr);
    EXPECT_EQ(count_activity("Stock Initialisation thread : started"), 1u);
    EXPECT_EQ(count_activity("StockInitialisation thread : finished"), 1u);
}

// A start on a Sunday makes every share of the list over an archive whose folders exist: no
// share may leave an empty day file for a day without trading.
TEST_F(StockInitialisationThreadTest, AStartOnASundayWritesNoDayFile)
{
    const double sunday = platform::EncodeDate(2024, 3, 17);
    now = sunday + 10.0 / 24;
    make_archive(20);
    services.start_stock_initialisation(*table, 3);
    ASSERT_TRUE(wait_until([this] { return !services.stock_initialisation_running(); }));
    services.stop_start_up_threads();
    for (int i = 0; i < 20; ++i) {
        const std::string symbol = "S" + std::to_string(i);
        const std::string folder =
            "data_archive/LSE/" + std::string(i % 10 == 9 ? "FTSE_AIM" : "FTSE_100") + "/" + symbol + "/";
        EXPECT_TRUE(platform::file_exists(install.path(folder + intraday_file_name(symbol, today))));
        EXPECT_FALSE(platform::file_exists(install.path(folder + intraday_file_name(symbol, sunday))))
            << symbol;
    }
}

// What shows the prices hears of the end on the window thread, with every share loaded.
TEST_F(StockInitialisationThreadTest, TellsTheWindowThreadWhenEveryShareIsLoaded)
{
    make_archive(20);
    int told = 0;
    int loaded_when_told = -1;
    services.start_stock_initialisation(*table, 3, [&] {
        ++told;
        loaded_when_told = price_count("S18.LSE");
    });
    ASSERT_TRUE(test_support::run_events_until([&] { return told > 0; }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(loaded_when_told, 3);
    services.stop_start_up_threads();
}

// The start-up's loads: the portfolios are read once every share's prices are, not beside
// them, and the window thread hears once that the prices are in.
TEST_F(StockInitialisationThreadTest, ThePortfoliosLoadOnceEveryShareIsRead)
{
    make_archive(20);
    for (const char* user : {"ann", "bob"})
        install.write_file(std::string("portfolio/") + user + ".pfl",
                           std::string("<portfolio>\n <user_name> ") + user +
                               " </user_name>\n</portfolio>\n");
    int told = 0;
    services.listen_for_prices_in([&] { ++told; });
    auto& held = dynamic_cast<equity&>(*services.shares().find("S5.LSE"));
    {
        // The stock initialisation waits on the share held here, after the five before it.
        std::lock_guard hold(held);
        services.start_up_loads(*table, 3);
        ASSERT_TRUE(wait_until([this] {
            return services.stock_initialisation() != nullptr &&
                   services.stock_initialisation()->loaded_count() == 5;
        }));
        EXPECT_FALSE(services.portfolios().loading_running());
        services.portfolios().with_map([](held_portfolio_map& map) {
            EXPECT_FALSE(map.loaded());
            EXPECT_EQ(map.size(), 0u);
        });
    }
    ASSERT_TRUE(test_support::run_events_until([&] {
        return services.portfolios().with_map(
            [&](held_portfolio_map& map) { return map.loaded() && services.prices_in(); });
    }));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(price_count("S18.LSE"), 3);
    services.portfolios().with_map([](held_portfolio_map& map) {
        EXPECT_EQ(map.names(), (std::vector<std::string>{"ann", "bob"}));
    });
}

// The movers of the prices loaded are listed once they are in, with capture off: the Market
// Summary has them from the start rather than a minute after capture starts.
TEST_F(StockInitialisationThreadTest, TheMoversOfTheLoadedPricesAreListedOnceTheyAreIn)
{
    make_archive(3);
    std::string text = intraday_header("S1", "LSE");
    for (int t = 0; t < 3; ++t)
        text += platform::format_g12(today + (9 + t) / 24.0) + " " + std::to_string(100 + 5 * t) +
                " 10\n";
    install.write_file("data_archive/LSE/FTSE_100/S1/" + intraday_file_name("S1", today), text);
    ASSERT_FALSE(services.run().data_capture_is_on());
    services.start_up_loads(*table, 3);
    ASSERT_TRUE(test_support::run_events_until([&] { return services.prices_in(); }));
    const std::vector<mover> listed = services.news().movers().copy();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(dotted_name(listed[0]), "S1.LSE");
    services.stop_start_up_threads();
}

TEST_F(StockInitialisationThreadTest, AFailingShareIsLoggedAndTheRestLoad)
{
    make_archive(5);
    std::unique_ptr<traded_entity> broken = std::make_unique<failing_entity>();
    services.shares().add("BROKEN.LSE", broken);
    string_matrix rows = {{"S0", "LSE"}, {"BROKEN", "LSE"}, {"lonely"}, {}, {"S1", "LSE"}};
    services.start_stock_initialisation(rows, 3);
    ASSERT_TRUE(wait_until([this] { return !services.stock_initialisation_running(); }));
    services.stop_start_up_threads();

    EXPECT_EQ(price_count("S0.LSE"), 3);
    EXPECT_EQ(price_count("S1.LSE"), 3);
    const auto errors = log_messages(error_lines());
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Stock Initialisation thread : BROKEN.LSE : the lock broke"),
              errors.end());
    EXPECT_EQ(count_activity("StockInitialisation thread : finished"), 1u);
}

// Shutdown stops the thread while it waits on a share: that share is still loaded, no later
// one is, the end is not reported, and the finished line is written all the same. Meanwhile
// the map lock stays free: the thread holds it for look-ups only.
TEST_F(StockInitialisationThreadTest, StoppedInTheMiddleFinishesTheShareInHand)
{
    make_archive(40);
    auto& blocked = dynamic_cast<equity&>(*services.shares().find("S20.LSE"));

    std::mutex m;
    std::condition_variable cv;
    bool held = false;
    bool release = false;
    std::thread holder([&] {
        std::lock_guard hold(blocked);
        std::unique_lock lock(m);
        held = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
    });
    {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return held; });
    }
    // Whatever the checks below find, the holder lets go before the test ends.
    struct release_at_end {
        std::function<void()> release;
        ~release_at_end() { release(); }
    } releasing{[&] {
        {
            std::lock_guard lock(m);
            release = true;
            cv.notify_all();
        }
        if (holder.joinable())
            holder.join();
    }};

    services.start_stock_initialisation(*table, 3);
    // The thread reaches the held share and waits on it; the map is not held meanwhile.
    ASSERT_TRUE(wait_until([this] { return price_count("S18.LSE") == 3; }));  // S19 is AIM
    std::this_thread::sleep_for(50ms);
    std::future<std::size_t> look_up =
        std::async(std::launch::async, [this] { return services.shares().size(); });
    EXPECT_EQ(look_up.wait_for(std::chrono::seconds(30)), std::future_status::ready)
        << "the map stayed held while the thread waited on a share";

    // The share is let go only once the stop was asked for, so the thread cannot go on to
    // the next share first.
    job* initialisation = services.stock_initialisation();
    ASSERT_NE(initialisation, nullptr);
    std::thread releaser([&] {
        wait_until([&] { return initialisation->stop_requested(); });
        std::lock_guard lock(m);
        release = true;
        cv.notify_all();
    });
    services.stop_start_up_threads();  // tells it to stop, waits
    releaser.join();

    EXPECT_FALSE(services.stock_initialisation_running());
    EXPECT_EQ(price_count("S20.LSE"), 3);  // the share in hand
    EXPECT_EQ(price_count("S21.LSE"), 0);
    EXPECT_EQ(price_count("S38.LSE"), 0);
    EXPECT_EQ(count_activity("StockInitialisation thread : finished"), 1u);
}

// The app's reloads of a share in place, the start's load and a reload of the prices, are
// edits of its series: while another command has the share's turn (a Load All, a deletion)
// they leave the series alone, and once it is free they make their change, without a fault.
TEST_F(StockInitialisationThreadTest, ReloadsInPlaceLeaveAShareInAnotherCommandsTurnAlone)
{
    make_archive(1);
    auto& share = dynamic_cast<equity&>(*services.shares().find("S0.LSE"));
    const struct {
        const char* what;
        std::function<void()> run;
        int loaded;  // today's three ticks; a reload of the prices reads the week-old file too
    } reloads[] = {
        {"the start's load",
         [this] {
             services.start_stock_initialisation(*table, 3);
             ASSERT_TRUE(wait_until([this] { return !services.stock_initialisation_running(); }));
             services.stop_start_up_threads();
         },
         3},
        {"a reload of the prices", [this] { services.shares().reload_prices({"S0.LSE"}); }, 6},
    };
    for (const auto& reload : reloads) {
        SCOPED_TRACE(reload.what);
        {
            std::lock_guard hold(share);
            ASSERT_TRUE(share.edit_series([](series_editor& edited) { edited.clear_prices(); }));
        }
        const std::size_t errors_before = error_lines().size();
        {
            const test_support::lock_holder other_command(share.rebuild_turn());
            reload.run();
            EXPECT_EQ(price_count("S0.LSE"), 0);
        }
        reload.run();
        EXPECT_EQ(price_count("S0.LSE"), reload.loaded);
        EXPECT_EQ(error_lines().size(), errors_before) << ::testing::PrintToString(error_lines());
    }
}

} // namespace
