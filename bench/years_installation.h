#pragma once
// The installation of an investor who has used the program for years, for the benchmarks of
// what such a user waits for. It is the bundled installation (its 235 shares and reference
// tables) with, written through the program's own writers:
//
//   - three years of end-of-day rows for every share;
//   - three years of day files for every share, at the rate a minute's capture gives: a tick
//     a minute through its market's session for the FTSE 100 and the indices, one every three
//     minutes for the other shares, and four a minute for the busiest share (the one a user
//     follows most closely, fed by a second, faster source);
//   - 200 portfolio files of 20 composite trades and 2 finished analysers each;
//   - a year of news files: each share has news on about one day in three, one to five
//     articles a day.
//
// It is made once into the temporary folder and used again by later runs while its marker
// file says it is complete for the same size (a cut run leaves no marker, and its folder is
// made again). VELMORA_BENCH_DAYS sets the trading days of prices (default 783, three years
// of weekdays; 5 in a quick run, bench_size.h) and VELMORA_BENCH_NEWS_DAYS the days of news
// (default 365; 5 in a quick run).
//
// The benchmarks write into it (time-series files, logs, layouts): remove_time_series_files
// puts the archive back to what was generated.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "bench_portfolios.h"
#include "bench_size.h"
#include "market/market_calendar.h"
#include "market/market_info.h"
#include "market/region.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "platform/number_text.h"
#include "portfolio/portfolio_file.h"
#include "runtime/program_settings.h"
#include "text/text_tables.h"

#ifndef VELMORA_SOURCE_DIR
#error "VELMORA_SOURCE_DIR names the source tree, for the bundled installation"
#endif

struct years_share {
    std::string symbol;
    std::string market;
    std::string subgroup;
    std::string region;
    std::string name;
    int ticks_per_day = 0;
    std::string folder;  // the share's archive folder, with its trailing "/"
};

class years_installation {
public:
    static constexpr int portfolio_count = 200;
    static constexpr int composites_per_portfolio = 20;
    static constexpr int analysers_per_portfolio = 2;

    const platform::TDateTime today = platform::EncodeDate(2024, 3, 13);
    // After the close: every day file of today is whole.
    const platform::TDateTime now = today + 17.0 / 24;

    years_installation()
        : days_(from_environment("VELMORA_BENCH_DAYS", bench_size(783, 5))),
          news_days_(from_environment("VELMORA_BENCH_NEWS_DAYS", bench_size(365, 5)))
    {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / ("velmora-years-of-use-" + std::to_string(days_) +
                                             "-" + std::to_string(news_days_));
        const bool reuse = read_marker() == signature();
        if (!reuse) {
            std::error_code ignored;
            fs::remove_all(root_, ignored);
            fs::create_directories(root_ / "config");
            fs::copy(fs::path(VELMORA_SOURCE_DIR) / "default_install", install(),
                     fs::copy_options::recursive);
            fs::create_directories(install() / "log");
            for (const char* bundled : {"demo.pfl", "ST46000.5.bmp", "tt_ST46000.5.bmp"})
                fs::remove(install() / "portfolio" / bundled, ignored);
            std::ofstream(root_ / "config" / "velmora_free.start")
                << " <install_dir> " << install().string() << "/ </install_dir>\n";
        }
        platform::set_config_folder((root_ / "config").string());
        platform::set_clock([when = now] { return when; });
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();
        info_ = std::make_unique<market_info>(settings_->get_install_dir());
        list_shares();
        for (platform::TDateTime d = today; static_cast<int>(trading_days_.size()) < days_; d -= 1)
            if (is_weekday(d))
                trading_days_.push_back(d);
        std::reverse(trading_days_.begin(), trading_days_.end());
        if (!reuse) {
            generate();
            std::ofstream(root_ / "complete") << signature();
        }
    }

    ~years_installation()
    {
        info_.reset();
        global_settings = nullptr;
        settings_.reset();
        platform::set_clock({});
    }
    years_installation(const years_installation&) = delete;
    years_installation& operator=(const years_installation&) = delete;

    std::filesystem::path install() const { return root_ / "install"; }
    // The shares' archive, in this installation with its reference data, as at start-up.
    archive_location archive() const { return {settings_->get_install_dir(), info_.get()}; }
    program_settings& settings() { return *settings_; }
    market_info& info() { return *info_; }
    const std::vector<years_share>& shares() const { return shares_; }
    // The share with most ticks.
    const years_share& busiest() const { return shares_.at(busiest_); }
    // Oldest first, ending today.
    const std::vector<platform::TDateTime>& trading_days() const { return trading_days_; }

    // The share's day files of the trading days from `first` on, oldest first.
    std::vector<std::string> day_files(const years_share& share, platform::TDateTime first = 0) const
    {
        std::vector<std::string> paths;
        for (const platform::TDateTime day : trading_days_)
            if (day >= first)
                paths.push_back(share.folder + intraday_file_name(share.symbol, day));
        return paths;
    }

    void remove_time_series_files() const
    {
        for (const auto& share : shares_) {
            std::error_code ignored;
            std::filesystem::remove(share.folder + time_series_file_name(share.symbol, share.market),
                                    ignored);
        }
    }

    std::uintmax_t bytes_under(const std::string& sub) const
    {
        std::uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(install() / sub))
            if (entry.is_regular_file())
                bytes += entry.file_size();
        return bytes;
    }

private:
    static int from_environment(const char* name, int fallback)
    {
        const char* text = std::getenv(name);
        const int value = text ? std::atoi(text) : 0;
        return value > 0 ? value : fallback;
    }

    static bool is_weekday(platform::TDateTime day)
    {
        const int dow = platform::DayOfWeek(day);
        return dow != 1 && dow != 7;
    }

    std::string signature() const
    {
        return "years of use 1: " + std::to_string(days_) + " trading days, " +
               std::to_string(news_days_) + " news days\n";
    }

    std::string read_marker() const
    {
        std::ifstream in(root_ / "complete");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void list_shares()
    {
        const auto table = read_comma_separated_file((install() / "stockslist.csv").string(),
                                                     csv_trim_set);
        if (!table || table->size() < 2)
            throw std::runtime_error("the bundled share list cannot be read");
        bool have_busiest = false;
        for (std::size_t r = 1; r < table->size(); ++r) {
            const auto& row = (*table)[r];
            if (row.size() < 5)
                continue;
            years_share share{row[0], row[1], row[2], row[3], row[4], 0, ""};
            share.folder =
                instrument_archive_folder(archive(), share.symbol, share.market, share.subgroup);
            if (share.folder.empty())
                continue;
            const bool minute = share.subgroup == "FTSE_100" || share.symbol.front() == '^';
            share.ticks_per_day = minute ? 510 : 170;
            if (!have_busiest && share.subgroup == "FTSE_100" && share.symbol.front() != '^') {
                have_busiest = true;
                busiest_ = shares_.size();
                share.ticks_per_day = 2040;
            }
            shares_.push_back(std::move(share));
        }
        if (!have_busiest)
            throw std::runtime_error("no FTSE 100 share with an archive folder in the share list");
    }

    void generate() const
    {
        constexpr unsigned writers = 3;
        std::vector<std::thread> threads;
        for (unsigned w = 0; w < writers; ++w)
            threads.emplace_back([this, w] {
                for (std::size_t s = w; s < shares_.size(); s += writers)
                    write_share(s);
            });
        for (auto& thread : threads)
            thread.join();
        write_portfolios();
    }

    // A walk of small steps, its own for each share.
    struct walk {
        explicit walk(std::size_t seed) : state(static_cast<unsigned>(seed * 2654435761u + 1)) {}
        unsigned next()
        {
            state = state * 1103515245u + 12345u;
            return state >> 8;
        }
        double step(double price, double size)
        {
            return std::max(1.0, price * (1 + ((static_cast<int>(next() % 1001) - 500) * size)));
        }
        unsigned state;
    };

    void write_share(std::size_t index) const
    {
        const years_share& share = shares_[index];
        std::filesystem::create_directories(share.folder);
        const market_region region = parse_market_region(share.region);
        walk random(index);
        double price = 100 + static_cast<double>(random.next() % 900);
        std::string eod = write_eod_header(share.symbol, share.market);
        std::string text;
        for (const platform::TDateTime day : trading_days_) {
            const double open_time = region_open_time(day, region);
            const double span = region_close_time(day, region) - open_time;
            const double open = price;
            double high = price;
            double low = price;
            text = intraday_header(share.symbol, share.market);
            for (int i = 0; i < share.ticks_per_day; ++i) {
                price = random.step(price, 0.000004);
                high = std::max(high, price);
                low = std::min(low, price);
                // Each tick somewhat after its even place: capture reads at no exact second.
                const double t = open_time + span * (i + 0.2 + (random.next() % 600) / 1000.0) /
                                                 share.ticks_per_day;
                append_day_file_row(text, t, std::round(price * 100) / 100,
                                    100.0 * (1 + random.next() % 500));
            }
            write(share.folder + intraday_file_name(share.symbol, day), text);
            eod.append(platform::format_g12(day)).push_back(' ');
            for (const double value : {open, high, low, price})
                eod.append(platform::format_g12(std::round(value * 100) / 100)).push_back(' ');
            eod.append(std::to_string(10000 + random.next() % 5000000)).append(" \n");
        }
        write(share.folder + eod_file_name(share.symbol), eod);
        write_news(share, random);
    }

    void write_news(const years_share& share, walk& random) const
    {
        static const char* const words[] = {
            "market", "shares", "profit", "trading", "investors", "results", "quarter",
            "growth", "analysts", "forecast", "dividend", "revenue", "board", "merger", "bank",
            "oil", "retail", "index", "bond", "yield", "the", "and", "of", "in", "on",
            "after", "before", "said", "\xA3", "\xBD", "&", "<b>", "rose", "fell", "per cent"};
        constexpr int word_count = sizeof words / sizeof words[0];
        for (int d = news_days_ - 1; d >= 0; --d) {
            if (random.next() % 3 != 0)
                continue;
            const platform::TDateTime day = today - d;
            std::ostringstream out;
            const int articles = 1 + static_cast<int>(random.next() % 5);
            for (int a = 0; a < articles; ++a) {
                news_article item;
                item.origin_url = "https://news.example/" + share.symbol + "/" +
                                  std::to_string(static_cast<int>(day)) + "/" + std::to_string(a);
                item.body = share.name + (random.next() % 2 ? " rose " : " fell ") +
                            std::to_string(random.next() % 20) + "." +
                            std::to_string(random.next() % 10) + "% ";
                const int length = 40 + static_cast<int>(random.next() % 120);
                for (int w = 0; w < length; ++w)
                    item.body.append(words[random.next() % word_count]).push_back(' ');
                item.time_created = day + (8 + a) / 24.0;
                item.dt_1 = item.time_created;
                item.date_1 = platform::FormatDateTime("dd/mm/yyyy", day);
                item.time_1 = platform::FormatDateTime("hh:nn", item.time_created);
                item.link1 = item.origin_url + "/more";
                item.mfi_ = MFI{0.5, 0.25, 0.125};
                item.closest_event_type = "NONE";
                item.write_tagged_text(out);
            }
            write(share.folder + news_file_name(share.symbol, day), out.str());
        }
    }

    void write_portfolios() const
    {
        const std::string one = portfolio_file::to_text(
            *bench_portfolios::make_portfolio(composites_per_portfolio, analysers_per_portfolio));
        const std::string name_line = " <user_name> bench </user_name>";
        for (int i = 0; i < portfolio_count; ++i) {
            const std::string user = "investor" + std::to_string(1000 + i);
            std::string text = one;
            text.replace(text.find(name_line), name_line.size(),
                         " <user_name> " + user + " </user_name>");
            write((install() / "portfolio" / (user + ".pfl")).string(), text);
        }
    }

    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out.flush())
            throw std::runtime_error("cannot write " + path);
    }

    int days_;
    int news_days_;
    std::filesystem::path root_;
    std::unique_ptr<program_settings> settings_;
    std::unique_ptr<market_info> info_;
    std::vector<years_share> shares_;
    std::size_t busiest_ = 0;
    std::vector<platform::TDateTime> trading_days_;
};
