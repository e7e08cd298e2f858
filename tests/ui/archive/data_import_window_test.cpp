// The Import Historical Data window driven through its controls against a server on 127.0.0.1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QMessageBox>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStringEncoder>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "archive/share_turn.h"
#include "archive_window_fixture.h"
#include "file_write_gate.h"
#include "platform/datetime.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/temp_install.h"
#include "archive_upkeep/archive_upkeep.h"
#include "app/archive_of.h"
#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "text/conversions.h"
#include "text/text_tables.h"
#include "ui/archive/data_import_window.h"
#include "ui/common/job_progress.h"
#include "ui/common/status_line_label.h"
#include "ui/common/qt_dialogs.h"

namespace {

using namespace std::chrono_literals;
using test_support::read_bytes;
using testing::HasSubstr;
using testing::StartsWith;
using test_support::run_events_until;
using test_support::write_bytes;

const std::string import_window_history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "28-Nov-06,12,13,11,12.5,2000,12.5\n"
    "27-Nov-06,10,11,9,10.5,1000,10.5\n";

class DataImportWindow : public archive_window_test::archive_window_fixture {
protected:
    void SetUp() override
    {
        archive_window_fixture::SetUp();
        std::filesystem::create_directories(install.path("data_archive/LSE/FTSE_100/ABC"));
        server.set_page("/h/ABC", import_window_history);
        server.set_page("/h/GONE", "Not here", 404);
        window = keep(new TDataImport(nullptr, context(), *owner));
        // Bounds a loaded machine meets; the server that never answers is cancelled.
        window->core().connect_timeout = 5s;
        window->core().stall_timeout = 60s;
        QObject::connect(window, &TDataImport::DownloadEnded, window, [this] { ++downloads_ended; });
        QObject::connect(window, &TDataImport::WriteEnded, window, [this] { ++writes_ended; });
    }

    // Presses Merge or Overwrite; true once what it started has ended (at once when it
    // started nothing).
    bool press(QPushButton* button)
    {
        const int before = writes_ended;
        button->click();
        return !window->core().busy() ||
               run_events_until([&] { return writes_ended > before; }, 60s);
    }

    // Download from the path; true once the window shows the outcome.
    bool download(const std::string& path)
    {
        owner->url = server.url(path);
        const int before = downloads_ended;
        window->DownloadCSVBtn->click();
        return run_events_until([&] { return downloads_ended > before; });
    }

    std::string pane() const { return window->DataRichEdit->toPlainText().toStdString(); }
    std::string eod_path() const { return install.path("data_archive/LSE/FTSE_100/ABC/ABC.eod"); }

    test_support::http_server server;
    TDataImport* window = nullptr;
    int downloads_ended = 0;
    int writes_ended = 0;
};

TEST_F(DataImportWindow, OpensReadyForASymbol)
{
    EXPECT_EQ(window->windowTitle(), "Import Historical Data");
    EXPECT_EQ(window->MarketListBox->selectedItems().front()->text(), "LSE");
    EXPECT_EQ(window->MarketListBox->count(), 9);
    EXPECT_EQ(window->StatusText->text(),
              "Convert comma-separated end-of-day data files to Velmora format");
    EXPECT_EQ(window->core().current_file(), "NONE");
    ASSERT_NE(window->Progress, nullptr);
}

TEST_F(DataImportWindow, ADownloadRunsWithTheControlsDisabledAndShowsThePage)
{
    test_support::http_route slow;
    slow.delay = 300ms;
    slow.body = import_window_history;
    server.set_route("/h/SLOW", slow);
    owner->url = server.url("/h/SLOW");
    window->SymbolEdit->setText("abc");
    window->DownloadCSVBtn->click();
    EXPECT_FALSE(window->DownloadCSVBtn->isEnabled());
    EXPECT_FALSE(window->MergeBtn->isEnabled());
    EXPECT_FALSE(window->QuitBtn->isEnabled());
    EXPECT_FALSE(window->close());  // refused while the download runs
    ASSERT_TRUE(run_events_until([&] { return downloads_ended == 1; }));

    EXPECT_TRUE(window->DownloadCSVBtn->isEnabled());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->core().symbol(), "ABC");
    EXPECT_EQ(QString::fromStdString(pane()).remove('\r').toStdString(), import_window_history);
    EXPECT_EQ(read_bytes(window->core().current_file()), import_window_history);
    EXPECT_TRUE(window->StatusText->text().startsWith("Downloaded")) << window->StatusText->text().toStdString();
    // The progress area says the download ended, not the 0 % it showed while it ran.
    QApplication::processEvents();
    EXPECT_EQ(window->Progress->ProgressBar->value(), 100);
    EXPECT_EQ(window->Progress->StatusLine->text().toStdString(), "Downloaded");
    EXPECT_FALSE(window->Progress->CancelButton->isEnabled());
}

// A status message longer than the window (a failed download names its address) is cut to
// the status line, whole in its tip: the status bar never asks for more than the window's
// width, nor the window for a new least width.
TEST_F(DataImportWindow, ALongStatusMessageNeverWidensTheWindow)
{
    QApplication::processEvents();
    const int least = window->minimumSizeHint().width();
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/" + std::string(400, 'x') + "/GONE"));
    QApplication::processEvents();
    EXPECT_TRUE(window->StatusText->text().startsWith("The download failed"));
    EXPECT_GT(window->StatusText->fontMetrics().horizontalAdvance(window->StatusText->text()),
              window->width());
    EXPECT_EQ(window->minimumSizeHint().width(), least);
    EXPECT_LE(window->statusBar()->minimumSizeHint().width(), window->width());
    const auto* line = dynamic_cast<const status_line_label*>(window->StatusText);
    ASSERT_NE(line, nullptr);
    EXPECT_LE(line->fontMetrics().horizontalAdvance(line->shown_text()),
              line->contentsRect().width());
}

TEST_F(DataImportWindow, AFailedDownloadSaysSoInThePaneAndDropsTheFile)
{
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, import_window_history);
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    ASSERT_EQ(window->core().current_file(), csv);

    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/GONE"));
    EXPECT_EQ(pane(), "Error : Download Failed");
    EXPECT_EQ(window->core().current_file(), "NONE");
    EXPECT_TRUE(window->StatusText->text().startsWith("The download failed"));
    QApplication::processEvents();
    EXPECT_EQ(window->Progress->ProgressBar->value(), 0);  // nothing was downloaded
    EXPECT_TRUE(window->Progress->StatusLine->text().startsWith("Download failed: "))
        << window->Progress->StatusLine->text().toStdString();
    EXPECT_TRUE(window->MergeBtn->isEnabled());
    // Merge now says that the pane holds no price history.
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], StartsWith("Data import has failed - check the input source"));
}

// A server that does not know a share answers with a page of its own and a success status:
// that page is no history, so the download is refused as not price data, said so beside an
// empty bar, and nothing is written (the Batch Downloader says the same of the same reply).
// A history the import reads is taken, with or without its adjusted close.
TEST_F(DataImportWindow, AReplyThatIsNoPriceHistoryIsRefusedAsNotPriceData)
{
    struct reply {
        const char* name;
        const char* content_type;
        std::string body;
        const char* problem;  // "" for a history the import takes
    };
    const reply replies[] = {
        {"HTML", "text/html",
         "<!DOCTYPE html>\n<html><head><title>Error</title></head>\n"
         "<body>No data for GLEN.L, a,b,c,d,e,f,g</body></html>\n",
         "not price data (line 1: markup, not a price table), nothing written"},
        {"WORDS", "text/plain", "Symbol not found\n", "not price data (no line is a day"},
        {"NOADJ", "text/csv",
         "Date,Open,High,Low,Close,Volume\n27-Nov-06,10,11,9,10.5,1000\n", ""},
    };
    window->SymbolEdit->setText("GLEN");
    for (const reply& r : replies) {
        SCOPED_TRACE(r.name);
        test_support::http_route route;
        route.headers = {{"Content-Type", r.content_type}};
        route.body = r.body;
        server.set_route(std::string("/h/") + r.name, route);
        const std::size_t files_before = window->core().own_files().size();
        ASSERT_TRUE(download(std::string("/h/") + r.name));
        QApplication::processEvents();
        const std::string status = window->StatusText->text().toStdString();
        const std::string progress = window->Progress->StatusLine->text().toStdString();
        if (*r.problem == '\0') {
            EXPECT_THAT(status, StartsWith("Downloaded the price history of GLEN (LSE)"));
            EXPECT_EQ(window->Progress->ProgressBar->value(), 100);
            EXPECT_EQ(window->core().own_files().size(), files_before + 1);
            continue;
        }
        EXPECT_THAT(status, StartsWith("The download failed: "));
        EXPECT_THAT(status, HasSubstr(r.problem));
        EXPECT_THAT(progress, StartsWith("Download failed: "));
        EXPECT_THAT(progress, HasSubstr(r.problem));
        EXPECT_EQ(window->Progress->ProgressBar->value(), 0);
        EXPECT_EQ(pane(), "Error : Download Failed");
        EXPECT_EQ(window->core().current_file(), "NONE");
        EXPECT_EQ(window->core().own_files().size(), files_before);  // nothing written
    }
}

// Download without a symbol, or without a server to build the address from, fetches nothing
// and says why; the pane and the current file stay as they were.
TEST_F(DataImportWindow, ADownloadThatCannotStartSaysWhy)
{
    window->DataRichEdit->setPlainText("kept");
    window->DownloadCSVBtn->click();
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Type the share's symbol in the Symbol box and choose its market, "
                             "then press Download again.");
    EXPECT_EQ(window->StatusText->text(), "The download did not start: no symbol");

    owner->url.reset();
    window->SymbolEdit->setText("abc");
    window->DownloadCSVBtn->click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("No download address can be built for ABC (LSE): no "
                                          "historical price server with an http or https address "
                                          "is configured"));
    EXPECT_EQ(window->StatusText->text(), "The download did not start: no address for ABC (LSE)");
    EXPECT_EQ(window->StatusText->toolTip().toStdString(), messages()[1]);
    EXPECT_EQ(pane(), "kept");
    EXPECT_EQ(window->core().current_file(), "NONE");
    EXPECT_TRUE(window->DownloadCSVBtn->isEnabled());
    EXPECT_EQ(downloads_ended, 0);
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(dir) + "/data_import_no_address.png"));
    }

    // Once a download went through, the status line no longer carries the old reason.
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/ABC"));
    EXPECT_TRUE(window->StatusText->toolTip().isEmpty());
}

TEST_F(DataImportWindow, CancelEndsADownloadThatHangs)
{
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/h/SILENT", silent);
    owner->url = server.url("/h/SILENT");
    window->SymbolEdit->setText("ABC");
    window->DownloadCSVBtn->click();
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    ASSERT_TRUE(run_events_until([&] { return window->Progress->CancelButton->isEnabled(); }));
    window->Progress->CancelButton->click();
    ASSERT_TRUE(run_events_until([&] { return downloads_ended == 1; }));
    // Named as a cancel, never as a failure.
    EXPECT_EQ(pane(), "Download cancelled : nothing was downloaded");
    EXPECT_EQ(window->Progress->StatusLine->text(), "Download cancelled");
    EXPECT_EQ(window->StatusText->text(), "The download was cancelled: nothing changed");
    EXPECT_TRUE(window->QuitBtn->isEnabled());
}

TEST_F(DataImportWindow, TheEditedPaneIsWhatOverwriteWritesAndTheOutcomeIsShown)
{
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, import_window_history);
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    EXPECT_EQ(pane(), import_window_history);

    // The user keeps one day of the two.
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Close,Volume,Adj Close\n"
                                       "27-Nov-06,10,11,9,10.5,1000,10.5\n");
    window->SymbolEdit->setText("abc");
    // The stored file holds years the pane does not: it is kept aside, named in the message,
    // and the new file keeps its mode.
    const std::string stored = "2001-01-02,1,1,1,1,100\n2001-01-03,2,2,2,2,100\n";
    std::filesystem::create_directories(std::filesystem::path(eod_path()).parent_path());
    write_bytes(eod_path(), stored);
    std::filesystem::permissions(eod_path(), std::filesystem::perms(0640));
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], StartsWith("Data Import : success - check the StockChart\n\n1 day written"));
    EXPECT_THAT(messages()[0], HasSubstr(" The file it replaced is kept as " + eod_path() + ".bak."));
    EXPECT_EQ(read_bytes(eod_path() + ".bak"), stored);
    EXPECT_EQ(std::filesystem::status(eod_path()).permissions(), std::filesystem::perms(0640));
    const auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 5u);
    EXPECT_EQ(read_bytes(csv), import_window_history);  // the opened file is left as it was

    window->DataRichEdit->setPlainText("nothing of use");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("Data import has failed - check the input source"));
    EXPECT_THAT(messages()[1], HasSubstr("Expected: a title line"));
    EXPECT_EQ(read_string_matrix(eod_path())->size(), 5u);
    // The refused Merge's progress says it failed, never "Finished" on a full bar.
    QApplication::processEvents();
    EXPECT_EQ(window->StatusText->text(), "Nothing was written");
    EXPECT_EQ(window->Progress->StatusLine->text().toStdString(), "Failed : nothing written");
    EXPECT_EQ(window->Progress->ProgressBar->value(), 0);  // not where the refusal came
}

// A message box that ends with its window closed and deleted, as when the program is ended
// while the box is up (its event loop runs the shutdown).
class dialogs_closing_the_window : public platform::recording_dialogs {
public:
    explicit dialogs_closing_the_window(QWidget* window) : window_(window) {}
    void show_message(platform::message_kind kind, const std::string& caption,
                      const std::string& text) override
    {
        recording_dialogs::show_message(kind, caption, text);
        delete window_.data();
    }

private:
    QPointer<QWidget> window_;
};

TEST_F(DataImportWindow, AWindowDeletedWhileItsOutcomeIsShownEndsQuietly)
{
    window->DataRichEdit->setPlainText(QString::fromStdString(import_window_history));
    window->SymbolEdit->setText("ABC");
    const QPointer<TDataImport> watched(window);
    auto previous =
        platform::install_dialogs(std::make_unique<dialogs_closing_the_window>(window));
    window->OverwriteBtn->click();
    const bool gone = run_events_until([&] { return watched.isNull(); }, 60s);
    platform::install_dialogs(std::move(previous));
    ASSERT_TRUE(gone);
    EXPECT_EQ(writes_ended, 0);  // nothing is told from a window that is gone
    EXPECT_EQ(read_string_matrix(eod_path())->size(), 6u);
}

// The owner closes the window (a shutdown, the picture run closing every window) while the
// outcome box of a Merge or Overwrite is up: the window stays until the box has ended, tells
// of the end, and goes afterwards.
TEST_F(DataImportWindow, AWindowClosedWhileItsOutcomeBoxIsUpGoesAfterTheBox)
{
    window->DataRichEdit->setPlainText(QString::fromStdString(import_window_history));
    window->SymbolEdit->setText("ABC");
    window->activateWindow();
    const QPointer<TDataImport> watched(window);
    auto previous = platform::install_dialogs(std::make_unique<platform::qt_dialogs>());
    bool box_seen = false;
    bool alive_in_box = false;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box_seen)
            return;
        box_seen = true;
        watched->close();
        // The deferred deletions the box's own loop would run now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alive_in_box = !watched.isNull();
        box->button(QMessageBox::Ok)->click();
    });
    watcher.start();
    window->OverwriteBtn->click();
    const bool gone = run_events_until([&] { return watched.isNull(); }, 60s);
    watcher.stop();
    platform::install_dialogs(std::move(previous));
    ASSERT_TRUE(gone);
    EXPECT_TRUE(box_seen);
    EXPECT_TRUE(alive_in_box);
    EXPECT_EQ(writes_ended, 1);
    EXPECT_EQ(read_string_matrix(eod_path())->size(), 6u);
}

TEST_F(DataImportWindow, AnOrdinarySpreadsheetHistoryIsImportedAndABadLineIsNamed)
{
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, "Date,Open,High,Low,Close,Volume\r\n"
                     "27/11/2006,10,11,9,10.5,1000\r\n"
                     "28/11/2006,12,13,11,12.5,2000\r\n");
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr("2 days written"));
    const auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);
    EXPECT_EQ((*rows)[4][0], "39048");

    // One line the window cannot read: the message names it, the column and what is expected.
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Close,Volume\n"
                                       "27/11/2006,10,11,9,10.5,1000\n"
                                       "Nov 28 2006,12,13,11,12.5,2000\n");
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], HasSubstr("1 line was left out, the first: line 3, column 1 "
                                         "(Date): \"Nov 28 2006\" is no date"));
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Close,Volume\n"
                                       "27/11/2006,10,,9,10.5,1000\n");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(dialogs->messages[2].kind, platform::message_kind::error);
    EXPECT_THAT(messages()[2], HasSubstr("line 2, column 3 (High) is empty"));
    EXPECT_THAT(messages()[2], HasSubstr("the date as 27-Nov-06, 27/11/2006 or 2006-11-27"));
}

TEST_F(DataImportWindow, WithoutSymbolOrHistoryMergeAndOverwriteSayWhatIsMissing)
{
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 2u);
    for (const auto& m : messages())
        EXPECT_THAT(m, HasSubstr("There is no price history to import"));

    // Clear empties the symbol: Merge then asks for one instead of doing nothing.
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, import_window_history);
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    window->ClearBtn->click();
    window->DataRichEdit->setPlainText(QString::fromStdString(import_window_history));  // pasted
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_THAT(messages()[2], StartsWith("Type the share's symbol in the Symbol box"));
    EXPECT_FALSE(std::filesystem::exists(eod_path()));

    // A pasted history with its symbol needs no file.
    window->SymbolEdit->setText("abc");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_THAT(messages()[3], StartsWith("Data Import : success"));
    EXPECT_TRUE(std::filesystem::exists(eod_path()));
}

TEST_F(DataImportWindow, SaveToFileShowsTheConvertedRows)
{
    const std::string out = install.path("out.eod");
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();  // nothing in the pane: says so, writes nothing
    EXPECT_FALSE(std::filesystem::exists(out));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr("There is no price history to convert"));
    ASSERT_EQ(dialogs->file_requests.size(), 1u);
    EXPECT_TRUE(dialogs->file_requests[0].save);

    const std::string csv = install.path("mine.csv");
    write_bytes(csv, import_window_history);
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    dialogs->file_answers.push_back(out);
    window->SymbolEdit->setText("abc");
    window->SaveFileBtn->click();
    EXPECT_EQ(pane(), read_bytes(out));
    EXPECT_THAT(pane(), StartsWith(write_eod_header("ABC", "LSE")));
    EXPECT_EQ(parse_string_matrix(pane()).size(), 6u);  // the header block, then two days
    EXPECT_EQ(window->core().current_file(), csv);
    EXPECT_EQ(messages().size(), 1u);

    window->DataRichEdit->setPlainText("no prices");
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("CSV to EOD conversion error : check the input file"));
}

// A history over a megabyte is converted from its file, not from the pane that shows its head:
// one saved in UTF-16 gives every day, as the same history in the pane would.
TEST_F(DataImportWindow, ALargeHistoryInUtf16IsConvertedFromItsFileAsThePaneReadsIt)
{
    constexpr int days = 30000;
    const platform::TDateTime first = platform::EncodeDate(1950, 1, 2);
    std::string csv_text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
    for (int d = 0; d < days; ++d)
        csv_text += platform::FormatDateTime("yyyy-mm-dd", first + d) +
                    ",10.25,11.5,9.75,10.5,1234567,10.5\r\n";
    ASSERT_GT(csv_text.size(), 1024u * 1024u);
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(QString::fromLatin1(csv_text.c_str()));
    const std::string csv = install.path("decades16.csv");
    write_bytes(csv, std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    ASSERT_TRUE(window->DataRichEdit->isReadOnly());  // the pane shows the head only
    EXPECT_TRUE(window->DataRichEdit->toPlainText().startsWith("Date,Open,High,Low,Close"));

    const std::string out = install.path("decades.eod");
    dialogs->file_answers.push_back(out);
    window->SymbolEdit->setText("ABC");
    window->SaveFileBtn->click();
    const auto rows = read_string_matrix(out);
    ASSERT_TRUE(rows) << (messages().empty() ? std::string() : messages().back());
    ASSERT_EQ(rows->size(), 4u + days);
    EXPECT_EQ((*rows)[4], (std::vector<std::string>{double_to_string(first), "10.25", "11.5",
                                                    "9.75", "10.5", "1234567", "10.5"}));
}

// Save to File shows the converted rows; Merge, Overwrite and a second Save still work on the
// history that was converted (the current file), downloaded or opened, until the user puts
// other text in the pane.
TEST_F(DataImportWindow, AfterSaveToFileMergeAndOverwriteWorkOnTheConvertedHistory)
{
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/ABC"));
    const std::string out = install.path("out.eod");
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    const std::string converted = read_bytes(out);
    ASSERT_EQ(pane(), converted);
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], StartsWith("Data Import : success"));
    EXPECT_THAT(messages()[0], HasSubstr("2 days written"));
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("Data Import : success"));
    EXPECT_EQ(read_string_matrix(eod_path())->size(), 6u);
    // Saved again: the same file, no complaint.
    std::filesystem::remove(out);
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(read_bytes(out), converted);

    // An opened file, saved, then written over the share's file.
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, "Date,Open,High,Low,Close,Volume\n27/11/2006,10,11,9,10.5,1000\n");
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_THAT(messages()[2], HasSubstr("1 day written"));
    EXPECT_EQ(window->core().current_file(), csv);

    // Text the user puts in the pane afterwards is the history again.
    window->DataRichEdit->setPlainText("nothing of use");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_THAT(messages()[3], StartsWith("Data import has failed"));
}

TEST_F(DataImportWindow, AHistoryIsReadByTheNamesOfItsTitleLine)
{
    // Volume after the adjusted close, as many servers write it: read by the names, never as
    // the close.
    window->SymbolEdit->setText("ABC");
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Close,Adj Close,Volume\n"
                                       "01-Dec-25,100,104,99,102,51,96000\n"
                                       "02-Dec-25,102,103,101,101.5,50.75,97000\n");
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], StartsWith("Data Import : success"));
    auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);
    // Scaled to the adjusted close (half the close): open, high, low, close, volume, adjusted.
    EXPECT_EQ((*rows)[4], (std::vector<std::string>{"45992", "50", "52", "49.5", "51", "96000",
                                                    "51"}));

    // Columns in another order altogether, a further column among them.
    window->DataRichEdit->setPlainText("volume,Date,close,LOW,High,Open,Note\n"
                                       "1000,03-Dec-25,10.5,9,11,10,quiet\n");
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("Data Import : success"));
    rows = read_string_matrix(eod_path());
    ASSERT_EQ(rows->size(), 5u);
    EXPECT_EQ((*rows)[4], (std::vector<std::string>{"45994", "10", "11", "9", "10.5", "1000",
                                                    "10.5", "quiet"}));

    // A title line that names the columns but not all a day needs: refused, naming what is
    // missing, and the stored file stays as it was.
    const std::string before = read_bytes(eod_path());
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Adj Close,Volume\n"
                                       "04-Dec-25,100,104,99,51,96000\n");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 3u);
    EXPECT_EQ(dialogs->messages[2].kind, platform::message_kind::error);
    EXPECT_THAT(messages()[2], HasSubstr("names no Close column"));
    EXPECT_EQ(read_bytes(eod_path()), before);
    window->DataRichEdit->setPlainText("Date,Open,High,Low,Close,Close,Volume\n"
                                       "04-Dec-25,100,104,99,51,51,96000\n");
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 4u);
    EXPECT_THAT(messages()[3], HasSubstr("names Close twice (columns 5 and 6)"));
    EXPECT_EQ(read_bytes(eod_path()), before);

    // A first line that names no column is passed over, and the columns read in their order.
    window->DataRichEdit->setPlainText("VOD prices\n"
                                       "05-Dec-25,10,11,9,10.5,1000,10.5\n");
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 5u);
    EXPECT_THAT(messages()[4], StartsWith("Data Import : success"));
    EXPECT_EQ((*read_string_matrix(eod_path()))[4][4], "10.5");
}

// The pane after Save to File shows the converted rows; edited, they are still read as rows of
// that layout, by Merge, Overwrite and another Save alike.
TEST_F(DataImportWindow, AnEditOfTheConvertedRowsIsReadInTheirLayout)
{
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/ABC"));
    const std::string out = install.path("out.eod");
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    ASSERT_EQ(pane(), read_bytes(out));
    // Only the last line break removed.
    std::string edited = pane();
    ASSERT_EQ(edited.back(), '\n');
    edited.pop_back();
    window->DataRichEdit->setPlainText(QString::fromStdString(edited));
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], StartsWith("Data Import : success"));
    EXPECT_THAT(messages()[0], HasSubstr("2 days written"));
    const auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 6u);
    EXPECT_EQ((*rows)[4], (std::vector<std::string>{"39048", "10", "11", "9", "10.5", "1000",
                                                    "10.5"}));
    EXPECT_EQ((*rows)[5][0], "39049");

    // A price changed by hand, and the header block taken away: the rows as they stand.
    edited = "39048 10 11 9 10.75 1000 10.75 \n39049 12 13 11 12.5 2000 12.5 \n";
    window->DataRichEdit->setPlainText(QString::fromStdString(edited));
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], StartsWith("Data Import : success"));
    EXPECT_EQ((*read_string_matrix(eod_path()))[4][4], "10.75");
    dialogs->file_answers.push_back(out);
    window->SaveFileBtn->click();
    EXPECT_EQ(messages().size(), 2u);
    EXPECT_EQ(read_bytes(out), write_eod_header("ABC", "LSE") + edited);
}

// A long history, or a page on one line, is shown by its head, read-only; Merge and Overwrite
// take the whole text, and a text put in the pane afterwards is the history again.
TEST_F(DataImportWindow, ALongFileShowsItsHeadAndOverwriteWritesItWhole)
{
    std::string csv_text = "Date,Open,High,Low,Close,Volume\n";
    const int days = 20000;
    for (int day = 0; day < days; ++day)
        csv_text += platform::FormatDateTime("yyyy-mm-dd", platform::EncodeDate(1950, 1, 1) + day) +
                    ",10.000000,11.000000,9.000000,10.500000,1000000000\n";
    ASSERT_GT(csv_text.size(), 1024u * 1024u);
    const std::string csv = install.path("decades.csv");
    write_bytes(csv, csv_text);
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    const std::string shown = pane();
    EXPECT_LT(shown.size(), 1024u * 1024u + 100u);
    EXPECT_EQ(shown.substr(0, 60), csv_text.substr(0, 60));
    EXPECT_THAT(shown, HasSubstr(" more characters, " + std::to_string(csv_text.size()) + " in all"));
    EXPECT_TRUE(window->DataRichEdit->isReadOnly());
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr(std::to_string(days) + " days written"));

    // One page on one line: a head in lines the pane lays out at once.
    write_bytes(csv, std::string(4 * 1024 * 1024, 'x'));
    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    EXPECT_LT(pane().size(), 1024u * 1024u + 1100u);
    EXPECT_THAT(pane(), HasSubstr("\n... 3145728 more characters, 4194304 in all"));

    window->DataRichEdit->setPlainText(QString::fromStdString(import_window_history));
    EXPECT_FALSE(window->DataRichEdit->isReadOnly());
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_THAT(messages()[1], HasSubstr("2 days written"));
}

// A history of megabytes is merged from its file as a job: the bar moves to 100 while the
// window stays live, and the message says what was written.
class DataImportMerge : public DataImportWindow {
protected:
    void SetUp() override
    {
        DataImportWindow::SetUp();
        csv_text = "Date,Open,High,Low,Close,Volume,Adj Close\n";
        for (int d = 0; d < days; ++d)
            csv_text += platform::FormatDateTime("yyyy-mm-dd", first + d) +
                        ",10.25,11.5,9.75,10.5,1234567,10.5\n";
        ASSERT_GT(csv_text.size(), 3u * 1024u * 1024u);
        write_bytes(csv, csv_text);
        // One stored day among the history's, another before it.
        stored = write_eod_header("ABC", "LSE") + double_to_string(first - 1) +
                 " 1 2 0.5 1.5 100 1.5 \n" + double_to_string(first + 7) +
                 " 1 2 0.5 1.5 100 1.5 \n";
        write_bytes(eod_path(), stored);
        dialogs->file_answers.push_back(csv);
        window->OpenBtn->click();
        ASSERT_TRUE(window->DataRichEdit->isReadOnly());  // the pane shows the head only
        window->SymbolEdit->setText("ABC");
    }

    static constexpr int days = 80000;
    const platform::TDateTime first = platform::EncodeDate(1900, 3, 1);
    const std::string csv = install.path("decades.csv");
    std::string csv_text;
    std::string stored;
};

TEST_F(DataImportMerge, ALargeHistoryMergesAsAJobWithItsProgress)
{
    window->MergeBtn->click();
    EXPECT_FALSE(window->MergeBtn->isEnabled());
    EXPECT_FALSE(window->OverwriteBtn->isEnabled());
    EXPECT_FALSE(window->close());  // refused while the merge runs
    EXPECT_THAT(window->StatusText->text().toStdString(),
                StartsWith("Merging the price history of ABC (LSE)"));
    ASSERT_TRUE(run_events_until([&] { return writes_ended == 1; }, 60s));

    EXPECT_EQ(window->Progress->ProgressBar->value(), 100);
    EXPECT_TRUE(window->MergeBtn->isEnabled());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0], "Data Import : success - check the StockChart\n\n" +
                                 std::to_string(days) + " days written to " + eod_path() + ": " +
                                 std::to_string(days - 1) + " new, 1 replaced (8 Mar 1900).");
    const auto rows = read_string_matrix(eod_path());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u + days + 1u);
    EXPECT_EQ((*rows)[4][0], double_to_string(first - 1));
    EXPECT_EQ((*rows)[12][1], "10.25");
    EXPECT_EQ(read_bytes(csv), csv_text);
}

// Cancel stops the merge before anything is written: the stored file stays byte for byte.
TEST_F(DataImportMerge, CancelLeavesTheStoredFileAsItWas)
{
    // The merge cannot reach its file while the share's folder is held here, so Cancel comes
    // before its end whatever the machine's speed.
    ASSERT_EQ(eod_file_path(archive_of(context()), "ABC", "LSE"), eod_path());
    std::unique_lock held(instrument_folder_lock(file_folder(eod_path())));
    window->MergeBtn->click();
    ASSERT_TRUE(
        run_events_until([&] { return window->Progress->ProgressBar->value() > 0; }, 60s));
    ASSERT_TRUE(window->Progress->CancelButton->isEnabled());
    window->Progress->CancelButton->click();
    held.unlock();
    ASSERT_TRUE(run_events_until([&] { return writes_ended == 1; }, 60s));

    EXPECT_EQ(read_bytes(eod_path()), stored);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(eod_path()).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_THAT(names, testing::ElementsAre("ABC.eod"));  // no temporary file left
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(window->StatusText->text(), "Stopped: the end-of-day file was left as it was.");
    EXPECT_TRUE(window->MergeBtn->isEnabled());

    // Merge again: it goes through.
    ASSERT_TRUE(press(window->MergeBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr(std::to_string(days) + " days written"));
}

// Cancel in each phase of Merge and of Overwrite, held there on the job's thread: reading the
// history, waiting for the share's turn, writing the new file's copy, with the copy whole just
// before it takes the file's place, and for Overwrite with the old file kept aside. The folder
// keeps every file byte for byte (no copy, no kept file), nothing is said but that it stopped;
// run to its end, each writes.
TEST_F(DataImportMerge, ACancelInEveryPhaseLeavesEveryFile)
{
    using archive_window_test::file_write_gate;
    using archive_window_test::folder_bytes;
    const std::string folder = file_folder(eod_path());
    const auto before = folder_bytes(folder);
    struct row {
        const char* what;
        file_write_look look;
        int nth;
    };
    const row rows[] = {{"reading the history", file_write_look::text, 1},
                        {"writing the copy", file_write_look::copy, 2},
                        {"with the copy whole", file_write_look::commit, 1}};
    for (QPushButton* button : {window->MergeBtn, window->OverwriteBtn}) {
        const std::string name = button == window->MergeBtn ? "Merge" : "Overwrite";
        std::vector<row> phases(std::begin(rows), std::end(rows));
        if (button == window->OverwriteBtn)
            phases.push_back({"with the old file kept aside", file_write_look::commit, 2});
        for (const row& r : phases) {
            const int ended = writes_ended;
            {
                file_write_gate gate(r.look, r.nth);
                button->click();
                ASSERT_TRUE(run_events_until([&] { return gate.reached(); }, 60s))
                    << name << " " << r.what;
                window->Progress->CancelButton->click();
                gate.release();
                ASSERT_TRUE(run_events_until([&] { return writes_ended > ended; }, 60s))
                    << name << " " << r.what;
            }
            EXPECT_TRUE(folder_bytes(folder) == before) << name << " " << r.what;
            EXPECT_EQ(window->StatusText->text(),
                      "Stopped: the end-of-day file was left as it was.")
                << name << " " << r.what;
            EXPECT_TRUE(messages().empty()) << name << " " << r.what;
        }

        // Waiting for the share's turn, which another command holds.
        const int ended = writes_ended;
        {
            std::unique_lock turn(share_files_turn(folder));
            button->click();
            // The history read whole (60 %), the write waits for the turn.
            ASSERT_TRUE(run_events_until(
                [&] { return window->Progress->ProgressBar->value() >= 60; }, 60s));
            window->Progress->CancelButton->click();
            ASSERT_TRUE(run_events_until([&] { return writes_ended > ended; }, 60s)) << name;
        }
        EXPECT_TRUE(folder_bytes(folder) == before) << name;
        EXPECT_TRUE(messages().empty()) << name;
    }

    ASSERT_TRUE(press(window->OverwriteBtn));
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_THAT(messages()[0], HasSubstr(std::to_string(days) + " days written"));
    EXPECT_EQ(read_bytes(eod_path() + ".bak"), stored);
}

// The program's end once Overwrite's copy is whole and the old file kept aside, just before the
// rename, stops it there: the folder keeps every file as it was, the kept one gone again.
TEST_F(DataImportMerge, ShutdownJustBeforeOverwritesRenameLeavesEveryFile)
{
    const std::string folder = file_folder(eod_path());
    const auto before = archive_window_test::folder_bytes(folder);
    std::atomic<const job*> command{nullptr};
    {
        // Held until the shutdown asks the overwrite to stop.
        archive_window_test::file_write_gate gate(file_write_look::commit, 2, [&command] {
            const job* held = command.load();
            return held != nullptr && held->stop_requested();
        });
        window->OverwriteBtn->click();
        ASSERT_TRUE(run_events_until([&] { return gate.reached(); }, 60s));
        command = jobs.find(window->core().job_id());
        jobs.shutdown();
    }
    EXPECT_TRUE(jobs.list().empty());
    EXPECT_TRUE(archive_window_test::folder_bytes(folder) == before);
    EXPECT_TRUE(messages().empty());
}

TEST_F(DataImportWindow, QuitDeletesTheDownloadsOfThisWindowOnly)
{
    const std::string csv = install.path("mine.csv");
    write_bytes(csv, import_window_history);
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/ABC"));
    const std::string downloaded = window->core().current_file();
    ASSERT_TRUE(std::filesystem::exists(downloaded));
    // Another window's download stays.
    TDataImport* other = keep(new TDataImport(nullptr, context(), *owner));
    other->SymbolEdit->setText("ABC");
    bool other_ended = false;
    QObject::connect(other, &TDataImport::DownloadEnded, other, [&] { other_ended = true; });
    other->DownloadCSVBtn->click();
    ASSERT_TRUE(run_events_until([&] { return other_ended; }));
    const std::string others = other->core().current_file();

    dialogs->file_answers.push_back(csv);
    window->OpenBtn->click();
    QPointer<TDataImport> watched(window);
    window->QuitBtn->click();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    EXPECT_FALSE(std::filesystem::exists(downloaded));
    EXPECT_TRUE(std::filesystem::exists(csv));
    EXPECT_TRUE(std::filesystem::exists(others));
}

TEST_F(DataImportWindow, ExitClosesWithoutDeletingAndClearStartsAgain)
{
    window->SymbolEdit->setText("ABC");
    ASSERT_TRUE(download("/h/ABC"));
    const std::string downloaded = window->core().current_file();
    window->MarketListBox->setCurrentRow(2);
    window->ClearBtn->click();
    EXPECT_EQ(window->SymbolEdit->text(), "");
    EXPECT_EQ(pane(), "");
    EXPECT_EQ(window->MarketListBox->selectedItems().front()->text(), "LSE");
    EXPECT_EQ(window->core().current_file(), "NONE");

    QPointer<TDataImport> watched(window);
    window->ExitMI->trigger();
    ASSERT_TRUE(run_events_until([&] { return watched.isNull(); }));
    EXPECT_TRUE(std::filesystem::exists(downloaded));
}

} // namespace
