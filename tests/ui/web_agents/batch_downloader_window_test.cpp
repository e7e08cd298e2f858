// The Batch Downloader window driven through its controls against a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <chrono>
#include <cstdlib>

#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"
#include "text/text_tables.h"
#include "ui/common/job_progress.h"
#include "ui/web_agents/batch_downloader_window.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;

// One header and one trading day, 74 bytes in all. The merge tests look for this day under its
// serial day number: 2-Mar-07 is 39143.
const std::string csv_history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "2-Mar-07,10,11,9,10.5,1000,10.5\n";

// Hands the window a copy of a list that each test can edit through the fixture, even after the
// window has been built.
class owner_stub : public batch_downloader_owner {
public:
    std::vector<historical_downloader> GetHistoricalDownloaders() override { return servers; }

    std::vector<historical_downloader> servers;
};

// Four shares cover the outcomes of a download: AAA and DDD get a valid history, BBB gets a web
// page, and CCC has no page at all. A test that needs another outcome replaces the routes before
// it clicks Start.
class BatchDownloaderWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,A,B,C\n"
                        "AAA,LSE,FTSE_100,UK,A Plc,AAA.LSE,AAA.L,AAA.L,A,A,A\n"
                        "BBB,LSE,FTSE_100,UK,B Plc,BBB.LSE,BBB.L,BBB.L,A,A,A\n"
                        "CCC,LSE,FTSE_100,UK,C Plc,CCC.LSE,CCC.L,CCC.L,A,A,A\n"
                        "DDD,LSE,FTSE_100,UK,D Plc,DDD.LSE,DDD.L,DDD.L,A,A,A\n");
        server.set_page("/p/AAA", csv_history);
        server.set_page("/p/BBB", "<html><body>Not found</body></html>");
        server.set_page("/p/DDD", csv_history);
        // Both entries point at the same local server, so the pages are the same whichever one a
        // download uses. Requests arrive as /p/ plus the share's symbol, /p/AAA for instance, and
        // not with the AAA.L of the share list.
        owner.servers.push_back(historical_downloader{server.url("/p/"), "SYMBOL", "", ""});
        owner.servers.push_back(historical_downloader{server.url("/p/"), "SYMBOL", "", ""});
        window = std::make_unique<TBatchDownloader>(nullptr, context(), owner);
        window->show();
    }
    void TearDown() override
    {
        // The window goes first, while the job owner it runs its batch on is still working; only
        // then are the jobs shut down and the installation removed.
        window.reset();
        jobs.shutdown();
        installation_fixture::TearDown();
    }

    // Empty parts are dropped, so a trailing line break adds no entry and the size of the list
    // equals the number of shares reported.
    static QStringList lines(const QPlainTextEdit* edit)
    {
        return edit->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    test_support::http_server server;
    // Taken from the base fixture's context, which is constructed before the members of this
    // class.
    job_owner& jobs = context().jobs();
    owner_stub owner;
    std::unique_ptr<TBatchDownloader> window;
};

TEST_F(BatchDownloaderWindow, ABatchListsItsSharesAndSaysWhatBecameOfEach)
{
    EXPECT_EQ(window->MarketGrpListBox->currentText(), "FTSE_100");
    window->DSButton->click();

    window->StartBtn->click();
    // Both buttons are checked before any events run, so the click itself must disable them. Start
    // becoming enabled again is the sign of the batch's end that the tests wait for.
    EXPECT_FALSE(window->StartBtn->isEnabled());
    EXPECT_FALSE(window->QuitBtn->isEnabled());
    ASSERT_TRUE(run_events_until([&] { return window->StartBtn->isEnabled(); }, 60s));

    QStringList keys = lines(window->StockListEdit);
    // Sorted before comparing, and the results below are matched by their prefix, so the test does
    // not depend on the order in which the shares finish.
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"AAA.LSE", "BBB.LSE", "CCC.LSE", "DDD.LSE"}));
    const QStringList results = lines(window->ResultsEdit);
    ASSERT_EQ(results.size(), 4);
    for (const QString& line : results) {
        if (line.startsWith("BBB.LSE"))
            EXPECT_TRUE(line.contains("not price data")) << line.toStdString();
        else if (line.startsWith("CCC.LSE"))
            EXPECT_TRUE(line.contains("no data")) << line.toStdString();
        else
            EXPECT_TRUE(line.contains("saved as")) << line.toStdString();
    }
    EXPECT_EQ(window->windowTitle(),
              "Finished : 2 stored, 1 without data, 1 not price data, 0 failed");
    EXPECT_TRUE(window->QuitBtn->isEnabled());
    EXPECT_EQ(window->Progress->StatusLine->text(), "Finished");
}

TEST_F(BatchDownloaderWindow, ItStartsOnMergeWhichKeepsTheDaysTheArchiveHolds)
{
    EXPECT_TRUE(window->MergeButton->isChecked());
    EXPECT_FALSE(window->OverwriteButton->isChecked());
    const std::string eod = "data_archive/LSE/FTSE_100/AAA/AAA.eod";
    // Four header lines and then one old day, which puts that day in row 4 of the matrix read back
    // and the downloaded day after it in row 5.
    install.write_file(eod, "<eod>\n AAA\n LSE\n</eod>\n39000 1 1 1 1 1 1 \n");

    window->StartBtn->click();
    ASSERT_TRUE(run_events_until([&] { return window->StartBtn->isEnabled(); }, 60s));
    const auto rows = read_string_matrix(install.path(eod));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);  // the header, the old day and the downloaded one
    EXPECT_EQ((*rows)[4][0], "39000");
    EXPECT_EQ((*rows)[5][0], "39143");
}

// The Batch Downloader reads a history as Import Historical Data does: one without its Adj
// Close column is merged. A transfer that stalls ends failed with its reason; the share is not
// listed as one without data.
TEST_F(BatchDownloaderWindow, AHistoryWithoutAdjCloseIsStoredAndAStallIsAFailure)
{
    const std::string without_adj_close = "Date,Open,High,Low,Close,Volume\n2-Mar-07,10,11,9,10.5,1000\n";
    server.set_page("/p/AAA", without_adj_close);
    test_support::http_route stalling;
    stalling.body = csv_history;
    // Half of 74 bytes is 37, which cuts the transfer inside the 42-byte header line, before a
    // single price row has arrived.
    stalling.stall_after = csv_history.size() / 2;
    server.set_route("/p/CCC", stalling);
    // Short enough to keep the test quick; the same figure comes back in the failure text expected
    // for CCC.
    window->set_stall_timeout(300ms);
    const std::string eod = "data_archive/LSE/FTSE_100/AAA/AAA.eod";
    install.write_file(eod, "<eod>\n AAA\n LSE\n</eod>\n39000 1 1 1 1 1 1 \n");
    // DDD needs an archive file as well: with nothing to merge into, a share is reported as "saved
    // as", as in the first test.
    install.write_file("data_archive/LSE/FTSE_100/DDD/DDD.eod", "<eod>\n DDD\n LSE\n</eod>\n39000 1 1 1 1 1 1 \n");
    ASSERT_TRUE(window->MergeButton->isChecked());

    window->StartBtn->click();
    ASSERT_TRUE(run_events_until([&] { return window->StartBtn->isEnabled(); }, 60s));
    const QStringList results = lines(window->ResultsEdit);
    ASSERT_EQ(results.size(), 4);
    for (const QString& line : results) {
        if (line.startsWith("AAA.LSE") || line.startsWith("DDD.LSE")) {
            EXPECT_TRUE(line.contains(" : merged into ")) << line.toStdString();
        } else if (line.startsWith("CCC.LSE")) {
            EXPECT_TRUE(line.startsWith("CCC.LSE : download failed: Transfer stalled: nothing came in for 300 ms"))
                << line.toStdString();
        }
    }
    const auto rows = read_string_matrix(install.path(eod));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);  // the header, the old day and the downloaded one
    EXPECT_EQ((*rows)[5][0], "39143");
    EXPECT_EQ(window->windowTitle().toStdString(),
              "Finished : 2 stored, 0 without data, 1 not price data, 1 failed")
        << window->ResultsEdit->toPlainText().toStdString();
    // A stalled transfer says nothing about whether the share has data, so CCC must stay out of
    // this list.
    EXPECT_FALSE(install.read_file("data_archive/not_found.list").find("CCC") != std::string::npos);
}

TEST_F(BatchDownloaderWindow, APageOverFourMegabytesIsRefusedAndSaidSo)
{
    // 5.25 MB of a valid price history.
    std::string big = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    // Each row is 32 bytes, so the loop stops less than one row past 5,250,000, well over the
    // limit. The content is valid, which leaves size as the only ground for refusal.
    while (big.size() < 5'250'000)
        big += "2-Mar-07,10,11,9,10.5,1000,10.5\n";
    for (const char* s : {"/p/AAA", "/p/BBB", "/p/CCC", "/p/DDD"})
        server.set_page(s, big);
    const std::string eod = "data_archive/LSE/FTSE_100/AAA/AAA.eod";
    const std::string old = "<eod>\n AAA\n LSE\n</eod>\n39000 1 1 1 1 1 1 \n";
    install.write_file(eod, old);
    ASSERT_TRUE(window->MergeButton->isChecked());

    window->StartBtn->click();
    ASSERT_TRUE(run_events_until([&] { return window->StartBtn->isEnabled(); }, 60s));
    const QStringList results = lines(window->ResultsEdit);
    ASSERT_EQ(results.size(), 4);
    for (const QString& line : results)
        EXPECT_TRUE(line.endsWith(" : page too large (over 4 MB), nothing written"))
            << line.toStdString();
    EXPECT_EQ(window->DataEdit->toPlainText(),
              "Error : page too large (over 4 MB), nothing written");
    // The fifth count shows up here only because it is not zero; the titles expected in the other
    // tests stop at "failed".
    EXPECT_EQ(window->windowTitle(),
              "Finished : 0 stored, 0 without data, 0 not price data, 0 failed, 4 too large");
    // Even in merge mode a refused page leaves the archive file exactly as it was, byte for byte.
    EXPECT_EQ(install.read_file(eod), old);
}

TEST_F(BatchDownloaderWindow, WhileABatchRunsStartAndClosingAreRefusedAndCancelEndsIt)
{
    test_support::http_route silent;
    // The server accepts the request but never answers, which holds the batch in its first
    // transfers until something stops it.
    silent.silent = true;
    for (const char* s : {"/p/AAA", "/p/BBB", "/p/CCC", "/p/DDD"})
        server.set_route(s, silent);

    window->StartBtn->click();
    // Once a request has reached the server the batch is really in a transfer, not merely queued.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    EXPECT_TRUE(window->Running());
    EXPECT_FALSE(window->StartBtn->isEnabled());
    EXPECT_FALSE(window->close());  // refused, without waiting for anything
    EXPECT_TRUE(window->isVisible());

    // The button is enabled through the event loop, and Qt ignores click() on a disabled button,
    // so clicking without this wait could cancel nothing.
    ASSERT_TRUE(run_events_until([&] { return window->Progress->CancelButton->isEnabled(); }));
    window->Progress->CancelButton->click();
    ASSERT_TRUE(run_events_until([&] { return window->StartBtn->isEnabled(); }, 30s));
    EXPECT_FALSE(window->Running());
    EXPECT_TRUE(window->windowTitle().startsWith("Stopped after 0 of 4"));
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(BatchDownloaderWindow, WithoutAServerStartOnlyEmptiesThePanes)
{
    // The list is emptied after the window was built, so the test passes only if the window asks
    // its owner again at Start. A job id of 0 then means that no job was begun.
    owner.servers.clear();
    window->DataEdit->setPlainText("old");
    window->StartBtn->click();
    EXPECT_TRUE(window->DataEdit->toPlainText().isEmpty());
    EXPECT_TRUE(window->StartBtn->isEnabled());
    EXPECT_EQ(window->windowTitle(), "Batch Downloader");
    EXPECT_EQ(window->JobId(), 0);
}

TEST_F(BatchDownloaderWindow, DestroyedMidBatchItStopsAndJoinsTheBatch)
{
    test_support::http_route silent;
    silent.silent = true;
    for (const char* s : {"/p/AAA", "/p/BBB", "/p/CCC", "/p/DDD"})
        server.set_route(s, silent);
    window->StartBtn->click();
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    // Kept now because the window cannot be asked once it is destroyed. No events run between the
    // reset and the lookup, so the destructor itself has to wait for the job to end.
    const int id = window->JobId();
    window.reset();
    EXPECT_EQ(jobs.find(id), nullptr);
}

} // namespace

namespace {

// The window's whole frame (title bar included) in the available area of its screen.
::testing::AssertionResult framed_in_area(const QWidget& window)
{
    // The available area leaves out space reserved by the desktop, such as a taskbar, so a frame
    // reaching under one counts as outside.
    const QRect area = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    if (area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
           << frame.height() << " in the area " << area.x() << "," << area.y() << " "
           << area.width() << "x" << area.height();
}

TEST_F(BatchDownloaderWindow, OpensInTheMiddleOfTheScreenWhereverItsOwnerStands)
{
    // The main window that opens it at the bottom of the screen, as a user may leave it.
    QWidget main_window;
    main_window.resize(700, 300);
    main_window.show();
    const QRect area = main_window.screen()->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With an area of rows 0
    // to 1079 and a frame 330 high, y is 750 and the frame ends on row 1079.
    main_window.move(area.left() + 40, area.bottom() + 1 - main_window.frameGeometry().height());
    auto* opened = new TBatchDownloader(&main_window, context(), owner);
    opened->show();
    const auto centred = [&] {
        const QRect frame = opened->frameGeometry();
        // One pixel of slack covers integer rounding: a frame 301 high in 1080 rows can start at
        // 389 or 390, with its centre at 539 or 540.
        return std::abs(frame.center().y() - area.center().y()) <= 1 &&
               std::abs(frame.center().x() - area.center().x()) <= 1;
    };
    // Polled, since the window system may add the frame and settle the position only some time
    // after show().
    EXPECT_TRUE(run_events_until(centred, 5s));
    EXPECT_TRUE(framed_in_area(*opened));
    // Deleted by hand while its parent still exists; Qt takes it off the parent's list of
    // children, so main_window does not delete it a second time.
    delete opened;
}

} // namespace
