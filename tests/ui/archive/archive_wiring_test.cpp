// The archive windows in the main window: System > Data Utilities opens them, the stock
// chart's "Download/Import CSV data" opens the import window for its share, and the main
// window's end ends their downloads.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "archive/eod_file.h"
#include "support/event_wait.h"
#include "support/http_server.h"
#include "support/temp_install.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/main_window_fixture.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/data_import_window.h"
#include "ui/archive/data_utility_window.h"
#include "ui/archive/multi_stock_create.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;

const std::string shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

// Serves twice: as the page the server hands out and as the text merged by hand. Its date,
// 27-Nov-06, is day 39048 in an end-of-day file, so its one row becomes "39048 10 11 9 10.5 1000
// 10.5" there.
const std::string history =
    "Date,Open,High,Low,Close,Volume,Adj Close\n"
    "27-Nov-06,10,11,9,10.5,1000,10.5\n";

class ArchiveWiring : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the installation it prepares receives the data
        // source file below. That file points at the test's own server, whose /h/ address is the
        // base for the page registered as /h/VOD.
        main_window_fixture::SetUp();
        server.set_page("/h/VOD", history);
        install.write_file("aux_datasource.info",
                           "<data_download><base_url>" + server.url("/h/") +
                               "</base_url><pre_arg>SYMBOL</pre_arg></data_download>\n");
    }

    // Finds direct children only, so a window owned by some other window is not counted. The tests
    // thus check the owner as well as the number of windows.
    template <class Window>
    std::vector<Window*> windows_of(QObject* parent) const
    {
        const auto found = parent->findChildren<Window*>(Qt::FindDirectChildrenOnly);
        return {found.begin(), found.end()};
    }

    // Clicks the download button and runs the event loop until the window reports the end. The
    // result is false if the wait gives up first; true says only that the download ended, so
    // callers check what arrived.
    static bool download(TDataImport* import)
    {
        bool ended = false;
        // Connected before the click, so that an end reported during the click itself is not
        // missed.
        const auto c = QObject::connect(import, &TDataImport::DownloadEnded, import,
                                        [&] { ended = true; });
        import->DownloadCSVBtn->click();
        const bool done = run_events_until([&] { return ended; });
        // The lambda refers to the local flag, so the connection must not outlast this call: after
        // a wait that gave up, a late signal would write to a variable that is gone.
        QObject::disconnect(c);
        return done;
    }

    test_support::http_server server;
};

TEST_F(ArchiveWiring, DataUtilitiesItemsOpenTheirWindows)
{
    TMain& main = start(shares);
    // Create New Files is a submenu, so its menu action stands for it in the list.
    for (QAction* item : {part(main, main_menu_item::ImportDataMI), part(main, main_menu_item::DataIntegrityMI),
                          part(main, main_menu_item::SingleStockCreateMI), part(main, main_menu_item::MultiStockCreateMI),
                          part<QMenu>(main, main_menu_item::CreateNewFilesMI)->menuAction()}) {
        EXPECT_TRUE(item->isVisible()) << item->text().toStdString();
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
    }
    // All four stay open together, each triggered once, so the counts below show that no item
    // opens a second window or another item's. Triggering the action directly is not held up by a
    // modal window, as a mouse click would be.
    part(main, main_menu_item::ImportDataMI)->trigger();
    part(main, main_menu_item::DataIntegrityMI)->trigger();
    part(main, main_menu_item::SingleStockCreateMI)->trigger();
    part(main, main_menu_item::MultiStockCreateMI)->trigger();
    ASSERT_EQ(windows_of<TDataImport>(&main).size(), 1u);
    ASSERT_EQ(windows_of<TDataUtility>(&main).size(), 1u);
    ASSERT_EQ(windows_of<TCreateSingleStock>(&main).size(), 1u);
    ASSERT_EQ(windows_of<TMultiStockCreator>(&main).size(), 1u);
    EXPECT_EQ(windows_of<TCreateSingleStock>(&main).front()->windowModality(), Qt::ApplicationModal);

    // The import window downloads from the configured server.
    TDataImport* import = windows_of<TDataImport>(&main).front();
    import->SymbolEdit->setText("vod");
    ASSERT_TRUE(download(import));
    // Carriage returns are dropped before comparing, as the expected text has line feeds only.
    EXPECT_EQ(import->DataRichEdit->toPlainText().remove('\r').toStdString(), history);
}

TEST_F(ArchiveWiring, TheChartsImportItemOpensTheWindowForItsShare)
{
    TMain& main = start(shares);
    main.charts().open_stock_chart(&main, "VOD.LSE");
    const auto charts = windows_of<TStockChart>(&main);
    ASSERT_EQ(charts.size(), 1u);
    auto* item = charts.front()->menu_item(stock_chart_item::ImportCSVMI);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(dialogs->messages.empty());  // no "not available" any more
    // The import window is looked for under the main window, not under the chart that asked for
    // it.
    const auto imports = windows_of<TDataImport>(&main);
    ASSERT_EQ(imports.size(), 1u);
    // The share's key, VOD.LSE, reaches the window as its two parts, symbol and market.
    EXPECT_EQ(imports.front()->SymbolEdit->text(), "VOD");
    EXPECT_EQ(imports.front()->core().market(), "LSE");
    ASSERT_TRUE(download(imports.front()));
    EXPECT_NE(imports.front()->core().current_file(), "NONE");
}

TEST_F(ArchiveWiring, TheChartsImportWindowTakesTheSharesMarketAndMergesIntoThatShareOnly)
{
    // One symbol on two markets: the import from Boeing's chart must not reach BAE Systems.
    TMain& main = start("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
                        "BA,LSE,FTSE_100,UK,BAE Systems,BA.LSE,BA.L,BA.L\n"
                        "BA,NYS,DOW,US,Boeing,BA.NYS,BA,BA\n");
    main.charts().open_stock_chart(&main, "BA.NYS");
    const auto charts = windows_of<TStockChart>(&main);
    ASSERT_EQ(charts.size(), 1u);
    charts.front()->menu_item(stock_chart_item::ImportCSVMI)->trigger();
    const auto imports = windows_of<TDataImport>(&main);
    ASSERT_EQ(imports.size(), 1u);
    TDataImport& import = *imports.front();
    EXPECT_EQ(import.SymbolEdit->text(), "BA");
    // Exactly one market must be selected; this also guards the front() call below.
    ASSERT_EQ(import.MarketListBox->selectedItems().size(), 1);
    EXPECT_EQ(import.MarketListBox->selectedItems().front()->text(), "NYS");

    // Both shares have their end-of-day files, each with its own row of 27 Nov 2006.
    const archive_location place = archive();
    const std::string lse_eod = eod_file_path(place, "BA", "LSE");
    const std::string nys_eod = eod_file_path(place, "BA", "NYS");
    // The London row differs from the New York one in every value but the day, 39048, which is
    // also the day of the downloaded row. The merge therefore meets an existing row in whichever
    // file it touches.
    const std::string lse_text = write_eod_header("BA", "LSE") + "39048 500 510 490 505 7 505 \n";
    for (const std::string& path : {lse_eod, nys_eod})
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test_support::write_bytes(lse_eod, lse_text);
    test_support::write_bytes(nys_eod, write_eod_header("BA", "NYS") + "39048 1 1 1 1 1 1 \n");
    import.DataRichEdit->setPlainText(QString::fromStdString(history));
    bool ended = false;
    QObject::connect(&import, &TDataImport::WriteEnded, &import, [&] { ended = true; });
    import.MergeBtn->click();
    ASSERT_TRUE(run_events_until([&] { return ended; }));
    // Compared byte for byte, so even a rewrite that only altered the layout of the other share's
    // file would fail.
    EXPECT_EQ(test_support::read_bytes(lse_eod), lse_text);
    // The imported values must now stand under the day that held only ones before; on failure the
    // whole file is printed.
    EXPECT_NE(test_support::read_bytes(nys_eod).find("39048 10 11 9 10.5 1000 10.5"),
              std::string::npos)
        << test_support::read_bytes(nys_eod);
}

TEST_F(ArchiveWiring, TheMainWindowsEndEndsADownloadInHand)
{
    test_support::http_route silent;
    silent.silent = true;
    // Takes the place of the page set for this path in SetUp, so the download stays waiting for an
    // answer.
    server.set_route("/h/VOD", silent);
    TMain& main = start(shares);
    part(main, main_menu_item::ImportDataMI)->trigger();
    TDataImport* import = windows_of<TDataImport>(&main).front();
    import->SymbolEdit->setText("VOD");
    import->DownloadCSVBtn->click();
    // Waits until the request has reached the server; otherwise the window might be destroyed
    // before the download had begun, and the test would prove nothing.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    const auto started = std::chrono::steady_clock::now();
    // Destroys the main window and the import window it owns, so neither main nor import may be
    // used from here on.
    window.reset();
    // Only the destruction is timed. If it waited for the silent server's answer, it would run
    // past this limit.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

} // namespace
