// The share's time-series file from the price server: against a real FTP server on
// 127.0.0.1, the settings that switch it on, the merge, and what a failure leaves.
#include <filesystem>
#include <sys/stat.h>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/share_file_writes.h"
#include "archive/time_series_file.h"
#include "charts/price_download.h"
#include "charts/stock_chart_data.h"
#include "equity/equity_fixture.h"
#include "equity/series_editor.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "runtime/job_owner.h"
#include "runtime/program_settings.h"
#include "support/event_wait.h"
#include "support/ftp_server.h"

namespace {

using equity_test::day_of;
using ::testing::HasSubstr;
using ::testing::Not;

const std::string user = "velmora_feed";
const std::string password = "abc_def_ghi";

// Each test gets its own FTP server, account settings and client beside the archive folder of the
// base fixture. The settings' folder is left at its default, and the tests put their files under
// data/ to match it.
class PriceDownload : public equity_test::archive_fixture {
protected:
    void SetUp() override
    {
        archive_fixture::SetUp();
        server.account = {"127.0.0.1", ftp.port(), user, password};
    }

    std::string ts_path() const { return install.path(share_dir() + "ABC_LSE.ts"); }
    std::string all_logs() const
    {
        std::string text;
        for (const auto& line : activity_lines())
            text += line + "\n";
        for (const auto& line : error_lines())
            text += line + "\n";
        return text;
    }
    // Temporary files of the download left in the share's folder.
    std::vector<std::string> stray_files() const
    {
        // Takes in names that contain the share's file name without being equal to it, so a kept
        // ABC_LSE.ts.bak is listed as well as a temporary file. An empty list therefore means that
        // neither is there.
        std::vector<std::string> names;
        if (!std::filesystem::exists(share_folder()))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(share_folder()))
            if (entry.path().filename() != "ABC_LSE.ts" &&
                entry.path().filename().string().find("ABC_LSE.ts") != std::string::npos)
                names.push_back(entry.path().filename().string());
        return names;
    }
    std::vector<double> prices_of(equity& share)
    {
        std::lock_guard guard(share);
        std::vector<double> prices;
        for (const auto& p : share.get_price_series())
            prices.push_back(p.y);
        return prices;
    }

    test_support::ftp_server ftp{user, password};
    price_server_settings server;
    platform::ftp_client client;
    // 11 March 2024 is a Monday; a fraction added to it is a time of day, so + 0.4 is 09:36 and +
    // 0.5 is noon.
    platform::TDateTime monday = day_of(2024, 3, 11);
};

TEST_F(PriceDownload, ReplacesTheSharesFileAndMergesItIntoTheSeries)
{
    ftp.set_file("data/ABC_LSE.ts", time_series_text({{monday + 0.4, 101}, {monday + 0.5, 102}}));
    // The price 90 stands only in the old file. It is missing from the series expected below,
    // which shows that the merge takes the downloaded points and not those of the file replaced.
    install.write_file(share_dir() + "ABC_LSE.ts", time_series_text({{monday - 3, 90}}));
    auto share = make_share();
    {
        series_edit edit(*share);
        std::lock_guard guard(*share);
        edit->changing(equity::series_kind::price) = {{monday + 0.5, 102}, {monday + 0.6, 103}};
    }

    const auto outcome = download_time_series(*share, server, client);
    EXPECT_TRUE(outcome.succeeded) << outcome.failure;
    // Counts the points of the file, the noon one included although the series already had it: 2
    // are imported, while the series grows from 2 points to 3.
    EXPECT_EQ(outcome.imported, 2);
    EXPECT_EQ(test_support::read_bytes(ts_path()),
              time_series_text({{monday + 0.4, 101}, {monday + 0.5, 102}}));
    // Merged in time order, the repeated point once.
    EXPECT_EQ(prices_of(*share), (std::vector<double>{101, 102, 103}));
    // The file it replaced is kept aside, and no temporary file is left.
    EXPECT_EQ(stray_files(), std::vector<std::string>{"ABC_LSE.ts.bak"});
    EXPECT_EQ(outcome.kept_path, ts_path() + ".bak");
    EXPECT_EQ(test_support::read_bytes(ts_path() + ".bak"), time_series_text({{monday - 3, 90}}));
    EXPECT_TRUE(ftp.wait_for_command("RETR ABC_LSE.ts", std::chrono::seconds(1)));
    EXPECT_THAT(activity(), ::testing::Contains("chart::price download::Download Success"));
    const std::string logs = all_logs();
    // The masked command shows that the login was logged at all; without it the two checks below
    // would also pass on an empty log.
    EXPECT_THAT(logs, HasSubstr("PASS ****"));
    EXPECT_THAT(logs, Not(HasSubstr(password)));
    EXPECT_THAT(logs, Not(HasSubstr(user)));
}

// A stop heard at any look up to the rename (the downloaded file taken for the share's, the
// last look, and the one once the old file is kept aside) leaves the share's file, its folder
// (no kept file, no temporary file) and its series as they were. The looks are counted on a
// run that is not stopped.
TEST_F(PriceDownload, AStopAtEveryLookUpToTheRenameLeavesTheFileAndTheSeries)
{
    const std::string old_file = time_series_text({{monday - 3, 90}});
    ftp.set_file("data/ABC_LSE.ts", time_series_text({{monday + 0.4, 101}, {monday + 0.5, 102}}));
    int looks = 0;
    share_file_writes::set_look_hook([&looks](const file_write_step&) { ++looks; });
    // Clears the hook however the test ends, a failed ASSERT included. The hook holds a reference
    // to looks; declared after looks, this object is destroyed first.
    struct unhook {
        ~unhook() { share_file_writes::set_look_hook({}); }
    } unhooked;
    int all_looks = 0;
    {
        install.write_file(share_dir() + "ABC_LSE.ts", old_file);
        auto share = make_share();
        ASSERT_TRUE(download_time_series(*share, server, client).succeeded);
        all_looks = looks;
        // The trial run leaves a kept file, which stray_files would otherwise report in the
        // stopped runs.
        std::filesystem::remove(ts_path() + ".bak");
    }
    EXPECT_EQ(all_looks, 3);
    for (int stop_at = 1; stop_at <= all_looks; ++stop_at) {
        install.write_file(share_dir() + "ABC_LSE.ts", old_file);
        auto share = make_share();
        {
            series_edit edit(*share);
            std::lock_guard guard(*share);
            // A point found in neither file: 103 alone at the end means nothing was merged and
            // nothing taken away.
            edit->changing(equity::series_kind::price) = {{monday + 0.6, 103}};
        }
        looks = 0;
        // The hook's count drives the stop: it turns true once this run has counted stop_at looks
        // and stays true from then on.
        const auto outcome =
            download_time_series(*share, server, client, [&] { return looks >= stop_at; });
        EXPECT_FALSE(outcome.succeeded) << stop_at;
        EXPECT_EQ(outcome.failure, "stopped before the file was put in place") << stop_at;
        EXPECT_EQ(test_support::read_bytes(ts_path()), old_file) << stop_at;
        EXPECT_TRUE(stray_files().empty()) << stop_at;
        EXPECT_EQ(prices_of(*share), std::vector<double>{103}) << stop_at;
    }
}

// The downloaded file has the mode of the file it replaces, or a new file's mode under the
// umask: never the temporary file's, the owner's alone.
TEST_F(PriceDownload, TheNewFileHasTheModeOfTheOldOneOrOfANewFile)
{
    // The umask can be read only by setting it, so it is set to some value and put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    ftp.set_file("data/ABC_LSE.ts", time_series_text({{monday + 0.4, 101}}));
    // -1 stands for no old file. 0664 has the group's write bit, which a umask of 022 would clear,
    // so under that umask only a mode copied from the old file passes.
    for (const int old_mode : {-1, 0640, 0664}) {
        SCOPED_TRACE(old_mode);
        std::filesystem::remove(ts_path());
        if (old_mode >= 0) {
            install.write_file(share_dir() + "ABC_LSE.ts", time_series_text({{monday - 3, 90}}));
            // Set outright, as the umask may have cleared bits when the file was written.
            std::filesystem::permissions(ts_path(), std::filesystem::perms(old_mode));
        }
        auto share = make_share();
        ASSERT_TRUE(download_time_series(*share, server, client).succeeded);
        // Under a umask of 022 a new file gets 0666 & ~022 = 0644.
        const auto wanted = old_mode >= 0 ? old_mode : 0666 & ~static_cast<int>(mask);
        EXPECT_EQ(std::filesystem::status(ts_path()).permissions(), std::filesystem::perms(wanted));
    }
}

TEST_F(PriceDownload, AFailedOrRefusedTransferKeepsTheOldFileAndImportsNothing)
{
    struct row {
        const char* what;
        const char* server_file;  // nullptr: none on the server
        std::string pass;
        const char* log_line;
    };
    // The order counts: the first row needs a server without the share's file, and once a later
    // row has put one there it stays. Each log line is compared whole, and a failed login has its
    // own wording.
    const std::vector<row> rows = {
        {"no such file", nullptr, password, "chart::price download::Download Failure"},
        {"wrong password", "45000  1\n", "wrong_pass_", "chart::prices download::authentication failed"},
        {"a page that is no time series", "<html>Not found</html>\n", password,
         "chart::price download::Download Failure : not a time-series file"},
        {"a truncated pair", "45000.5  101\n45000.6", password,
         "chart::price download::Download Failure : not a time-series file"},
    };
    const std::string old_file = time_series_text({{monday - 3, 90}});
    // The folder is there from the start; the share's file comes with the second row.
    ftp.set_file("data/OTHER_LSE.ts", "45000  1\n");
    for (const auto& r : rows) {
        if (r.server_file)
            ftp.set_file("data/ABC_LSE.ts", r.server_file);
        auto account = server;
        account.account.password = r.pass;
        install.write_file(share_dir() + "ABC_LSE.ts", old_file);
        auto share = make_share();
        const auto outcome = download_time_series(*share, account, client);
        EXPECT_FALSE(outcome.succeeded) << r.what;
        EXPECT_FALSE(outcome.failure.empty()) << r.what;
        EXPECT_EQ(test_support::read_bytes(ts_path()), old_file) << r.what;
        // The truncated file opens with a complete pair, 45000.5 and 101. Even that one is not
        // imported: a bad file is refused as a whole.
        EXPECT_TRUE(prices_of(*share).empty()) << r.what;
        EXPECT_TRUE(stray_files().empty()) << r.what;
        EXPECT_THAT(activity(), ::testing::Contains(r.log_line)) << r.what;
        // Looks for the password this row sent, so a refused one must stay out of the logs as
        // well.
        EXPECT_THAT(all_logs(), Not(HasSubstr(r.pass))) << r.what;
        EXPECT_THAT(outcome.failure, Not(HasSubstr(r.pass))) << r.what;
    }
}

// A line that stops halfway: the download ends once nothing came for the stall bound, keeps the
// share's file, and says why; the progress was told what had come in.
TEST_F(PriceDownload, ALineThatStopsEndsAfterTheStallBoundAndKeepsTheOldFile)
{
    // 2000 points, 1/100000 of a day or 0.864 seconds apart, so the half that arrives holds
    // hundreds of complete pairs, and still none of them may be imported.
    std::vector<vector2D> points;
    for (int i = 0; i < 2000; ++i)
        points.push_back({monday + 0.4 + i / 100000.0, 100.0 + i % 9});
    const std::string file = time_series_text(points);
    ftp.set_file("data/ABC_LSE.ts", file);
    ftp.hold_after(file.size() / 2);
    const std::string old_file = time_series_text({{monday - 3, 90}});
    install.write_file(share_dir() + "ABC_LSE.ts", old_file);
    auto share = make_share();
    // Short, so that the test waits only about half a second; the failure text below repeats this
    // value.
    client.set_stall_timeout(std::chrono::milliseconds(500));
    std::uint64_t last_received = 0, last_total = 0;

    const auto outcome = download_time_series(*share, server, client, {},
                                              [&](std::uint64_t received, std::uint64_t total) {
                                                  last_received = received;
                                                  last_total = total;
                                              });
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_THAT(outcome.failure, HasSubstr("Transfer stalled: nothing came in for 500 ms, after " +
                                           std::to_string(file.size() / 2) + " of " +
                                           std::to_string(file.size()) + " bytes"));
    EXPECT_EQ(last_received, file.size() / 2);
    EXPECT_EQ(last_total, file.size());
    EXPECT_EQ(test_support::read_bytes(ts_path()), old_file);
    EXPECT_TRUE(prices_of(*share).empty());
    EXPECT_TRUE(stray_files().empty());
    ftp.release();
}

TEST_F(PriceDownload, TheServerComesFromTheSettingsAndIsOffUntilConfigured)
{
    EXPECT_FALSE(price_server_from_settings().configured());

    platform::write_registry_string(settings_registry_key, "Price Server", "127.0.0.1");
    platform::write_registry_string(settings_registry_key, "Price Server Port",
                                    std::to_string(ftp.port()));
    platform::write_registry_string(settings_registry_key, "Price Server User", user);
    platform::write_registry_string(settings_registry_key, "Price Server Password", password);
    const auto configured = price_server_from_settings();
    EXPECT_TRUE(configured.configured());
    EXPECT_EQ(configured.account.port, ftp.port());
    EXPECT_EQ(configured.account.user, user);
    EXPECT_EQ(configured.account.password, password);
    // No folder was written to the settings, so this is the default.
    EXPECT_EQ(configured.folder, "data");
}

TEST_F(PriceDownload, AsAChartCommandTheFailureIsToldAndAnUnconfiguredServerSaysSo)
{
    auto recorder = std::make_unique<platform::recording_dialogs>();
    // After the move the raw pointer is good only while the recorder is installed, so the messages
    // are read through it inside the block, before the previous dialogs come back.
    auto* dialogs = recorder.get();
    auto previous = platform::install_dialogs(std::move(recorder));
    {
        // Leaving the block destroys the chart data, then the share, then the job owner, all while
        // the recorder is still the one installed.
        job_owner jobs;
        auto share = make_share();
        stock_chart_data data(*share, jobs);

        // Refused on the spot: false comes back and the message is there before events have run.
        EXPECT_FALSE(data.download(price_server_settings{}));
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_THAT(dialogs->messages[0].text, HasSubstr("no price server is configured"));

        ftp.set_file("data/OTHER_LSE.ts", "45000  1\n");
        // True means only that the download has begun; its failure arrives as a message once
        // events have run until the data is no longer busy.
        ASSERT_TRUE(data.download(server));
        ASSERT_TRUE(test_support::run_events_until([&] { return !data.busy(); }));
        ASSERT_EQ(dialogs->messages.size(), 2u);
        EXPECT_THAT(dialogs->messages[1].text, HasSubstr("Download Failure"));
        EXPECT_THAT(dialogs->messages[1].text, Not(HasSubstr(password)));

        ftp.set_file("data/ABC_LSE.ts", time_series_text({{monday + 0.4, 101}}));
        ASSERT_TRUE(data.download(server));
        ASSERT_TRUE(test_support::run_events_until([&] { return !data.busy(); }));
        // Still two: a successful download shows no dialog.
        EXPECT_EQ(dialogs->messages.size(), 2u);
        EXPECT_EQ(prices_of(*share), (std::vector<double>{101}));
    }
    platform::install_dialogs(std::move(previous));
}

} // namespace
