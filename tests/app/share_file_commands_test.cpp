// The commands that rewrite a share's files (Make Deletions, Clean Visible Data, Update
// End-of-Day, Reset default TS file, the Data Utilities' filter, an import) beside the commands that read
// them whole (Load All, Load More, a chart's load), two at a time on one share. Whatever their
// meeting, the files and the series end as the same two commands leave them one after the
// other, in one order or the other: a deletion is never written back by a load beside it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/main_services.h"
#include "app/share_list.h"
#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "archive/time_series_file.h"
#include "archive_upkeep/csv_import.h"
#include "archive_upkeep/data_utility.h"
#include "charts/chart_data_commands.h"
#include "charts/stock_chart_prices.h"
#include "equity/equity.h"
#include "equity/history_loads.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "support/installation_fixture.h"

namespace {

// Where two commands meet: the first waits at a point of its work until the second has ended
// or has waited a while for its turn (asked for a stop several times before any step of its
// work), so that without the turn the second would run inside the first.
class meeting {
public:
    // The second command's looks for a stop and steps of its work.
    std::function<bool()> second_stop()
    {
        return [this] {
            {
                std::lock_guard guard(mutex_);
                ++asks_;
            }
            changed_.notify_all();
            return false;
        };
    }
    std::function<void()> second_step()
    {
        return [this] {
            std::lock_guard guard(mutex_);
            ++steps_;
        };
    }
    void second_ended()
    {
        {
            std::lock_guard guard(mutex_);
            ended_ = true;
        }
        changed_.notify_all();
    }
    // Where the first command waits, once (later calls pass); the second is started from
    // here. False when the wait ran out of its budget.
    void first_at_its_point(const std::function<void()>& start_second)
    {
        {
            std::lock_guard guard(mutex_);
            if (met_)
                return;
            met_ = true;
        }
        start_second();
        std::unique_lock guard(mutex_);
        in_time_ = changed_.wait_for(guard, std::chrono::seconds(30), [this] {
            return ended_ || (asks_ >= 5 && steps_ == 0);
        });
    }
    bool met_in_time()
    {
        std::lock_guard guard(mutex_);
        return met_ && in_time_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int asks_ = 0;
    int steps_ = 0;
    bool ended_ = false;
    bool met_ = false;
    bool in_time_ = false;
};

// What a command is told: a look for a stop, and a step of its work done.
struct probe {
    std::function<bool()> stop;
    std::function<void()> step;
};

constexpr int day_files = 100;

class ShareFileCommands : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        std::string list = "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n";
        for (int i = 0; i < shares; ++i)
            list += symbol(i) + ",LSE,FTSE_100,UK,Share " + symbol(i) + "," + symbol(i) +
                    ".LSE,X.L,X.L\n";
        load_share_list(list);
        table = ::load_share_list(archive(), services.shares(), install.path("stockslist.csv"));
        today = platform::Date();
        newest = today - 11;
        install.write_file("temp/history.csv",
                           "Date,Open,High,Low,Close,Volume\n" + csv_date(today - 30) +
                               ",110,112,109,111,700\n" + csv_date(today - 29) +
                               ",111,113,110,112,800\n");
    }

    static std::string csv_date(platform::TDateTime day)
    {
        return platform::FormatDateTime("yyyy-mm-dd", day);
    }

    static constexpr int shares = 120;
    static std::string symbol(int i) { return "F" + std::to_string(i); }
    static std::string folder(const std::string& s) { return "data_archive/LSE/FTSE_100/" + s + "/"; }

    // An end-of-day row, many day files of three ticks each, the newest with a spike (and a
    // tick far off in the files' past, kept by the filters' neighbours), and a time-series file
    // of a long history before them that holds the newest day's ticks and spike too.
    void write_archive(const std::string& s)
    {
        install.write_file(folder(s) + s + ".eod",
                           write_eod_header(s, "LSE") + platform::format_g12(today - 200) +
                               " 100 102 99 101 5000 \n");
        std::vector<vector2D> ts;
        for (int i = 0; i < 3000; ++i)
            ts.push_back({today - 400 + i * 0.05 + 0.0007, 100.0 + i % 7});
        for (int d = 0; d < day_files; ++d) {
            const double day = newest - d;
            std::string rows;
            for (int j = 0; j < 3; ++j) {
                const double price = d == 0 && j == 1 ? 900.0 : 100.0 + j;
                append_day_file_row(rows, day + 0.4 + j * 0.05, price, 100);
                if (d == 0)
                    ts.push_back({day + 0.4 + j * 0.05, price});
            }
            install.write_file(folder(s) + intraday_file_name(s, day),
                               intraday_header(s, "LSE") + rows);
        }
        install.write_file(folder(s) + s + "_LSE.ts", time_series_text(ts));
    }

    equity& share_of(const std::string& s)
    {
        equity* found = nullptr;
        services.shares().with_equity_alone(s + ".LSE", [&found](equity& e) { found = &e; });
        return *found;
    }

    // The commands, by name.
    using command = std::function<void(equity& share, const probe& told)>;
    std::map<std::string, command> commands()
    {
        // Four visible days, the spike's the last a walk over them comes to.
        const double left = newest - 3, right = newest + 0.99;
        return {
            {"Load All",
             [](equity& share, const probe& told) {
                 load_all_prices(
                     share,
                     [&told](int, int, int) {
                         if (told.step)
                             told.step();
                         return true;
                     },
                     told.stop);
             }},
            {"Make Deletions",
             [left, right](equity& share, const probe& told) {
                 delete_visible_data(share, true, 500, left, right, told.stop, [&told](int, int) {
                     if (told.step)
                         told.step();
                     return true;
                 });
             }},
            {"Clean Visible Data",
             [left, right](equity& share, const probe& told) {
                 clean_visible_data(share, left, right, told.stop, [&told](int, int) {
                     if (told.step)
                         told.step();
                     return true;
                 });
             }},
            {"Update End-of-Day",
             [left, right](equity& share, const probe& told) {
                 update_visible_end_of_day(share, left, right, told.stop);
             }},
            {"Reset default TS file",
             [](equity& share, const probe& told) { reset_time_series_file(share, {}, told.stop); }},
            {"Data Utilities filter",
             [this](equity& share, const probe&) {
                 utility_request request;
                 request.operation = utility_operation::filter;
                 request.symbol = share.get_symbol();
                 request.market = "LSE";
                 request.group = "SINGLE";
                 request.days = 12;
                 request.install_dir = install.install_dir();
                 request.tables = archive().tables;
                 request.today = today;
                 data_utility_job job(request);
                 job.execute();
             }},
            {"an import",
             [this](equity& share, const probe&) {
                 // An end-of-day history written over the share's end-of-day file.
                 const std::string csv = install.path("temp/history.csv");
                 EXPECT_TRUE(overwrite_eod_from_csv(archive(), csv, share.get_symbol(), "LSE"));
             }},
            {"Load More",
             [left, right](equity& share, const probe& told) {
                 load_more_prices(share, left - 20, right, {}, told.stop);
             }},
            {"a chart's load",
             [](equity& share, const probe&) {
                 bool stopped = false;
                 load_chart_prices_taking_lock(share, {}, stopped);
             }},
        };
    }

    // The files of the share's folder, each name with its bytes, and its price series.
    struct outcome {
        std::map<std::string, std::string> files;
        time_series series;
        // What differs from another: the files of other bytes, and the series' sizes.
        std::string against(const outcome& other) const
        {
            std::string text;
            for (const auto& [name, bytes] : files) {
                const auto there = other.files.find(name);
                if (there == other.files.end() || there->second != bytes)
                    text += name + " ";
            }
            for (const auto& [name, bytes] : other.files)
                if (!files.count(name))
                    text += "(no " + name + ") ";
            return text + "series " + std::to_string(series.size()) + " / " +
                   std::to_string(other.series.size());
        }
        bool operator==(const outcome& other) const
        {
            return files == other.files && series.size() == other.series.size() &&
                   std::equal(series.begin(), series.end(), other.series.begin(),
                              [](const vector2D& a, const vector2D& b) {
                                  return a.x == b.x && a.y == b.y;
                              });
        }
    };
    // Each share's files name it: "S" stands for it, so that two shares' files compare.
    static std::string without_symbol(std::string text, const std::string& s)
    {
        for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1))
            text.replace(at, s.size(), "S");
        return text;
    }
    outcome outcome_of(const std::string& s)
    {
        outcome now;
        for (const auto& entry : std::filesystem::directory_iterator(install.path(folder(s)))) {
            const std::string name = entry.path().filename().string();
            now.files[without_symbol(name, s)] =
                without_symbol(install.read_file(folder(s) + name), s);
        }
        equity& share = share_of(s);
        std::lock_guard guard(share);
        now.series = share.get_price_series();
        return now;
    }
    std::string next_symbol() { return symbol(used++); }

    main_services services{context()};
    std::unique_ptr<string_matrix> table;
    platform::TDateTime today = 0;
    platform::TDateTime newest = 0;
    int used = 0;
};

// Make Deletions clicked while Load All reads the day files (once it has read the newest, which
// holds the spike) or once it is past them, and Load All clicked while Make Deletions rewrites
// the day files (the time-series file done, the spike's day file not yet): the spike is gone
// from every file and the series, as when one ran after the other.
TEST_F(ShareFileCommands, ADeletionBesideALoadAllIsNeverWrittenBack)
{
    auto all = commands();
    const command& load_all = all.at("Load All");
    const command& deletion = all.at("Make Deletions");
    outcome one_after_the_other[2];
    for (const bool load_first : {true, false}) {
        const std::string s = next_symbol();
        write_archive(s);
        equity& share = share_of(s);
        (load_first ? load_all : deletion)(share, {});
        (load_first ? deletion : load_all)(share, {});
        one_after_the_other[load_first ? 0 : 1] = outcome_of(s);
    }
    // Either way no file holds the spike any more.
    for (const outcome& each : one_after_the_other)
        for (const auto& [name, bytes] : each.files)
            EXPECT_EQ(bytes.find(" 900 "), std::string::npos) << name;

    enum class meet { reading_day_files, past_the_day_files, rewriting_day_files };
    for (const meet at : {meet::reading_day_files, meet::past_the_day_files,
                          meet::rewriting_day_files}) {
        for (int round = 0; round < 3; ++round) {
            const std::string s = next_symbol();
            write_archive(s);
            equity& share = share_of(s);
            meeting m;
            std::thread second;
            const auto start_second = [&] {
                const command& other = at == meet::rewriting_day_files ? load_all : deletion;
                second = std::thread([&m, &other, &share] {
                    other(share, {m.second_stop(), m.second_step()});
                    m.second_ended();
                });
            };
            if (at == meet::rewriting_day_files) {
                deletion(share, {{}, [&] { m.first_at_its_point(start_second); }});
            } else {
                const load_phase point =
                    at == meet::reading_day_files ? load_phase::day_files : load_phase::merge;
                set_load_phase_hook([&](load_phase now) {
                    if (now == point)
                        m.first_at_its_point(start_second);
                });
                load_all(share, {});
                set_load_phase_hook({});
            }
            if (second.joinable())
                second.join();
            EXPECT_TRUE(m.met_in_time()) << static_cast<int>(at) << " round " << round;
            const outcome got = outcome_of(s);
            EXPECT_TRUE(got == one_after_the_other[0] || got == one_after_the_other[1])
                << static_cast<int>(at) << " round " << round << ": "
                << got.against(one_after_the_other[0]) << "; "
                << got.against(one_after_the_other[1]);
        }
    }
}

// Each pair of a command that rewrites the files and one that reads them, or two that rewrite
// them, started together a few rounds: each round ends as one of the two orders.
TEST_F(ShareFileCommands, EveryPairEndsAsTheSamePairOneAfterTheOther)
{
    auto all = commands();
    const std::pair<const char*, const char*> pairs[] = {
        {"Load All", "Clean Visible Data"},
        {"Load All", "Update End-of-Day"},
        {"Load All", "Reset default TS file"},
        {"Load All", "Data Utilities filter"},
        {"Load All", "an import"},
        {"Make Deletions", "Reset default TS file"},
        {"a chart's load", "Make Deletions"},
        {"Load More", "Clean Visible Data"},
    };
    for (const auto& [first, second] : pairs) {
        const std::string pair = std::string(first) + " beside " + second;
        const command& a = all.at(first);
        const command& b = all.at(second);
        outcome one_after_the_other[2];
        for (const bool a_first : {true, false}) {
            const std::string s = next_symbol();
            write_archive(s);
            equity& share = share_of(s);
            (a_first ? a : b)(share, {});
            (a_first ? b : a)(share, {});
            one_after_the_other[a_first ? 0 : 1] = outcome_of(s);
        }
        for (int round = 0; round < 3; ++round) {
            const std::string s = next_symbol();
            write_archive(s);
            equity& share = share_of(s);
            std::mutex gate;
            std::condition_variable opened;
            int ready = 0;
            const auto together = [&](const command& c) {
                return std::thread([&] {
                    {
                        std::unique_lock guard(gate);
                        ++ready;
                        opened.notify_all();
                        opened.wait(guard, [&] { return ready == 2; });
                    }
                    c(share, {});
                });
            };
            std::thread ta = together(a);
            std::thread tb = together(b);
            ta.join();
            tb.join();
            const outcome got = outcome_of(s);
            EXPECT_TRUE(got == one_after_the_other[0] || got == one_after_the_other[1])
                << pair << " round " << round << ": " << got.against(one_after_the_other[0])
                << "; " << got.against(one_after_the_other[1]);
        }
    }
}

} // namespace
