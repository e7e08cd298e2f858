// Every command that rebuilds or merges into a share's series, run at once on one share with
// ticks captured meanwhile: Load All, two charts' loads, the chart's download from a real FTP
// server on 127.0.0.1 and a time-series refresh. Whatever their order, the series ends as the
// same work done one command after the other leaves it: each point once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <iomanip>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_services.h"
#include "app/share_list.h"
#include "app/ts_refresh_job.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "charts/price_download.h"
#include "charts/stock_chart_prices.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/ftp.h"
#include "platform/number_text.h"
#include "support/ftp_server.h"
#include "support/installation_fixture.h"

namespace {

constexpr int rounds = 10;
const std::string user = "velmora_feed";
const std::string password = "abc_def_ghi";

class ShareCommandsTogether : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        // One share for the one-after-the-other run and one for each round, each with a
        // folder of its own.
        std::string list = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
        for (int i = 0; i <= rounds + 1; ++i)
            list += symbol(i) + ",LSE,FTSE_100,UK,Share " + symbol(i) + "," + symbol(i) +
                    ".LSE,X.L,X.L\n";
        load_share_list(list);
        table = ::load_share_list(archive(), services.shares(), install.path("stockslist.csv"));
        server.account = {"127.0.0.1", ftp.port(), user, password};

        // Ten older days of the archive, a history before them, a server's file that holds
        // the history and thirty points more, and ticks captured today: sources that agree
        // wherever they meet. The long history is what a share may hold before the merges.
        today = platform::Date();
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 5; ++j)
                day_ticks.push_back({today - 12 + i + 0.4 + j * 0.01, 200.0 + i + j * 0.5});
        for (int i = 0; i < 60; ++i)
            history.push_back({today - 90 + i * 0.5 + 0.003, 150.0 + i % 13});
        for (int i = 0; i < 20000; ++i)
            long_history.push_back({today - 400 + i * 0.015 + 0.0007, 120.0 + i % 17});
        for (int i = 0; i < 30; ++i)
            served_extra.push_back({today - 91 + i * 0.005 + 0.001, 140.0 + i % 5});
        // Ticks a few milliseconds past a whole second, as a clock read at capture gives them:
        // the day file gives such a time back as the whole second, and a command that reads
        // the file while ticks come must still find each tick once.
        const platform::TDateTime second = std::floor(platform::Now() * 86400.0) / 86400.0;
        for (int i = 0; i < 40; ++i)
            ticks.push_back({second - 0.02 + (i + 0.003) / 86400.0, 300.0 + i % 9, 10.0});
    }

    static std::string symbol(int round) { return "S" + std::to_string(round); }
    std::string folder(const std::string& s) const { return "data_archive/LSE/FTSE_100/" + s + "/"; }

    void write_archive(const std::string& s)
    {
        install.write_file(folder(s) + s + ".eod",
                           write_eod_header(s, "LSE") + platform::format_g12(today - 20) +
                               " 100 102 99 101 5000 \n");
        for (int i = 0; i < 10; ++i) {
            std::string rows;
            for (int j = 0; j < 5; ++j) {
                const vector2D& t = day_ticks[static_cast<std::size_t>(i * 5 + j)];
                append_day_file_row(rows, t.x, t.y, 100);
            }
            install.write_file(folder(s) + intraday_file_name(s, today - 12 + i),
                               intraday_header(s, "LSE") + rows);
        }
        install.write_file(folder(s) + s + "_LSE.ts", time_series_text(history));
        std::vector<vector2D> served = history;
        served.insert(served.end(), served_extra.begin(), served_extra.end());
        std::sort(served.begin(), served.end());
        ftp.set_file("data/" + s + "_LSE.ts", time_series_text(served));
    }

    equity& share_of(const std::string& s)
    {
        equity* found = nullptr;
        services.shares().with_equity_alone(s + ".LSE", [&found](equity& e) { found = &e; });
        return *found;
    }

    // The commands of one round, each a function of its own, and the capture of ticks.
    std::vector<std::function<void()>> commands(const std::string& s)
    {
        equity& share = share_of(s);
        const auto chart_load = [&share] {
            bool stopped = false;
            load_chart_prices_taking_lock(share, {}, stopped);
        };
        return {
            [&share] { load_all_prices(share); },
            chart_load,
            chart_load,
            [this, &share] {
                platform::ftp_client client;
                EXPECT_TRUE(download_time_series(share, server, client).succeeded);
            },
            [this, s] { refresh_time_series(services.shares(), s + ".LSE"); },
            [this, &share] {
                for (const price_record& tick : ticks) {
                    std::lock_guard guard(share);
                    share.offer_price(tick.time, tick.price, tick.volume);
                }
            },
        };
    }

    static time_series series_of(equity& share)
    {
        std::lock_guard guard(share);
        return share.get_price_series();
    }

    main_services services{context()};
    std::unique_ptr<string_matrix> table;
    test_support::ftp_server ftp{user, password};
    price_server_settings server;
    platform::TDateTime today = 0;
    std::vector<vector2D> day_ticks;
    std::vector<vector2D> history;
    std::vector<vector2D> served_extra;
    std::vector<vector2D> long_history;
    std::vector<price_record> ticks;
};

TEST_F(ShareCommandsTogether, GiveTheSeriesOfTheSameWorkDoneOneAfterTheOther)
{
    // Every other round the merges alone (the charts' loads, the download, the ticks), on a
    // share whose series holds a long history already: nothing rebuilds the series from the
    // files while they meet, and each merge takes longer than the reading before it.
    const auto prepare = [this](const std::string& s, bool merges_only) {
        if (merges_only) {
            install.write_file(folder(s) + s + "_LSE.ts", time_series_text(long_history));
            load_all_prices(share_of(s));
        }
        write_archive(s);
    };
    const auto work_of = [this](const std::string& s, bool merges_only) {
        std::vector<std::function<void()>> work = commands(s);
        if (merges_only) {
            work.erase(work.begin() + 4);  // the refresh
            work.erase(work.begin());      // Load All
        }
        return work;
    };
    time_series expected[2];
    for (const bool merges_only : {false, true}) {
        const std::string s = symbol(merges_only ? rounds + 1 : 0);
        prepare(s, merges_only);
        for (const auto& command : work_of(s, merges_only))
            command();
        expected[merges_only] = series_of(share_of(s));
    }
    // Each point of every source once (the end-of-day row gives one price).
    ASSERT_EQ(expected[0].size(),
              1 + day_ticks.size() + history.size() + served_extra.size() + ticks.size());

    for (int round = 1; round <= rounds; ++round) {
        const std::string s = symbol(round);
        const bool merges_only = round % 2 == 0;
        prepare(s, merges_only);
        std::vector<std::function<void()>> work = work_of(s, merges_only);
        std::atomic<int> ready = 0;
        std::vector<std::thread> threads;
        for (const auto& command : work)
            threads.emplace_back([&ready, &work, &command] {
                // Started together, so that they meet.
                ++ready;
                while (ready.load() < static_cast<int>(work.size()))
                    std::this_thread::yield();
                command();
            });
        for (auto& thread : threads)
            thread.join();
        const time_series got = series_of(share_of(s));
        const time_series& want = expected[merges_only];
        ASSERT_EQ(got.size(), want.size()) << "round " << round;
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_TRUE(got[i].x == want[i].x && got[i].y == want[i].y)
                << "round " << round << " point " << i << ": " << std::setprecision(17)
                << got[i].x << " " << got[i].y << " where " << want[i].x << " " << want[i].y;
    }
}

} // namespace
