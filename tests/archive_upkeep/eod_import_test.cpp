// The Import Historical Data window's core against a price server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QStringEncoder>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>

#include <unistd.h>

#include "archive_fixture.h"
#include "archive_upkeep/archive_windows_owner.h"
#include "archive_upkeep/csv_import.h"
#include "archive_upkeep/eod_import.h"
#include "archive/eod_file.h"
#include "platform/datetime.h"
#include "text/conversions.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/temp_install.h"
#include "text/text_tables.h"
#include "platform/http.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;
using testing::StartsWith;

// The days stand newest first, so a test that reads the written file back also checks the sorting:
// 27-Nov-06 must come out first, as day number 39048, and 28-Nov-06 after it as 39049.
const std::string import_history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "28-Nov-06,12,13,11,12.5,2000,12.5\n"
    "27-Nov-06,10,11,9,10.5,1000,10.5\n";

// Takes the place of the object the importer asks for a download address. It answers with whatever
// url holds, regardless of the share, and keeps a record of what it was asked, so a test can steer
// a download and check the symbol and market that were passed.
class owner_stub : public archive_windows_owner {
public:
    std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                  const std::string& market) override
    {
        // Recorded before the answer is given, so a question answered with no address leaves its
        // trace too.
        asked.push_back(symbol + "." + market);
        return url;
    }

    // Left unset, it stands for a program with no price server configured, and start_download must
    // then refuse.
    std::optional<std::string> url;
    std::vector<std::string> asked;
};

// Runs a real eod_import with a real job_owner against a local HTTP server; the owner is the one
// part that is stubbed. The importer is given jobs and a bare pointer to owner, so both have to
// outlive core, which is why core is declared last and reset first.
class EodImport : public archive_test::archive_fixture {
protected:
    void SetUp() override
    {
        // The base part comes first because share_folder, install and archive(), used below,
        // belong to it.
        archive_fixture::SetUp();
        share_folder();
        owner = std::make_unique<owner_stub>();
        core = std::make_unique<eod_import>(jobs, owner.get(), install.install_dir() + "/temp/",
                                            archive());
        // Bounds a loaded machine meets; only the test of a server that never answers
        // shortens the transfer's.
        core->connect_timeout = 5s;
        core->stall_timeout = 60s;
        // One good page and two bad ones: /h/EMPTY replies without a body and /h/GONE replies 404
        // with a body. Both bad ones must count as failed downloads, so neither the status nor the
        // presence of text is enough alone.
        server.set_page("/h/ABC", import_history);
        server.set_page("/h/EMPTY", "");
        server.set_page("/h/GONE", "Not here", 404);
    }
    void TearDown() override
    {
        // The importer goes while the jobs and the owner it was given still exist; the jobs are
        // shut down next and the base fixture last, the reverse of SetUp.
        core.reset();
        jobs.shutdown();
        archive_fixture::TearDown();
    }

    // Downloads from the path; true once the outcome is in.
    bool download(const std::string& path)
    {
        // The address must be in place before start_download, which asks the owner for it. A true
        // result says that the download ended, not that it worked: /h/GONE gives true as well, so
        // callers go on to check download_problem or current_file. False means it was refused at
        // the start or did not end within the wait.
        owner->url = server.url(path);
        bool ended = false;
        if (!core->start_download([&] { ended = true; }))
            return false;
        // A page of 4 MB under the sanitizers on a loaded machine takes its time.
        return run_events_until([&] { return ended; }, std::chrono::seconds(90));
    }

    // An empty list shows that a failed or finished operation left no partial file behind. The
    // temp folder itself must exist, since directory_iterator throws on a missing path.
    std::vector<std::string> temp_files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(install.path("temp")))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // The name is fixed to ABC, so a test that looks at this file has to set the symbol to ABC
    // first, in either case.
    std::string eod_path() const { return share_folder() + "ABC.eod"; }

    test_support::http_server server;
    job_owner jobs;
    std::unique_ptr<owner_stub> owner;
    std::unique_ptr<eod_import> core;
};

// Covers the starting values, the change to upper case and the return to the start by clear().
TEST_F(EodImport, ParametersAreReadAsTheWindowShowsThem)
{
    EXPECT_EQ(core->current_file(), "NONE");
    EXPECT_EQ(core->market(), "LSE");
    core->read_parameters("abc.l", "NYS");
    EXPECT_EQ(core->symbol(), "ABC.L");
    EXPECT_EQ(core->market(), "NYS");
    core->read_parameters("x", "");  // no market item selected: the market stays
    EXPECT_EQ(core->market(), "NYS");
    // Clear goes back to the starting market, LSE, and not to the NYS that was chosen last.
    core->clear();
    EXPECT_EQ(core->symbol(), "");
    EXPECT_EQ(core->market(), "LSE");
    EXPECT_EQ(core->current_file(), "NONE");
}

// Follows one importer through the ways its current file can change. The order matters: each
// failure or Clear comes after a step that had set a file, so "NONE" shows that the file was
// dropped and not that there never was one.
TEST_F(EodImport, CurrentFileFollowsOpenDownloadAndClear)
{
    const std::string csv = install.path("mine.csv");
    test_support::write_bytes(csv, import_history);
    std::string text;
    ASSERT_TRUE(core->open(csv, text));
    EXPECT_EQ(core->current_file(), csv);
    EXPECT_EQ(text, import_history);

    // A cancelled Open drops the current file.
    EXPECT_FALSE(core->open("", text));
    EXPECT_EQ(core->current_file(), "NONE");

    core->read_parameters("abc", "");
    ASSERT_TRUE(download("/h/ABC"));
    // One question for one download, with the symbol in upper case and the market still LSE
    // because an empty market was passed.
    EXPECT_EQ(owner->asked, std::vector<std::string>{"ABC.LSE"});
    const std::string downloaded = core->current_file();
    // With a start position of 0, rfind can match at the very beginning or not at all, so a result
    // of 0 means that the path starts with the temp folder.
    EXPECT_EQ(downloaded.rfind(install.path("temp/"), 0), 0u) << downloaded;
    EXPECT_EQ(test_support::read_bytes(downloaded), import_history);
    EXPECT_EQ(core->pane_text(), import_history);
    EXPECT_EQ(core->download_problem(), "");

    // A failed download drops it again, whatever was current before.
    ASSERT_TRUE(download("/h/GONE"));
    EXPECT_EQ(core->current_file(), "NONE");
    EXPECT_EQ(core->pane_text(), "Error : Download Failed");
    EXPECT_NE(core->download_problem(), "");

    // A file of the user's is made current again, so that the Clear below has something it could
    // wrongly delete.
    ASSERT_TRUE(core->open(csv, text));
    core->clear();
    EXPECT_EQ(core->current_file(), "NONE");
    EXPECT_TRUE(std::filesystem::exists(csv));  // Clear touches no file
}

// Import Historical Data reads a history saved in UTF-16 (a spreadsheet's "Unicode text") and a
// download whose reply says charset=utf-16be; a download in a set it cannot read fails naming
// that set, never as an empty history.
TEST_F(EodImport, HistoriesInUtf16AreReadAndAnUnreadCharsetIsNamed)
{
    // Encodes the history in either byte order, with or without a byte-order mark. The file case
    // below carries the mark; the download case has none and must be read by its charset header.
    const auto utf16 = [](QStringConverter::Encoding order, bool mark) {
        QStringEncoder encoder(order, mark ? QStringConverter::Flag::WriteBom
                                           : QStringConverter::Flag::Default);
        const QByteArray bytes = encoder.encode(QString::fromLatin1(import_history.c_str()));
        // The length is passed explicitly because UTF-16 text of plain letters is full of zero
        // bytes: "D" is 44 00 in little-endian order, and a string built from the pointer alone
        // would end after that first byte.
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    };
    const std::string csv = install.path("unicode.csv");
    test_support::write_bytes(csv, utf16(QStringConverter::Utf16LE, true));
    std::string text;
    ASSERT_TRUE(core->open(csv, text));
    EXPECT_EQ(text, import_history);

    test_support::http_route wide;
    // Big-endian without a mark: nothing in the bytes declares their order, so a reader that
    // ignored the header's utf-16be could not be sure of getting the history back.
    wide.body = utf16(QStringConverter::Utf16BE, false);
    wide.headers = {{"Content-Type", "text/csv; charset=utf-16be"}};
    server.set_route("/h/WIDE", wide);
    test_support::http_route odd;
    // The body is the same plain text that /h/ABC serves, so the charset named in the header is
    // the one thing that can make this download fail.
    odd.body = import_history;
    odd.headers = {{"Content-Type", "text/csv; charset=x-no-such-set"}};
    server.set_route("/h/ODD", odd);
    core->read_parameters("ABC", "");
    ASSERT_TRUE(download("/h/WIDE"));
    EXPECT_EQ(core->pane_text(), import_history);
    EXPECT_EQ(core->download_problem(), "");
    ASSERT_TRUE(download("/h/ODD"));
    EXPECT_EQ(core->pane_text(), "Error : Download Failed");
    EXPECT_NE(core->download_problem().find("x-no-such-set"), std::string::npos)
        << core->download_problem();
}

// Four kinds of failure must look the same in the window: no current file, the fixed text in the
// pane and a reason in download_problem. The checks at the end, for no temp file and no end-of-day
// file, cover all four together.
TEST_F(EodImport, EveryFailedDownloadSaysSoAndWritesNothing)
{
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/h/SILENT", silent);
    // The silent route never replies, so the download ends when this limit runs out. With the 60
    // seconds from SetUp the test would still pass, but a minute later.
    core->stall_timeout = 1s;
    core->read_parameters("ABC", "");
    for (const std::string path : {"/h/GONE", "/h/EMPTY", "/h/SILENT"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(download(path));
        EXPECT_EQ(core->current_file(), "NONE");
        EXPECT_EQ(core->pane_text(), "Error : Download Failed");
        EXPECT_NE(core->download_problem(), "");
    }
    // Nothing listens here: the connection is refused.
    test_support::http_server closed;
    // The address is taken while the server is up and used after it has stopped, so it names a
    // port that was just given up.
    const std::string refused = closed.url("/h/ABC");
    closed.stop();
    // Set by hand because download() builds its address from the fixture's own server, which is
    // still listening.
    owner->url = refused;
    bool ended = false;
    ASSERT_TRUE(core->start_download([&] { ended = true; }));
    ASSERT_TRUE(run_events_until([&] { return ended; }));
    EXPECT_EQ(core->current_file(), "NONE");
    EXPECT_TRUE(temp_files().empty());
    EXPECT_FALSE(std::filesystem::exists(eod_path()));
}

// A downloaded page is bounded as the Batch Downloader bounds it: a realistic history of just
// over 4 MB is refused, and one just under it is taken.
TEST_F(EodImport, ADownloadOverFourMegabytesIsRefused)
{
    // The header is 42 bytes and a line is 50. Lines are added as long as the next one still fits,
    // so the page ends at most 49 bytes below the limit and one more line takes it over. The two
    // pages thus test the limit from both sides with a single line between them.
    std::string page = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    const std::string line = "01-Jan-20,101.25,102.5,100.75,101.5,1234567,101.5\n";
    while (page.size() + line.size() <= platform::page_size_limit)
        page += line;
    server.set_page("/h/FULL", page);
    server.set_page("/h/OVER", page + line);
    core->read_parameters("ABC", "");

    // The page that is too large goes first, so the good download after it also shows that a
    // refusal does not block the next one and that its problem text is cleared.
    ASSERT_TRUE(download("/h/OVER"));
    EXPECT_EQ(core->current_file(), "NONE");
    EXPECT_EQ(core->pane_text(), "Error : Download Failed");
    EXPECT_EQ(core->download_problem(), "page too large (over 4 MB)");
    EXPECT_TRUE(temp_files().empty());

    ASSERT_TRUE(download("/h/FULL"));
    EXPECT_EQ(core->download_problem(), "");
    // Comparing sizes keeps a failure from printing two texts of 4 MB.
    EXPECT_EQ(core->pane_text().size(), page.size());
}

// Each refusal is set up so that one condition is missing while the others hold; otherwise a
// refusal could come from the wrong cause.
TEST_F(EodImport, NothingIsDownloadedWithoutSymbolAddressOrWhileOneRuns)
{
    // The address is valid from the start, so the first refusal can come from the missing symbol
    // alone.
    owner->url = server.url("/h/ABC");
    EXPECT_FALSE(core->start_download({}));  // no symbol
    core->read_parameters("ABC", "");
    owner->url.reset();
    EXPECT_FALSE(core->start_download({}));  // no server configured
    // An importer may be built without an owner. It then has nobody to ask for an address and must
    // refuse the download, not use the null pointer.
    eod_import without_owner(jobs, nullptr, install.path("temp/"), archive());
    without_owner.read_parameters("ABC", "");
    EXPECT_FALSE(without_owner.start_download({}));

    test_support::http_route slow;
    // The delay keeps the first transfer running while the second start is tried; without it the
    // first could be over and the second would rightly be accepted.
    slow.delay = 500ms;
    slow.body = import_history;
    server.set_route("/h/SLOW", slow);
    owner->url = server.url("/h/SLOW");
    bool ended = false;
    ASSERT_TRUE(core->start_download([&] { ended = true; }));
    EXPECT_TRUE(core->busy());
    EXPECT_FALSE(core->start_download({}));
    ASSERT_TRUE(run_events_until([&] { return ended; }));
    EXPECT_FALSE(core->busy());
    // One request in total: none of the refused starts reached the server.
    EXPECT_EQ(server.request_count(), 1u);
    EXPECT_TRUE(jobs.list().empty());  // the ended job is not left behind
}

// Sets up four files that Quit might delete: two downloads, a stranger's file in the same folder
// and a file the user opened. Just the download that is still the importer's own may go.
TEST_F(EodImport, DownloadsGoToNewFilesOfTheirOwnAndQuitDeletesOnlyThose)
{
    // A file of the temporary folder that is not the window's, with a name a download of an
    // older build could have taken.
    const std::string foreign = install.path("temp/417.tmp");
    test_support::write_bytes(foreign, "someone else's");
    const std::string opened = install.path("mine.csv");
    test_support::write_bytes(opened, import_history);

    core->read_parameters("ABC", "");
    ASSERT_TRUE(download("/h/ABC"));
    const std::string first = core->current_file();
    ASSERT_TRUE(download("/h/ABC"));
    const std::string second = core->current_file();
    EXPECT_NE(first, second);
    // The second download replaces the current file but not the record of the first, so both can
    // still be removed at the end.
    ASSERT_EQ(core->own_files().size(), 2u);

    // The first download's name now holds a file put there by someone else.
    std::filesystem::remove(first);
    // Same path, different file: a removal that went by the name alone would delete it.
    test_support::write_bytes(first, "planted");

    std::string text;
    ASSERT_TRUE(core->open(opened, text));
    // Two files are on record but the count is 1, because the path of the first no longer leads to
    // the file the importer made. The opened file is current at this moment, and being current
    // does not make it the importer's own.
    EXPECT_EQ(core->remove_own_files(), 1);
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(test_support::read_bytes(first), "planted");
    EXPECT_EQ(test_support::read_bytes(foreign), "someone else's");
    EXPECT_EQ(test_support::read_bytes(opened), import_history);
}

// Asks for twenty files with the same prefix while the earlier ones stay in place, so a repeated
// name would make the set smaller than the list. A folder that does not exist is a failure and is
// not created.
TEST_F(EodImport, UniqueFilesNeverTakeAnExistingName)
{
    const std::string folder = install.path("temp");
    std::vector<owned_file> files(20);
    for (auto& f : files)
        ASSERT_TRUE(create_unique_file(folder, "import_", "x", f));
    std::set<std::string> names;
    for (const auto& f : files)
        names.insert(f.path);
    EXPECT_EQ(names.size(), files.size());
    owned_file none;
    EXPECT_FALSE(create_unique_file(install.path("missing_folder"), "import_", "x", none));
}

TEST_F(EodImport, MergeAndOverwriteWriteThePaneAndSayHowItWent)
{
    // Without a symbol, or with nothing in the pane: nothing done, and the message says what
    // is missing.
    core->read_parameters("", "");
    import_result missing = core->merge(import_history);
    EXPECT_EQ(missing.outcome, import_outcome::nothing);
    EXPECT_EQ(missing.message, "Type the share's symbol in the Symbol box and choose its market, "
                               "then press Merge again.");
    core->read_parameters("ABC", "");
    // Blanks and line ends count as an empty pane, which is "nothing" and not "failed": no write
    // was tried.
    missing = core->overwrite(" \r\n");
    EXPECT_EQ(missing.outcome, import_outcome::nothing);
    EXPECT_EQ(missing.message, "There is no price history to import: open a CSV file, download "
                               "one or paste it into the left pane, then press Overwrite again.");
    EXPECT_FALSE(std::filesystem::exists(eod_path()));

    // The opened file holds a day that the pane text lacks, 1 December with prices of 99. If
    // overwrite read the disk and not its argument, that day would turn up in the result.
    const std::string csv = install.path("mine.csv");
    test_support::write_bytes(csv, "Date,Open,High,Low,Close,Volume,Adj Close\n"
                                   "1-Dec-06,99,99,99,99,9,99\n");
    std::string text;
    ASSERT_TRUE(core->open(csv, text));

    // The pane, edited, is what is written; the file on disk is not read.
    import_result r = core->overwrite(import_history);
    EXPECT_EQ(r.outcome, import_outcome::succeeded);
    EXPECT_EQ(r.message, "Data Import : success - check the StockChart\n\n2 days written to " +
                             eod_path() + ".");
    auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    // Four header lines and two days, so the day rows start at index 4. They are in date order
    // although the pane gave the later day first.
    ASSERT_EQ(rows->size(), 6u);
    EXPECT_EQ((*rows)[4][0], "39048");
    EXPECT_EQ((*rows)[5][0], "39049");

    // A merge keeps the file's other days and takes the pane's for its own.
    r = core->merge("Date,Open,High,Low,Close,Volume,Adj Close\n"
                    "28-Nov-06,20,21,19,20.5,3000,20.5\n"
                    "29-Nov-06,30,31,29,30.5,4000,30.5\n");
    EXPECT_EQ(r.outcome, import_outcome::succeeded);
    rows = read_string_matrix(eod_path());
    // Three days now. 39048 is missing from the merged text and keeps its open of 10, 39049 goes
    // from 12 to 20, and 39050 is added at the end.
    ASSERT_EQ(rows->size(), 7u);
    EXPECT_EQ((*rows)[4][1], "10");
    EXPECT_EQ((*rows)[5][1], "20");
    EXPECT_EQ((*rows)[6][0], "39050");

    // A pane that holds no price history changes nothing and says so.
    const std::string before = test_support::read_bytes(eod_path());
    const import_result unreadable = core->merge("Date,Open,High,Low,Close,Volume\n"
                                                 "Nov 27 2006,1,1,1,1,1\n"
                                                 "28/13/2006,1,1,1,1,1\n");
    EXPECT_EQ(unreadable.outcome, import_outcome::failed);
    EXPECT_EQ(unreadable.message,
              "Data import has failed - check the input source\n\n"
              "No line of the text is a day that can be read: line 2, column 1 (Date): "
              "\"Nov 27 2006\" is no date (and 1 more lines).\n\n"
              "Expected: " + std::string(csv_history_expected) + ".");
    const import_result page = core->overwrite("<html>Not found</html>");
    EXPECT_EQ(page.outcome, import_outcome::failed);
    EXPECT_THAT(page.message, StartsWith("Data import has failed - check the input source\n\n"
                                         "No line of the text is a day that can be read.\n\n"));
    // Compared byte for byte after both failures: text that cannot be read must be rejected before
    // the stored file is touched, for Overwrite as well as Merge.
    EXPECT_EQ(test_support::read_bytes(eod_path()), before);
    // No scratch file stays behind.
    EXPECT_TRUE(temp_files().empty());
}

// A merge says what it wrote: the new days, the stored days it replaced and those it found
// with the same figures (not written), and the lines it dropped because an earlier line gave
// their day.
TEST_F(EodImport, MergeCountsWhatItWroteAndNamesReplacedDaysAndDroppedLines)
{
    // Gives a December day as the day number in text form that starts a stored row.
    const auto day = [](int d) { return double_to_string(platform::EncodeDate(2026, 12, d)); };
    const std::string header = write_eod_header("ABC", "LSE");
    // The row for the 10th is stored as 10.00 and 10.50 while the merge brings 10 and 10.5. It
    // must count as unchanged, so figures are compared by value and not as text.
    test_support::write_bytes(eod_path(), header +
                                              day(10) + " 10.00 11 9 10.50 1000 10.5 \n" +
                                              day(12) + " 20 21 19 20.5 2000 20.5 \n" +
                                              day(13) + " 30 31 29 30.5 3000 30.5 \n" +
                                              day(14) + " 40 41 39 40.5 4000 40.5 \n");
    core->read_parameters("ABC", "");
    // Of the six lines, the 10th matches, the 11th and 15th are new, the 12th and 13th replace,
    // and the second line for the 11th is dropped: 2 new and 2 replaced make 4 days written. The
    // stored 14th does not occur here, so it is kept and not mentioned.
    const import_result r = core->merge("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                        "2026-12-10,10,11,9,10.5,1000,10.5\n"       // as stored
                                        "2026-12-11,50,51,49,50.5,5000,50.5\n"      // new
                                        "2026-12-12,22,23,21,22.5,2200,22.5\n"      // replaces
                                        "2026-12-13,33,34,32,33.5,3300,33.5\n"      // replaces
                                        "2026-12-15,60,61,59,60.5,6000,60.5\n"      // new
                                        "2026-12-11,70,71,69,70.5,7000,70.5\n");    // line 7
    EXPECT_EQ(r.outcome, import_outcome::succeeded);
    EXPECT_EQ(r.message, "Data Import : success - check the StockChart\n\n"
                         "4 days written to " + eod_path() +
                         ": 2 new, 2 replaced (12 Dec 2026, 13 Dec 2026). 1 day unchanged "
                         "(10 Dec 2026). 1 line dropped: a second line for 11 Dec 2026 (line 7).");
    // The whole file is written out afresh, so even the unchanged 10th loses its trailing zeros,
    // and the new 11th takes its place between its neighbours.
    EXPECT_EQ(test_support::read_bytes(eod_path()),
              header + day(10) + " 10 11 9 10.5 1000 10.5 \n" +
                  day(11) + " 50 51 49 50.5 5000 50.5 \n" +
                  day(12) + " 22 23 21 22.5 2200 22.5 \n" +
                  day(13) + " 33 34 32 33.5 3300 33.5 \n" +
                  day(14) + " 40 41 39 40.5 4000 40.5 \n" +
                  day(15) + " 60 61 59 60.5 6000 60.5 \n");

    // Long lists name the first few; a merge that changes nothing says so.
    std::string again = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (int d = 10; d <= 15; ++d)
        again += "2026-12-" + std::to_string(d) + ",1,1,1,1,1,1\n";
    for (int d = 10; d <= 14; ++d)
        again += "2026-12-" + std::to_string(d) + ",2,2,2,2,2,2\n";
    const import_result many = core->merge(again);
    EXPECT_EQ(many.message, "Data Import : success - check the StockChart\n\n"
                            "6 days written to " + eod_path() +
                            ": 6 replaced (10 Dec 2026, 11 Dec 2026, 12 Dec 2026 and 3 more). 5 "
                            "lines dropped, each a further line for a day an earlier line gave: "
                            "10 Dec 2026 (line 8), 11 Dec 2026 (line 9), 12 Dec 2026 (line 10) "
                            "and 2 more.");
    // The 15th already holds 1s from the merge before, so there is no day to write. That is still
    // a success and not "nothing".
    const import_result none = core->merge("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                           "2026-12-15,1,1,1,1,1,1\n");
    EXPECT_EQ(none.message, "Data Import : success - check the StockChart\n\n"
                            "No day written to " + eod_path() + ". 1 day unchanged (15 Dec 2026).");
}

// Overwrite counts and names as a merge does, and writes each day once: the first line of a
// day gives its row.
TEST_F(EodImport, OverwriteWritesEachDayOnceAndNamesTheLinesItDropped)
{
    const auto day = [](int d) { return double_to_string(platform::EncodeDate(2026, 12, d)); };
    core->read_parameters("ABC", "");
    // The 12th stands after the 15th, which tests the sorting, and the second line for the 15th is
    // all zeros, so a row of zeros in the file would show that the later line had won.
    const import_result r = core->overwrite("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                            "2026-12-11,1,1,1,1,100,1\n"
                                            "2026-12-14,4,4,4,4,400,4\n"
                                            "2026-12-15,5,5,5,5,500,5\n"
                                            "2026-12-12,2,2,2,2,200,2\n"
                                            "2026-12-15,0,0,0,0,0,0\n");  // line 6
    EXPECT_EQ(r.outcome, import_outcome::succeeded);
    EXPECT_EQ(r.message, "Data Import : success - check the StockChart\n\n"
                         "4 days written to " + eod_path() +
                         ". 1 line dropped: a second line for 15 Dec 2026 (line 6).");
    EXPECT_EQ(test_support::read_bytes(eod_path()),
              write_eod_header("ABC", "LSE") + day(11) + " 1 1 1 1 100 1 \n" + day(12) +
                  " 2 2 2 2 200 2 \n" + day(14) + " 4 4 4 4 400 4 \n" + day(15) +
                  " 5 5 5 5 500 5 \n");
}

// A missing end-of-day file is no error for a merge: the result has the four header lines and the
// two days. A file that exists but is empty is refused, as a later test shows.
TEST_F(EodImport, MergeStartsTheFileOfAShareThatHasNone)
{
    const std::string csv = install.path("mine.csv");
    test_support::write_bytes(csv, import_history);
    std::string text;
    ASSERT_TRUE(core->open(csv, text));
    core->read_parameters("abc", "");
    EXPECT_EQ(core->merge(text).outcome, import_outcome::succeeded);
    const auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 6u);
}

// No symbol is set here: saving a converted copy does not need one, unlike Merge and Overwrite,
// which derive their path from it.
TEST_F(EodImport, SaveToFileConvertsThePaneAndReportsAFailure)
{
    const std::string out = install.path("converted.eod");
    std::string converted;
    // An empty target path and an empty pane both give "nothing", so neither is reported to the
    // user as a failed conversion.
    EXPECT_EQ(core->save_to_file(import_history, "", converted).outcome, import_outcome::nothing);
    EXPECT_EQ(core->save_to_file("", out, converted).outcome, import_outcome::nothing);

    const std::string csv = install.path("mine.csv");
    test_support::write_bytes(csv, import_history);
    std::string text;
    ASSERT_TRUE(core->open(csv, text));
    const import_result ok = core->save_to_file(import_history, out, converted);
    EXPECT_EQ(ok.outcome, import_outcome::succeeded);
    // The text handed back is exactly what went into the file, so the window can show it without
    // reading the file again.
    EXPECT_EQ(converted, test_support::read_bytes(out));
    EXPECT_EQ(parse_string_matrix(converted).size(), 6u);  // the header block, then two days
    EXPECT_EQ(core->current_file(), csv);  // still the CSV file

    const import_result bad = core->save_to_file("no prices here", out, converted);
    EXPECT_EQ(bad.outcome, import_outcome::failed);
    EXPECT_THAT(bad.message, StartsWith("CSV to EOD conversion error : check the input file\n"));
}

// A write that fails names the file and the system's reason: a read-only share folder (as
// root, a full disk), a file to merge into that holds nothing, a path under a file.
TEST_F(EodImport, AFileThatCannotBeWrittenIsNamedWithTheSystemsReason)
{
    core->read_parameters("ABC", "");
    // Permission bits do not stop root, so under root the write has to fail in another way and the
    // system gives another reason.
    const std::string reason = ::geteuid() == 0 ? "File too large" : "Permission denied";
    const std::string failed = std::string(eod_import::import_failed_text) + "\n\n";
    {
        // The folder is writable again once this object goes out of scope, and the overwrite after
        // the block relies on that.
        const test_support::unwritable_folder read_only(share_folder());
        const import_result r = core->overwrite(import_history);
        EXPECT_EQ(r.outcome, import_outcome::failed);
        EXPECT_EQ(r.message, failed + "Could not write " + eod_path() + ": " + reason + ".");
    }
    EXPECT_FALSE(std::filesystem::exists(eod_path()));

    ASSERT_EQ(core->overwrite(import_history).outcome, import_outcome::succeeded);
    // A known good file is put in place before the second failure, so the test can tell that a
    // merge that cannot write leaves the old contents whole.
    const std::string before = test_support::read_bytes(eod_path());
    {
        const test_support::unwritable_folder read_only(share_folder());
        EXPECT_EQ(core->merge(import_history).message,
                  failed + "Could not write " + eod_path() + ": " + reason + ".");
    }
    EXPECT_EQ(test_support::read_bytes(eod_path()), before);

    test_support::write_bytes(eod_path(), "");
    EXPECT_EQ(core->merge(import_history).message,
              failed + "Could not write " + eod_path() + ": it holds nothing to merge into.");

    test_support::write_bytes(install.path("plain"), "a file where a folder should be");
    std::string converted;
    const import_result saved =
        core->save_to_file(import_history, install.path("plain/out.eod"), converted);
    EXPECT_EQ(saved.outcome, import_outcome::failed);
    EXPECT_THAT(saved.message,
                testing::EndsWith("\n\nCould not write " + install.path("plain/out.eod") +
                                  ": Not a directory."));

    owned_file none;
    // Cleared first, so that the ENOTDIR below must come from this call and not from an earlier
    // failure. Callers can read the reason from errno after create_unique_file returns false.
    errno = 0;
    EXPECT_FALSE(create_unique_file(install.path("plain"), "import_", "x", none));
    EXPECT_EQ(errno, ENOTDIR);
}

// A file saved by Save to File is read back with every day it holds, by the chart's reader and
// by a merge of other days into it, which names each day it writes and keeps the rest.
TEST_F(EodImport, ASavedFileIsReadBackAsItWasWritten)
{
    // The dates are written day first: 02/01/1900 must be read as 2 January, day number 3, and not
    // as 1 February, which would be 33. Such low day numbers also test that the first rows are
    // taken for days and not for part of the header.
    std::string csv = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (int d = 2; d <= 6; ++d)
        csv += "0" + std::to_string(d) + "/01/1900," + std::to_string(d) + ",9,1,5,100,5\n";
    core->read_parameters("abc", "");
    std::string converted;
    // Saved straight to the share's own end-of-day path, so the chart's reader and the merge below
    // both work on a file made by Save to File.
    ASSERT_EQ(core->save_to_file(csv, eod_path(), converted).outcome, import_outcome::succeeded);
    EXPECT_THAT(converted, StartsWith(write_eod_header("ABC", "LSE")));

    // Returns the day numbers that the chart's reader finds, taken from the close series. A row
    // lost or misread on the way makes the list differ.
    const auto read_days = [&] {
        std::vector<vector2D> price, open, high, low, close, volume;
        read_eod_rows(eod_path(), {price, open, high, low, close, volume});
        std::vector<double> days;
        for (const vector2D& p : close)
            days.push_back(p.x);
        return days;
    };
    const std::vector<double> saved = {3, 4, 5, 6, 7};  // 2 to 6 Jan 1900
    EXPECT_EQ(read_days(), saved);

    // The message names one new day and nothing else; the five stored days must survive without
    // being counted.
    const import_result merged = core->merge("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                             "2026-12-14,1,1,1,1,1,1\n");
    EXPECT_EQ(merged.message, "Data Import : success - check the StockChart\n\n"
                              "1 day written to " + eod_path() + ": 1 new.");
    std::vector<double> all = saved;
    all.push_back(platform::EncodeDate(2026, 12, 14));
    EXPECT_EQ(read_days(), all);
}

} // namespace
