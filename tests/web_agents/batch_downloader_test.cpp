// The batch price download against a real server on 127.0.0.1: the files each action
// writes, the not-found list, and the archive left alone by anything but a price history.
#include <gtest/gtest.h>
#include <QStringEncoder>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/share_file_writes.h"
#include "runtime/job_owner.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"
#include "web_agents/batch_downloader.h"
#include "archive_upkeep/price_csv_check.h"

namespace {

using namespace std::chrono_literals;
using test_support::http_route;

const std::string csv_history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "2-Mar-07,10,11,9,10.5,1000,10.5\n"
    "1-Mar-07,9,10,8,9.5,900,9.5\n";
const std::string html_page =
    "<!DOCTYPE html>\n<html><head><title>Sorry</title></head>\n"
    "<body>Date,Open,High,Low,Close,Volume,Adj Close</body></html>\n";
const std::string old_eod =
    "<end_of_day>\n <symbol> OLD </symbol>\n <market> LSE </market>\n</end_of_day>\n"
    "39000 1 1 1 1 1 \n";

TEST(PriceCsvCheck, TellsPriceHistoriesFromOtherPages)
{
    struct row {
        std::string text;
        bool valid;
        int days;
        int left_out;
    } rows[] = {
        {csv_history, true, 2, 0},
        {csv_history + "<!-- served in 0.02 s -->\n", true, 2, 1},  // a server's trailer
        {"\r\n" + csv_history + "\r\n\r\n", true, 2, 0},
        {"Date,Open,High,Low,Close,Volume,Adj Close,Extra\n1-Mar-07,1,2,0.5,1.5,10,1.5,x\n",
         true, 1, 0},
        {html_page, false, 0, 0},
        {"", false, 0, 0},
        {"Date,Open,High,Low,Close,Volume,Adj Close\n", false, 0, 0},             // no day
        {"Date,Open,High,Low,Close,Volume,Adj Close\n3-Mar-07,10,11,9\n", false, 0, 1},
        {"2-Mar-07,10,11,9,10.5,1000,10.5\n", false, 0, 0},                       // no title
        {"Date,Open,High\n2-Mar-07,10,11\n", false, 0, 0},                        // too narrow
        // Good but for a line: the days are taken, the line left out.
        {csv_history + "3-Mar-07,10,11,9\n", true, 2, 1},                         // cut short
        {csv_history + "3-Mar-07,10,,9,10,5,10\n", true, 2, 1},                   // a hole
        {csv_history + "3-Mar-07,10,null,9,10,5,10\n", true, 2, 1},
        {csv_history + "end of data\n", true, 2, 1},
        {csv_history + "Service unavailable, try later, or not, as, you, like\n", true, 2, 1},
        {"Error: symbol not found\n", false, 0, 0},
        // Read as the import reads it: the adjusted close may be left out.
        {"Date,Open,High,Low,Close,Volume\n2-Mar-07,10,11,9,10.5,1000\n", true, 1, 0},
    };
    for (const row& r : rows) {
        const price_csv_check check = check_price_csv(r.text);
        EXPECT_EQ(check.valid, r.valid) << r.text;
        EXPECT_EQ(check.days, r.days) << r.text;
        EXPECT_EQ(check.problem.empty(), r.valid) << r.text;
        EXPECT_EQ(check.left_out.lines_left_out, r.left_out) << r.text;
    }
}

class BatchDownload : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,A,B,C\n"
                        "GOOD,LSE,FTSE_100,UK,Good Plc,GOOD.LSE,GOOD.L,GOOD.L,A,A,A\n"
                        "GONE,LSE,FTSE_100,UK,Gone Plc,GONE.LSE,GONE.L,GONE.L,A,A,A\n"
                        "HTML,LSE,FTSE_100,UK,Html Plc,HTML.LSE,HTML.L,HTML.L,A,A,A\n"
                        "BT.A,LSE,FTSE_100,UK,Bt Plc,BT.A.LSE,BT-A.L,BT-A.L,A,A,A\n");
        server.set_page("/p/GOOD", csv_history);
        server.set_page("/p/GONE", "no such share", 404);
        server.set_page("/p/HTML", html_page);  // a page with status 200 that is no history
        server.set_page("/p/BT.A", csv_history);
        // Every share's end-of-day file exists beforehand with one old row.
        for (const char* symbol : {"GOOD", "GONE", "HTML", "BT.A"})
            install.write_file(eod_relative(symbol), old_eod);
    }

    static std::string eod_relative(const std::string& symbol)
    {
        return "data_archive/LSE/FTSE_100/" + symbol + "/" + symbol + ".eod";
    }

    batch_download_request request(std::vector<std::string> keys, batch_action action)
    {
        batch_download_request r;
        r.install_dir = install.install_dir();
        r.temp_folder = install.install_dir() + "/temp/";
        r.archive = archive();
        r.servers.push_back(historical_downloader{server.url("/p/"), "SYMBOL", "", ""});
        r.keys = std::move(keys);
        r.action = action;
        r.stall_timeout_ms = 30000;
        return r;
    }

    std::vector<batch_share_outcome> run(batch_download_request r)
    {
        batch_download_job job(std::move(r));
        job.execute();
        EXPECT_EQ(job.state(), job_state::finished);
        last_summary = job.summary();
        return job.outcomes();
    }

    std::vector<std::string> temp_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(install.path("temp")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    test_support::http_server server;
    std::string last_summary;
};

TEST_F(BatchDownload, OverwriteStoresOnlyPriceHistoriesAndListsTheRest)
{
    const auto outcomes = run(request({"GOOD.LSE", "GONE.LSE", "HTML.LSE", "BT.A.LSE"},
                                      batch_action::convert_and_overwrite));
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_EQ(outcomes[0].result, batch_result::stored);
    EXPECT_EQ(outcomes[1].result, batch_result::no_data);
    EXPECT_EQ(outcomes[2].result, batch_result::not_prices);
    // A symbol with a dot is asked for as itself and stored in its own folder.
    EXPECT_EQ(outcomes[3].result, batch_result::stored) << outcomes[3].message;
    EXPECT_EQ(last_summary, "Finished : 2 stored, 1 without data, 1 not price data, 0 failed");

    const std::string good = install.read_file(eod_relative("GOOD"));
    EXPECT_EQ(good.find("39000"), std::string::npos);  // written over
    EXPECT_NE(good.find("<symbol> GOOD </symbol>"), std::string::npos);
    EXPECT_NE(install.read_file(eod_relative("BT.A")).find("<symbol> BT.A </symbol>"),
              std::string::npos);
    EXPECT_EQ(install.read_file(eod_relative("GONE")), old_eod);
    EXPECT_EQ(install.read_file(eod_relative("HTML")), old_eod);

    EXPECT_EQ(install.read_file("data_archive/not_found.list"), "GONE LSE\nHTML LSE\n");
    EXPECT_TRUE(temp_files().empty());  // no download or conversion left behind
}

// Histories that are good but for a footer line or a day with an empty cell: their days are
// stored, the outcome names the lines left out as Import Historical Data does, and the share
// is not listed as one without data.
// Cancel (or the program's end) while a share's end-of-day file is merged or written over, up
// to its rename: before its copy, with the copy whole, and for an overwrite with the old file
// kept aside. The file stays byte for byte, with nothing beside it.
TEST_F(BatchDownload, AStopUpToTheRenameLeavesTheSharesEndOfDayFile)
{
    struct row {
        batch_action action;
        const char* what;
        file_write_look look;
        int nth;
    };
    // The history is first converted beside the download, a copy and a commit of its own.
    const row rows[] = {
        {batch_action::convert_and_merge, "merge: before the copy", file_write_look::copy, 2},
        {batch_action::convert_and_merge, "merge: the copy whole", file_write_look::commit, 2},
        {batch_action::convert_and_overwrite, "overwrite: before the copy", file_write_look::copy,
         2},
        {batch_action::convert_and_overwrite, "overwrite: the copy whole",
         file_write_look::commit, 2},
        {batch_action::convert_and_overwrite, "overwrite: the old file kept aside",
         file_write_look::commit, 3}};
    const std::string folder = install.path("data_archive/LSE/FTSE_100/GOOD");
    for (const row& r : rows) {
        batch_download_job job(request({"GOOD.LSE"}, r.action));
        int seen = 0;
        share_file_writes::set_look_hook([&](const file_write_step& step) {
            if (step.look == r.look && ++seen == r.nth)
                job.request_stop();
        });
        job.execute();
        share_file_writes::set_look_hook({});
        EXPECT_EQ(seen, r.nth) << r.what;
        EXPECT_EQ(install.read_file(eod_relative("GOOD")), old_eod) << r.what;
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"GOOD.eod"}) << r.what;
        // A share cut short by a stop says nothing.
        EXPECT_TRUE(job.outcomes().empty()) << r.what;
    }
}

TEST_F(BatchDownload, AHistoryIsStoredWithoutTheLinesThatAreNoDay)
{
    server.set_page("/p/GOOD", csv_history + "28-Feb-07,8,9,,8.5,800,8.5\n"
                                             "Prices delayed 15 minutes, for information only\n");
    server.set_page("/p/BT.A", csv_history + "end of data\n");
    const auto outcomes =
        run(request({"GOOD.LSE", "BT.A.LSE"}, batch_action::convert_and_merge));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, batch_result::stored);
    EXPECT_EQ(batch_outcome_line(outcomes[0]),
              "GOOD.LSE : merged into " + install.path(eod_relative("GOOD")) +
                  "; 2 lines were left out, the first: line 4, column 4 (Low) is empty");
    EXPECT_EQ(batch_outcome_line(outcomes[1]),
              "BT.A.LSE : merged into " + install.path(eod_relative("BT.A")) +
                  "; 1 line was left out, the first: line 4 holds 3 cells where 7 are expected");
    EXPECT_EQ(last_summary, "Finished : 2 stored, 0 without data, 0 not price data, 0 failed");

    const std::string merged = install.read_file(eod_relative("GOOD"));
    EXPECT_NE(merged.find("39000"), std::string::npos);  // the old row kept
    EXPECT_NE(merged.find("39142"), std::string::npos);  // 1 and 2 March 2007
    EXPECT_NE(merged.find("39143"), std::string::npos);
    EXPECT_EQ(merged.find("39141"), std::string::npos);  // 28 February has no low
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/not_found.list")));
}

TEST_F(BatchDownload, EachActionWritesItsOwnFiles)
{
    // Download and Save keeps the bytes the server sent: LF line ends, or CR LF without an
    // end to the last line.
    const std::string crlf_history = "Date,Open,High,Low,Close,Volume,Adj Close\r\n"
                                     "2-Mar-07,10,11,9,10.5,1000,10.5\r\n"
                                     "1-Mar-07,9,10,8,9.5,900,9.5";
    server.set_page("/p/BT.A", crlf_history);
    run(request({"GOOD.LSE", "BT.A.LSE", "HTML.LSE"}, batch_action::download_and_save));
    EXPECT_EQ(temp_files(), (std::vector<std::string>{"BT.A.LSE.csv", "GOOD.LSE.csv"}));
    EXPECT_EQ(install.read_file("temp/GOOD.LSE.csv"), csv_history);
    EXPECT_EQ(install.read_file("temp/BT.A.LSE.csv"), crlf_history);
    std::filesystem::remove(install.path("temp/BT.A.LSE.csv"));

    run(request({"GOOD.LSE"}, batch_action::convert_and_save));
    EXPECT_EQ(temp_files(), (std::vector<std::string>{"GOOD.LSE.csv", "GOOD.LSE.eod"}));
    EXPECT_FALSE(install.read_file("temp/GOOD.LSE.eod").empty());
    EXPECT_EQ(install.read_file(eod_relative("GOOD")), old_eod);  // the archive untouched

    // Merge keeps the old row beside the new ones; a share without a file gets one.
    std::filesystem::remove(install.path(eod_relative("BT.A")));
    run(request({"GOOD.LSE", "BT.A.LSE", "HTML.LSE"}, batch_action::convert_and_merge));
    const std::string merged = install.read_file(eod_relative("GOOD"));
    EXPECT_NE(merged.find("39000"), std::string::npos);
    EXPECT_NE(merged.find("39142"), std::string::npos);  // 1 March 2007
    EXPECT_NE(install.read_file(eod_relative("BT.A")).find("39142"), std::string::npos);
    EXPECT_EQ(install.read_file(eod_relative("HTML")), old_eod);

    // Every batch adds its lines: the list is never emptied.
    EXPECT_EQ(install.read_file("data_archive/not_found.list"), "HTML LSE\nHTML LSE\n");
}

// A download on a slow line is never cut while it moves (here for four times the stall
// bound, in small steps); one whose line stops fails with its reason once the bound has passed,
// and is not listed as a share without data.
TEST_F(BatchDownload, AHistoryComingSlowlyIsStoredAndOneThatStopsFailsWithItsReason)
{
    http_route slow;
    slow.body = csv_history;
    slow.chunk_size = csv_history.size() / 20 + 1;
    slow.chunk_pause = 100ms;
    server.set_route("/p/GOOD", slow);
    http_route stopping = slow;
    stopping.stall_after = csv_history.size() / 2;
    server.set_route("/p/BT.A", stopping);

    auto r = request({"GOOD.LSE", "BT.A.LSE"}, batch_action::convert_and_overwrite);
    r.stall_timeout_ms = 500;
    const auto outcomes = run(std::move(r));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, batch_result::stored) << outcomes[0].message;
    EXPECT_NE(install.read_file(eod_relative("GOOD")).find("39142"), std::string::npos);
    EXPECT_EQ(outcomes[1].result, batch_result::transfer_failed) << outcomes[1].message;
    EXPECT_EQ(outcomes[1].message.rfind("download failed: Transfer stalled: nothing came in for 500 ms", 0), 0u)
        << outcomes[1].message;
    EXPECT_EQ(install.read_file(eod_relative("BT.A")), old_eod);
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/not_found.list")));
}

TEST_F(BatchDownload, ASilentServerFailsAndAStopEndsTheDownloadInHand)
{
    http_route silent;
    silent.silent = true;
    server.set_route("/p/GOOD", silent);

    auto silent_request = request({"GOOD.LSE"}, batch_action::convert_and_overwrite);
    silent_request.stall_timeout_ms = 1500;
    const auto outcomes = run(std::move(silent_request));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, batch_result::transfer_failed) << outcomes[0].message;
    EXPECT_EQ(install.read_file(eod_relative("GOOD")), old_eod);

    job_owner jobs;
    auto r = request({"GOOD.LSE", "GONE.LSE"}, batch_action::convert_and_overwrite);
    r.stall_timeout_ms = 60000;
    const int id = jobs.start(std::make_unique<batch_download_job>(std::move(r)));
    ASSERT_TRUE(server.wait_for_requests(2, 20s));  // the first run's request, then this one
    ASSERT_TRUE(jobs.cancel(id));
    ASSERT_TRUE(jobs.wait(id, 20s));
    auto* job = dynamic_cast<batch_download_job*>(jobs.find(id));
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->state(), job_state::cancelled);
    EXPECT_EQ(job->outcome_count(), 0u);  // the share cut short is not reported on
    EXPECT_EQ(job->summary(), "Stopped after 0 of 2 : 0 stored, 0 without data, "
                              "0 not price data, 0 failed");
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/not_found.list")));
}

// A price history of 5.25 MB: one title line, then the same day over and over.
std::string oversized_history()
{
    std::string text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    const std::string day = "2-Mar-07,10,11,9,10.5,1000,10.5\n";
    while (text.size() < 5'250'000)
        text += day;
    return text;
}

TEST_F(BatchDownload, APageOverTheBoundOnOutsideDataIsRefusedAndNothingIsMerged)
{
    server.set_page("/p/GOOD", oversized_history());
    auto r = request({"GOOD.LSE", "BT.A.LSE"}, batch_action::convert_and_merge);
    r.stall_timeout_ms = 30000;  // the refusal, not a time-out, must end the download
    batch_download_job job(std::move(r));
    job.execute();
    const auto outcomes = job.outcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, batch_result::too_large);
    EXPECT_EQ(batch_outcome_line(outcomes[0]),
              "GOOD.LSE : page too large (over 4 MB), nothing written");
    EXPECT_EQ(outcomes[1].result, batch_result::stored);  // the batch goes on
    EXPECT_EQ(job.summary(),
              "Finished : 1 stored, 0 without data, 0 not price data, 0 failed, 1 too large");

    EXPECT_EQ(install.read_file(eod_relative("GOOD")), old_eod);
    EXPECT_FALSE(std::filesystem::exists(install.path("data_archive/not_found.list")));
    EXPECT_TRUE(temp_files().empty());
}

// A history served in UTF-16 (its reply's charset says so) is stored as any other; one in a set
// nothing here reads is named, and no file changes.
TEST_F(BatchDownload, AHistoryInUtf16IsStoredAndAnUnreadCharsetIsNamed)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    const QByteArray wide = encoder.encode(QString::fromLatin1(csv_history.c_str()));
    test_support::http_route good;
    good.body.assign(wide.constData(), static_cast<std::size_t>(wide.size()));
    good.headers = {{"Content-Type", "text/csv; charset=utf-16le"}};
    server.set_route("/p/GOOD", good);
    test_support::http_route odd;
    odd.body = csv_history;
    odd.headers = {{"Content-Type", "text/csv; charset=x-no-such-set"}};
    server.set_route("/p/BT.A", odd);
    const auto outcomes =
        run(request({"GOOD.LSE", "BT.A.LSE"}, batch_action::convert_and_overwrite));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].result, batch_result::stored) << outcomes[0].message;
    EXPECT_NE(install.read_file(eod_relative("GOOD")).find("39142"), std::string::npos);
    EXPECT_EQ(outcomes[1].result, batch_result::not_prices);
    EXPECT_NE(outcomes[1].message.find("x-no-such-set"), std::string::npos) << outcomes[1].message;
    EXPECT_EQ(install.read_file(eod_relative("BT.A")), old_eod);
}

TEST_F(BatchDownload, GroupMembersComeInSomeOrderAndUnknownGroupsGiveNone)
{
    std::vector<std::string> keys = shuffled_group_members(info.get(), "FTSE_100");
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"BT.A.LSE", "GONE.LSE", "GOOD.LSE", "HTML.LSE"}));
    EXPECT_TRUE(shuffled_group_members(info.get(), "NO_SUCH_GROUP").empty());
}

TEST_F(BatchDownload, NoServerMeansNoDataForEveryShare)
{
    auto r = request({"GOOD.LSE"}, batch_action::convert_and_overwrite);
    r.servers.clear();
    const auto outcomes = run(std::move(r));
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].result, batch_result::no_data);
    EXPECT_EQ(server.request_count(), 0u);
}

} // namespace
