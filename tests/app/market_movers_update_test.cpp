#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app/entity_movers.h"
#include "app/market_movers_update.h"
#include "archive/day_file.h"
#include "archive/share_file_writes.h"
#include "equity/price_record.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"
#include "support/lock_holder.h"

namespace {

class MarketMoversUpdate : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n"
                        "ABC,LSE,FTSE_100,UK,Abc,ABC.LSE,ABC.L,ABC.L,A,A,A\n"
                        "XYZ,LSE,FTSE_100,UK,Xyz,XYZ.LSE,XYZ.L,XYZ.L,X,X,X\n"
                        "BAD,LSE,FTSE_250,UK,Bad,BAD.LSE,BAD.L,BAD.L,B,B,B\n");
        for (const char* symbol : {"ABC", "XYZ", "BAD"}) {
            const std::string group = std::string(symbol) == "BAD" ? "FTSE_250" : "FTSE_100";
            std::filesystem::create_directories(install.path("data_archive/LSE/" + group + "/" + symbol));
            entities[std::string(symbol) + ".LSE"] = std::make_unique<equity>(
                archive(), symbol, "LSE", group, "UK", symbol, symbol, symbol, "C", "T", "V");
        }
    }
    void TearDown() override
    {
        entities.clear();
        installation_fixture::TearDown();
    }

    void ticks(const std::string& key, const std::vector<std::pair<int, double>>& hour_price,
               double day = -1)
    {
        auto& share = dynamic_cast<equity&>(*entities.at(key));
        share.lock();
        for (const auto& [hour, price] : hour_price)
            share.offer_price((day < 0 ? today : day) + hour / 24.0, price, 10);
        share.unlock();
    }

    double today = platform::EncodeDate(2024, 3, 13);
    double now = today + 13.0 / 24;
    std::map<std::string, std::unique_ptr<traded_entity>> entities;
    platform::critical_section map_lock;
    market_movers movers;
};

TEST_F(MarketMoversUpdate, ListsMoversAndCleansAnImplausibleMoveForGood)
{
    ticks("ABC.LSE", {{8, 100}, {12, 102}});                       // +2 %
    ticks("XYZ.LSE", {{8, 100}, {12, 100.05}});                    // +0.05 %: not a mover
    ticks("BAD.LSE", {{8, 100}, {9, 100}, {10, 101}, {12, 300}});  // a bad tick at the end

    update_market_movers(movers, map_lock, entities);
    const auto list = movers.copy();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(dotted_name(list[0]), "ABC.LSE");
    EXPECT_DOUBLE_EQ(list[0].day_change_percent, 2.0);
    EXPECT_EQ(dotted_name(list[1]), "BAD.LSE");  // read again after the cleaning: +1 %
    EXPECT_DOUBLE_EQ(list[1].day_change_percent, 1.0);
    EXPECT_EQ(list[1].last_price, 101);
    EXPECT_EQ(list[1].market_subgroup, "FTSE_250");
    // Nobody asked for the deletion: the activity log names the share, the count and the time.
    const std::vector<std::string> log = activity_lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) {
                  return line.find("Market Movers : bad ticks removed from the day files : BAD "
                                   "LSE : 1 : 13/03/2024 12:00:00") != std::string::npos;
              }),
              1)
        << ::testing::PrintToString(log);

    // The bad tick is gone from memory too: the next rebuild finds nothing to clean.
    auto& bad = dynamic_cast<equity&>(*entities.at("BAD.LSE"));
    bad.lock();
    EXPECT_EQ(bad.get_last_price(), 101);
    EXPECT_EQ(bad.get_price_count(), 3);
    bad.unlock();
    update_market_movers(movers, map_lock, entities);
    EXPECT_EQ(movers.copy(), list);
}

// The cleaning rewrites the day files and reloads the series in place: while another command
// has the share's turn (a Load All reading the day files) it leaves both alone, and cleans
// once the turn is free.
TEST_F(MarketMoversUpdate, NoCleaningWhileAnotherCommandHasTheSharesTurn)
{
    ticks("BAD.LSE", {{8, 100}, {9, 100}, {10, 101}, {12, 300}});
    auto& bad = dynamic_cast<equity&>(*entities.at("BAD.LSE"));
    const std::size_t errors_before = error_lines().size();
    const auto price_count = [&bad] {
        std::lock_guard hold(bad);
        return bad.get_price_count();
    };
    {
        const test_support::lock_holder other_command(bad.rebuild_turn());
        update_market_movers(movers, map_lock, entities);
        EXPECT_EQ(price_count(), 4);
        const std::vector<std::string> log = activity_lines();
        EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find("Market Movers : bad ticks removed") != std::string::npos;
        }));
    }
    update_market_movers(movers, map_lock, entities);
    EXPECT_EQ(price_count(), 3);
    EXPECT_EQ(error_lines().size(), errors_before) << ::testing::PrintToString(error_lines());
}

// A tick capture records while the movers clean a share, after its due ticks were written
// and before its prices are read again from the cleaned files, is in no file the reload reads:
// it is kept all the same, in the series and due, counted in the reading and written at the
// next save.
TEST_F(MarketMoversUpdate, ATickRecordedWhileASharesFilesAreCleanedIsKept)
{
    ticks("BAD.LSE", {{8, 100}, {9, 100}, {10, 101}, {12, 300}});
    auto& bad = dynamic_cast<equity&>(*entities.at("BAD.LSE"));
    const double late = today + 12.5 / 24;
    bool recorded = false;
    share_file_writes::set_look_hook([&](const file_write_step&) {
        if (std::exchange(recorded, true))
            return;
        const std::lock_guard hold(bad);
        EXPECT_TRUE(bad.add_price_point(price_record{late, 101.5, 10}));
    });
    update_market_movers(movers, map_lock, entities);
    share_file_writes::set_look_hook({});
    ASSERT_TRUE(recorded);
    const auto list = movers.copy();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].last_price, 101.5);
    EXPECT_DOUBLE_EQ(list[0].day_change_percent, 1.5);
    {
        const std::lock_guard hold(bad);
        EXPECT_NEAR(bad.get_price_series().back().x, late, 1e-6);
        EXPECT_EQ(bad.get_price_series().back().y, 101.5);
        EXPECT_EQ(bad.get_price_count(), 4);
        EXPECT_TRUE(bad.save_intraday());
    }
    const std::vector<std::string> files = day_files_in_date_order(bad.get_archive_folder());
    ASSERT_FALSE(files.empty());
    std::vector<vector2D> prices;
    std::vector<vector2D> volumes;
    read_day_file_ticks(files.back(), prices, volumes);
    ASSERT_EQ(prices.size(), 4u) << "the bad tick gone, the late one written";
    EXPECT_EQ(prices[2].y, 101);
    EXPECT_NEAR(prices[3].x, late, 1e-6);
    EXPECT_EQ(prices[3].y, 101.5);
}

TEST_F(MarketMoversUpdate, AfterMidnightTheLastTradingDaysMoversStay)
{
    ticks("ABC.LSE", {{8, 100}, {12, 102}});                      // +2 % on Wednesday
    ticks("XYZ.LSE", {{8, 100}, {12, 97}}, today - 1);            // -3 %, but on Tuesday
    ticks("BAD.LSE", {{8, 100}, {11, 101}});                      // +1 % on Wednesday
    for (const double clock : {today + 1 + 0.5 / 24, today + 3 + 10.0 / 24}) {  // Thu 00:30, Sat
        now = clock;
        update_market_movers(movers, map_lock, entities);
        const auto list = movers.copy();
        ASSERT_EQ(list.size(), 2u) << clock;
        EXPECT_EQ(dotted_name(list[0]), "ABC.LSE");
        EXPECT_DOUBLE_EQ(list[0].day_change_percent, 2.0);
        EXPECT_EQ(dotted_name(list[1]), "BAD.LSE");
        EXPECT_DOUBLE_EQ(list[1].day_change_percent, 1.0);
        EXPECT_EQ(movers.day(), today);
    }

    // The new day's first prices make it the day of the list.
    now = today + 1 + 9.0 / 24;
    ticks("XYZ.LSE", {{8, 100}, {9, 101}}, today + 1);
    update_market_movers(movers, map_lock, entities);
    const auto list = movers.copy();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(movers.day(), today + 1);
    EXPECT_EQ(dotted_name(list[0]), "XYZ.LSE");
    EXPECT_DOUBLE_EQ(list[0].day_change_percent, 1.0);
}

// Capture runs on past midnight: the new day's first ticks, long before 07:12, measure no
// move yet. The list stays the last trading day's, with that day's prices, until two of the
// new day's prices at or after 07:12 are in.
TEST_F(MarketMoversUpdate, TicksAfterMidnightKeepTheLastTradingDaysMovers)
{
    ticks("ABC.LSE", {{8, 100}, {12, 102}});   // +2 % on Wednesday
    ticks("BAD.LSE", {{8, 100}, {11, 101}});   // +1 % on Wednesday
    const double thursday = today + 1;
    struct pass {
        double clock;
        std::vector<std::pair<double, double>> abc;  // ABC's new ticks (hours, price)
        double day;                                  // the day the list is of
        double abc_move;
        double abc_price;
    };
    const pass passes[] = {
        {thursday + 22.0 / 1440, {{20.0 / 60, 103}}, today, 2.0, 102},
        {thursday + 38.0 / 1440, {{35.0 / 60, 104}}, today, 2.0, 102},
        {thursday + 7.1 / 24, {{7.05, 104.5}}, today, 2.0, 102},
        {thursday + 7.5 / 24, {{7.25, 100}, {7.45, 103}}, thursday, 3.0, 103},
    };
    for (const pass& p : passes) {
        SCOPED_TRACE(platform::FormatDateTime("ddd hh:nn", p.clock));
        now = p.clock;
        auto& abc = dynamic_cast<equity&>(*entities.at("ABC.LSE"));
        abc.lock();
        for (const auto& [hours, price] : p.abc)
            abc.offer_price(thursday + hours / 24, price, 10);
        abc.unlock();
        update_market_movers(movers, map_lock, entities);
        EXPECT_EQ(movers.day(), p.day);
        const auto list = movers.copy();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(dotted_name(list[0]), "ABC.LSE");
        EXPECT_NEAR(list[0].day_change_percent, p.abc_move, 1e-9);
        EXPECT_EQ(list[0].last_price, p.abc_price);
    }
}

} // namespace
