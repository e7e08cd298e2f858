#pragma once
// A temporary installation folder with the program settings built over it and a clock the
// test sets, for the equity's archive files and log lines.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "equity/equity.h"
#include "runtime/program_settings.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "platform/number_text.h"
#include "support/installation_fixture.h"

namespace equity_test {

// ABC's day-file header as the writer writes it, and a tick row at 12 significant digits.
inline const std::string day_file_header =
    "<intra_day>\n<symbol> ABC </symbol>\n<market> LSE </market>\n</intra_day>\n";

inline std::string tick_row(double t, double p, double v)
{
    return platform::format_g12(t) + " " + platform::format_g12(p) + " " +
           platform::format_g12(v) + "\n";
}

// A file of ABC's archive folder, relative to the installation folder.
inline std::string in_share_folder(const std::string& name)
{
    std::string path = "data_archive/LSE/FTSE_100/ABC/";
    path += name;
    return path;
}

inline platform::TDateTime day_of(int year, int month, int day)
{
    return platform::EncodeDate(year, month, day);
}

inline platform::TDateTime clock_of(int hour, int minute, int second = 0)
{
    return platform::EncodeTime(hour, minute, second, 0);
}

// The shortest of `runs` timings of `work`: a measure of the work itself, not of the moments a
// loaded machine took the processor away.
template <class Work>
std::chrono::steady_clock::duration shortest_of(int runs, Work&& work)
{
    auto shortest = std::chrono::steady_clock::duration::max();
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
    }
    return shortest;
}

// A share that keeps the longest stretch one thread held its lock (taken and let go through
// lock() and unlock(), as std::lock_guard does), since reset_hold. One thread uses it.
class timed_share : public equity {
public:
    using equity::equity;
    void lock() override
    {
        equity::lock();
        if (depth_++ == 0)
            since_ = std::chrono::steady_clock::now();
    }
    void unlock() override
    {
        if (depth_ > 0 && --depth_ == 0)
            longest_ = std::max(longest_, std::chrono::steady_clock::now() - since_);
        equity::unlock();
    }
    std::chrono::steady_clock::duration longest_hold() const { return longest_; }
    void reset_hold() { longest_ = {}; }

private:
    int depth_ = 0;
    std::chrono::steady_clock::time_point since_;
    std::chrono::steady_clock::duration longest_{};
};

class archive_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return now; });
        installation_fixture::SetUp();
    }

    // A Wednesday; today's 13:00 unless a test moves the clock. Shares are made at 06:00, as
    // the program makes them at start, before the day's ticks.
    platform::TDateTime today = day_of(2024, 3, 13);
    platform::TDateTime now = today + clock_of(13, 0);
    platform::TDateTime created_at = today + clock_of(6, 0);

    template <class Share = equity>
    std::unique_ptr<Share> make_share(const std::string& name = "Abc Plc",
                                      const std::string& symbol = "ABC",
                                      const std::string& market = "LSE",
                                      const std::string& subgroup = "FTSE_100",
                                      const std::string& region = "UK",
                                      const std::string& quote = "ABC.L")
    {
        const platform::TDateTime later = now;
        now = created_at;
        auto share = std::make_unique<Share>(archive(), symbol, market, subgroup, region, name,
                                             quote, quote + "D", "ABCC", "ABCT", "ABCV");
        now = later;
        return share;
    }

    // A share list naming ABC and its subgroup, for the commands that find its folder by it.
    void list_abc()
    {
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,"
                        "Ceefax,Teletext,Videotext\n"
                        "ABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L,ABC,ABC,ABC\n");
    }

    // The archive folder of ABC on LSE in FTSE_100, relative to the installation folder.
    static const std::string& share_dir()
    {
        static const std::string dir = "data_archive/LSE/FTSE_100/ABC/";
        return dir;
    }
    std::string share_folder() const { return install.path(share_dir()); }
    std::string day_file(platform::TDateTime day) const
    {
        return share_dir() + "ABC_" + platform::FormatDateTime("dd-mm-yyyy", day) + ".intra";
    }

    static std::vector<std::string> messages(const std::vector<std::string>& lines)
    {
        return test_support::log_messages(lines);
    }
    std::vector<std::string> activity() const { return messages(activity_lines()); }
    std::vector<std::string> errors() const { return messages(error_lines()); }
};

} // namespace equity_test
