#pragma once
// A temporary installation folder with settings and a small share list, and the helpers the
// archive upkeep tests share: share folders, day files, and a folder that refuses writes.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive_upkeep/data_utility.h"
#include "runtime/program_settings.h"
#include "market/market_info.h"
#include "platform/datetime.h"
#include "support/installation_fixture.h"
#include "support/unwritable_folder.h"

namespace archive_test {

// Symbol, market, subgroup, region, name, key, quote, download, three teletext symbols.
inline const char* const share_list =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,C,T,V\n"
    "ABC,LSE,FTSE_100,UK,Abc Holdings,ABC.LSE,ABC.L,ABC.L,A,A,A\n"
    "XYZ,LSE,FTSE_100,UK,Xyz Group,XYZ.LSE,XYZ.L,XYZ.L,X,X,X\n"
    "A.B,LSE,FTSE_100,UK,Dotted Plc,A.B.LSE,AB.L,AB.L,D,D,D\n"
    "^FTSE,LIFFE,INDICES,UK,FTSE 100 Index,^FTSE.LIFFE,^FTSE,^FTSE,F,F,F\n"
    "STOXX50E,EUR,INDICES,EU,Euro Stoxx 50,STOXX50E.EUR,STOXX,STOXX,S,S,S\n"
    "^STOXX50E,LIFFE,INDICES,EU,Stoxx Future,^STOXX50E.LIFFE,SX,SX,S,S,S\n"
    "^ftse,LSE,INDICES,UK,Lower Case,^ftse.LSE,F,F,F,F,F\n"
    "OPT,LIFFE,INDICES,UK,Option Plc,OPT.LIFFE,O,O,O,O,O\n";

// 27 November 2006, a Monday (a literal: the date functions are not ready before main).
inline constexpr platform::TDateTime day0 = 39048.0;

class archive_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list(share_list);
    }

    // "<install>/data_archive/<market>/<subgroup>/<symbol>/", made on disk.
    std::string share_folder(const std::string& symbol = "ABC", const std::string& market = "LSE",
                             const std::string& subgroup = "FTSE_100") const
    {
        const std::string folder =
            install.install_dir() + "/data_archive/" + market + "/" + subgroup + "/" + symbol + "/";
        std::filesystem::create_directories(folder);
        return folder;
    }

    // The Data Utilities' run of `request` to its end on this thread, in this installation:
    // its summary, and its state in `state` when asked.
    std::string run_utility(utility_request request, job_state* state = nullptr) const
    {
        request.install_dir = install.install_dir();
        request.tables = info.get();
        data_utility_job job(request);
        job.execute();
        if (state != nullptr)
            *state = job.state();
        return job.summary();
    }
    // Its run of `operation` over a group, on `today` and the `days` days before it.
    std::string run_over_group(utility_operation operation, const std::string& group, int days,
                               platform::TDateTime today) const
    {
        utility_request request;
        request.operation = operation;
        request.group = group;
        request.days = days;
        request.today = today;
        return run_utility(request);
    }
};

// "<symbol>_dd-mm-yyyy.intra" of a day.
std::string day_file_name(const std::string& symbol, platform::TDateTime day);
// The four header lines of a day file, then one "time price volume" line per tick.
struct tick {
    double time;
    double price;
    double volume;
};
std::string day_file_text(const std::vector<tick>& ticks, const std::string& symbol = "ABC");
// The prices of the tick rows of a day file (the rows after its header), in file order.
std::vector<double> day_file_prices(const std::string& path);

// Writes into the folder fail while this lives (tests/support).
using test_support::unwritable_folder;

} // namespace archive_test
