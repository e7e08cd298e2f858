// The main window over a temporary installation: start-up into the grid and the Web Links
// menus, the help and information commands, the quote-service pages, the update check against
// a real HTTP server on 127.0.0.1, and the missing share list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <filesystem>
#include <functional>

#include "app/help_documents.h"
#include "app/opener_recorder.h"
#include "main_window_fixture.h"
#include "platform/dialogs.h"
#include "text/file_text.h"
#include "runtime/program_settings.h"
#include "runtime/hardware.h"
#include "platform/registry.h"
#include "runtime/page_opener.h"
#include "support/http_server.h"
#include "support/installation_fixture.h"
#include "support/process_wait.h"
#include "ui/analysis/cta_chart_window.h"
#include "app/long_commands.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/simple_text_view.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/main_window.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"

namespace {

using namespace std::chrono_literals;

// Recording dialogs that also note the window's caption as each message opens.
class caption_noting_dialogs : public platform::recording_dialogs {
public:
    // Keeps a reference, so the window must outlive this object. The update test meets that by
    // putting the fixture's dialogs back before the window is torn down.
    explicit caption_noting_dialogs(const QWidget& window) : window_(window) {}
    void show_message(platform::message_kind kind, const std::string& caption,
                      const std::string& text) override
    {
        // The caption is read before the base class records the message, so each entry shows the
        // title bar as it stood when the box opened.
        captions.push_back(window_.windowTitle().toStdString());
        recording_dialogs::show_message(kind, caption, text);
    }
    bool ask_yes_no(const std::string& caption, const std::string& text) override
    {
        // Questions are noted in the same list as messages, so a test can check one list whichever
        // kind of box ended the command.
        captions.push_back(window_.windowTitle().toStdString());
        return recording_dialogs::ask_yes_no(caption, text);
    }

    std::vector<std::string> captions;

private:
    const QWidget& window_;
};
using test_support::log_messages;

// A title row and six shares. The FTSE_AIM row is there to be left out, so tests expect five
// shares, and sorted by name the AAPL row comes first although the file lists it fourth.
const std::string window_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n"
    "BARC,LSE,FTSE_100,UK,Barclays,BARC.LSE,BARC.L,BARC.L\n"
    "AAPL,NAS,NAS_100,US,Apple Inc,AAPL.NAS,AAPL,AAPL\n"
    "SAP,GER,DAX_30,EU,SAP SE,SAP.GER,SAP.DE,SAP.DE\n"
    "AIM1,LSE,FTSE_AIM,UK,Aim One,AIM1.LSE,AIM1.L,AIM1.L\n";

const std::string setup_file =
    " <region> UK </region>\n"
    " <news_source_links>\n"
    " BBC Business https://www.bbc.co.uk/news/business\n"
    " Reuters Markets https://www.reuters.com/markets/\n"
    " https://www.ft.com/markets\n"
    " </news_source_links>\n"
    " <company_info_links>\n Companies House https://find-and-update.company-information.service.gov.uk/\n"
    " </company_info_links>\n"
    " <support_mail> help@example.org </support_mail>\n"
    " <website> www.example.org </website>\n";

// Runs the event loop until the condition holds or the time is up.
using test_support::wait_until;

// Fixture that owns the window and its services and swaps in recorders for message boxes and for
// opened pages. A test calls start(), or load_share_list() and build_window() separately when it
// has to change something in between, then triggers menu items and reads what was recorded.
class MainWindowTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The base runs first because the lines below write into its installation folder.
        installation_fixture::SetUp();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        // The raw pointer is taken before ownership moves to the platform layer; after the move it
        // is the fixture's way to reach the recorded messages.
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
        opener = std::make_unique<test_support::opener_recorder>(install.root());
        // The setup file has to be in place before the settings are rebuilt, otherwise the link
        // menus and maker addresses would not come from it.
        install.write_file("velmora.setup", setup_file);
        rebuild_settings();
    }
    void TearDown() override
    {
        // The window goes first, while the recorders it may still call are installed. The base
        // class is torn down last, after everything that uses its folder.
        end_window();
        opener.reset();
        // Putting the earlier dialogs back hands out the recorder as the discarded result, which
        // destroys it; the dialogs pointer must not be used after this.
        platform::install_dialogs(std::move(previous_dialogs));
        installation_fixture::TearDown();
    }

    // The returned reference is valid until the next build_window() or end_window(), since both
    // destroy the window.
    TMain& start(const std::string& csv = window_shares)
    {
        load_share_list(csv);
        return build_window();
    }
    // The window over its own services, as the program builds them.
    TMain& build_window()
    {
        // An explicit end is needed before rebuilding: assigning to core directly would destroy
        // the old services while the old window still refers to them.
        end_window();
        core = std::make_unique<main_services>(context());
        window = std::make_unique<TMain>(*core);
        return *window;
    }
    void end_window()
    {
        // The window holds a reference to the services, so it is destroyed before them. Calling
        // this with nothing built is harmless, as resetting an empty pointer does nothing.
        window.reset();
        core.reset();
    }

    // Looks at direct children of the main window, so viewers owned by other windows are not
    // counted. They come in child order, and the tests rely on that: the newest viewer is the
    // last.
    std::vector<TSimpleTextView*> viewers() const
    {
        const auto found = window->findChildren<TSimpleTextView*>(Qt::FindDirectChildrenOnly);
        return std::vector<TSimpleTextView*>(found.begin(), found.end());
    }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages)
            texts.push_back(m.text);
        return texts;
    }
    // Returns the texts in menu order. A submenu shows up by its own title, and an item without
    // text gives an empty string, so positions match those used with actions().at().
    static std::vector<std::string> captions(const QMenu* menu)
    {
        std::vector<std::string> out;
        for (const QAction* action : menu->actions())
            out.push_back(action->text().toStdString());
        return out;
    }
    // A picture of the window for people to look at, when a folder is named.
    static void save_picture(QWidget& widget, const char* name)
    {
        const QByteArray folder = qgetenv("VELMORA_SCREENSHOT_DIR");
        // With the variable unset or empty nothing is written, so an ordinary run leaves no files
        // behind.
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromUtf8(folder));
        // The result of saving is not checked, so a picture that cannot be written does not fail a
        // test.
        widget.grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
    }

    // Not owned: the platform layer holds the recorder from SetUp until TearDown.
    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::unique_ptr<test_support::opener_recorder> opener;
    std::unique_ptr<main_services> core;
    // Declared after core, so even the implicit destruction order removes the window before the
    // services it refers to.
    std::unique_ptr<TMain> window;
};

// Checks the grid, status panels, menus and start-up windows in one run, and ends by closing the
// window to see that the Market Summary goes with it.
TEST_F(MainWindowTest, StartsIntoTheGridAndTheWebLinksMenus)
{
    TMain& main = start();
    main.show();

    // Five shares (the AIM one is skipped) under the grid's title row, by name.
    const stocks_grid_model& grid = *grid_model(main);
    // rowCount() leaves out the title row, which Qt sees as the horizontal header; six listed
    // shares less the skipped one make 5.
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Symbol"));
    EXPECT_EQ(grid.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Last Update"));
    // cell() takes the column first and counts the title row as row 0, so cell(3, 1) is the name
    // of the first share.
    EXPECT_EQ(grid.cell(3, 1), "Apple Inc");
    EXPECT_EQ(grid.cell(1, 1), "NAS");
    // The leading :: is needed because the local variable grid hides the helper function of the
    // same name.
    EXPECT_EQ(::grid(main)->columnWidth(3), 170);
    EXPECT_EQ(core->shares().size(), 5u);

    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : OFF"));
    EXPECT_EQ(status_panel(main, 4)->text(), QStringLiteral("Current User : ANONYMOUS"));
    // The change is made on the services, not on the window, so the next check shows that the
    // panel follows the run state without being told to refresh.
    core->run().set_data_capture_on();
    EXPECT_EQ(status_panel(main, 0)->text(), QStringLiteral("Datacapture : ON"));

    EXPECT_EQ(captions(part<QMenu>(main, main_menu_item::LinksMI)),
              (std::vector<std::string>{"News Sources", "Company Info", "Online Brokerage"}));
    // Captions keep the space that separated them from the address. The third line has no caption,
    // so its item is empty and can be reached just by its position.
    EXPECT_EQ(captions(part<QMenu>(main, main_menu_item::NewsMI)),
              (std::vector<std::string>{"BBC Business ", "Reuters Markets ", ""}));
    EXPECT_EQ(captions(part<QMenu>(main, main_menu_item::CompanyInfoMI)),
              (std::vector<std::string>{"Companies House "}));
    EXPECT_TRUE(part<QMenu>(main, main_menu_item::OnlineBrokerageMI)->actions().empty());

    // The third news item opens the third line's address, and no child process is kept.
    part<QMenu>(main, main_menu_item::NewsMI)->actions().at(2)->trigger();
    EXPECT_EQ(opener->opened(1), (std::vector<std::string>{"https://www.ft.com/markets"}));
    EXPECT_TRUE(core->run().child_process_ids().empty());

    const auto activity = log_messages(activity_lines());
    EXPECT_NE(std::find(activity.begin(), activity.end(), "Velmora : Starting"), activity.end());
    save_picture(main, "main_window");

    // The Market Summary is created and shown at start over the main window's movers, and
    // destroyed, its feed ended, when the main window closes.
    ASSERT_NE(main.windows().market_summary, nullptr);
    EXPECT_TRUE(main.windows().market_summary->isVisible());
    // popup() returns at once, where exec() would wait for the user and block the test.
    part<QMenu>(main, main_menu_item::NewsMI)->popup(main.mapToGlobal(QPoint(40, 40)));
    save_picture(*part<QMenu>(main, main_menu_item::NewsMI), "main_window_news_sources_menu");
    part<QMenu>(main, main_menu_item::NewsMI)->hide();
    // A QPointer turns null when its object is deleted, which lets the test tell real destruction
    // from mere hiding. It has to be taken before close().
    const QPointer<TMarketSummary> summary = main.windows().market_summary;
    // Closing does not delete the main window itself; the fixture still owns it, so main may be
    // read on the next lines.
    main.close();
    EXPECT_TRUE(summary.isNull());
    EXPECT_EQ(main.windows().market_summary, nullptr);
}

// First opens two documents with a working opener, then replaces it with a path where no program
// exists, so that starting fails at once.
TEST_F(MainWindowTest, HelpDocumentsAndTheirFailures)
{
    TMain& main = start();
    install.write_file("doc/introduction.html", "<html></html>");
    install.write_file("doc/tutorials.html", "<html></html>");
    part(main, main_menu_item::IntroductionMI)->trigger();
    part<QToolButton>(main, main_menu_item::TutorialBtn)->click();
    auto opened = opener->opened(2);
    // The openers run on their own and may report in either order, so the list is sorted before
    // comparing.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{install.path("doc/introduction.html"),
                                                install.path("doc/tutorials.html")}));
    EXPECT_EQ(core->run().child_process_ids().size(), 1u);  // the browser's
    EXPECT_TRUE(messages().empty());

    // No browser can start: the two texts differ by one word.
    platform::set_document_opener(install.root() + "/missing browser");
    install.write_file("doc/faqs.html", "x");
    // Both files exist by now, so the messages can come from nothing but the program that fails to
    // start. The order of these triggers is the order expected in the messages.
    part(main, main_menu_item::IntroductionMI)->trigger();
    part(main, main_menu_item::FAQMI)->trigger();
    part(main, main_menu_item::MarketsMI)->trigger();  // opened by the desktop: no message
    EXPECT_EQ(messages(), (std::vector<std::string>{"Could not start Web Browser!",
                                                    "Could not start the Web Browser!"}));
    // The count is still 1 from the first half: a browser that failed to start is not added to the
    // child processes.
    EXPECT_EQ(core->run().child_process_ids().size(), 1u);
}

// A desktop without a web browser or mail program: the opener starts and gives up (xdg-open
// ends with 3). Each command then names its file or address for the user to open by hand, and
// the error log says which opener failed.
TEST_F(MainWindowTest, HelpPagesNoProgramShowsAreSaidWithTheirFileOrAddress)
{
    TMain& main = start();
    for (const char* document :
         {"doc/tutorials.html", "doc/introduction.html", "doc/glossary.html"})
        install.write_file(document, "<html></html>");
    const std::string script = install.root() + "/no_browser.sh";
    test_support::write_bytes(script, "#!/bin/sh\nexit 3\n");
    // Without the execute permission the script could not be started at all, which is the other
    // failure, with its own texts.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);

    // Pairs a command with the file or address its message has to name, covering a toolbar button,
    // help items, mail, website and a news link. The lambdas hold main by reference, so the window
    // must not be rebuilt during the loop.
    const std::pair<std::function<void()>, std::string> commands[] = {
        {[&] { part<QToolButton>(main, main_menu_item::TutorialBtn)->click(); },
         install.path("doc/tutorials.html")},
        {[&] { part(main, main_menu_item::IntroductionMI)->trigger(); }, install.path("doc/introduction.html")},
        {[&] { part(main, main_menu_item::GlossaryMI)->trigger(); }, install.path("doc/glossary.html")},
        {[&] { part(main, main_menu_item::ContactMI)->trigger(); }, "mailto:help@example.org"},
        {[&] { part(main, main_menu_item::WebsiteMI)->trigger(); }, "https://www.example.org"},
        {[&] { part<QMenu>(main, main_menu_item::NewsMI)->actions().at(2)->trigger(); },
         "https://www.ft.com/markets"},
    };
    for (const auto& [command, target] : commands) {
        SCOPED_TRACE(target);
        // Messages of the previous command are cleared, or the wait below would end at once on an
        // old one.
        dialogs->messages.clear();
        command();
        // Said once the opener has ended.
        ASSERT_TRUE(wait_until([&] { return !dialogs->messages.empty(); },
                               test_support::process_bound));
        EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
        EXPECT_EQ(dialogs->messages[0].text, page_not_opened_text(target));
        // The target must stand on a line of its own in the message, not just appear somewhere in
        // it.
        EXPECT_NE(dialogs->messages[0].text.find("\n" + target + "\n"), std::string::npos);
        const auto errors = log_messages(error_lines());
        // Code 3 is the script's own exit status. The error log grows over the loop, so the target
        // in the line is what ties an entry to this command.
        const std::string logged =
            "web page : could not open " + target + " : the opener ended with code 3";
        EXPECT_NE(std::find(errors.begin(), errors.end(), logged), errors.end());
    }
    EXPECT_NE(page_not_opened_text("mailto:help@example.org").find("mail program"),
              std::string::npos);
}

// With a `Browser` in registry.ini, Website and Contact open in it, as the help pages do, and
// the browser joins the child processes; the desktop opener is not asked.
TEST_F(MainWindowTest, WebsiteAndContactOpenInTheConfiguredBrowser)
{
    const std::string browser = install.root() + "/browser.sh";
    const std::string log = install.root() + "/browser.log";
    // The script appends its arguments as one line per start, so three starts leave three lines
    // whether or not they overlap.
    test_support::write_bytes(browser, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> \"" + log + "\"\n");
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    // The setting is written before the hardware object is built, and that object is installed
    // before the window starts; the check on get_browser_path() confirms the value arrived.
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Browser", browser));
    hardware host;
    // The global points at a local object, which is why it is set back to null before the test
    // ends.
    global_hardware = &host;
    ASSERT_EQ(host.get_browser_path(), browser);
    install.write_file("doc/introduction.html", "<html></html>");

    TMain& main = start();
    part(main, main_menu_item::WebsiteMI)->trigger();
    part(main, main_menu_item::ContactMI)->trigger();
    part(main, main_menu_item::IntroductionMI)->trigger();
    std::vector<std::string> opened;
    // The log does not exist until the first browser has run, so a failed read counts as no lines
    // and the wait goes on.
    ASSERT_TRUE(wait_until([&] {
        const auto lines = read_file_lines(log);
        opened = lines ? *lines : std::vector<std::string>{};
        return opened.size() >= 3;
    }));
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{install.path("doc/introduction.html"),
                                                "https://www.example.org",
                                                "mailto:help@example.org"}));
    EXPECT_EQ(core->run().child_process_ids().size(), 3u);
    // A count of 0 with no waiting time just reads what has been recorded so far. The three pages
    // have already arrived by then, so a call to the desktop opener would be expected to show.
    EXPECT_TRUE(opener->opened(0, 0ms).empty()) << "the desktop opener was asked";
    EXPECT_TRUE(messages().empty());
    global_hardware = nullptr;
}

// Opens three viewers in a fixed order and compares them with a table in the same order.
TEST_F(MainWindowTest, InformationTextsOpenInViewers)
{
    TMain& main = start();
    // Written after the window was built, so the text has to be read when the command runs rather
    // than at start-up.
    install.write_file("product.info", "VelmoraFree\nthe product\n");
    const QRect screen = main.screen()->geometry();

    part(main, main_menu_item::WhatisthisMI)->trigger();
    part(main, main_menu_item::ProductInfoMI)->trigger();
    // Hidden in the menu; its handler still works (no appeal.txt).
    part(main, main_menu_item::HelpUsMI)->trigger();
    const auto views = viewers();
    ASSERT_EQ(views.size(), 3u);

    struct expected {
        const char* caption;
        QString text;
        QRect geometry;
    };
    // Sizes depend on the screen. On 1920 by 1080 the second viewer is 400 by 1050, and the third
    // is asked for at (1519, 520) with 400 by 530, which ends 30 above the bottom edge. Its text
    // is empty because appeal.txt does not exist.
    const expected rows[] = {
        {"Main Window", QString::fromLatin1(main_window_explanation.data(),
                                            static_cast<int>(main_window_explanation.size())),
         QRect(0, 0, 400, 280)},
        {"Product Information", QStringLiteral("VelmoraFree\nthe product\n"),
         QRect(0, 0, 400, screen.height() - 30)},
        {"Velmora 2 : Companies Database", QString(),
         QRect(screen.width() - 401, screen.height() - 560, 400, 530)},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].caption);
        EXPECT_EQ(views[i]->windowTitle().toStdString(), rows[i].caption);
        EXPECT_EQ(views[i]->TextEdit->toPlainText(), rows[i].text);
        EXPECT_TRUE(views[i]->isVisible());
        // Size and position are compared separately, because the position may be shifted to fit
        // the frame while the size stays as asked.
        EXPECT_EQ(views[i]->geometry().size(), rows[i].geometry.size());
        // Where asked, moved in just enough for the whole frame to stay on the screen.
        EXPECT_EQ(views[i]->pos(),
                  fit_frame_in(QRect(rows[i].geometry.topLeft(), views[i]->frameGeometry().size()),
                               main.screen()->availableGeometry())
                      .topLeft());
    }
    save_picture(*views[0], "text_viewer_main_window");
}

// The opener's record is never cleared here, so the number passed to opened() is the running total
// of pages and back() is the page of the latest command.
TEST_F(MainWindowTest, MakerLinksAndQuoteServicePages)
{
    TMain& main = start();
    part(main, main_menu_item::ContactMI)->trigger();
    EXPECT_EQ(opener->opened(1).back(), "mailto:help@example.org");
    part(main, main_menu_item::WebsiteMI)->trigger();
    EXPECT_EQ(opener->opened(2).back(), "https://www.example.org");
    part(main, main_menu_item::SendFeedbackMI)->trigger();
    EXPECT_EQ(opener->opened(3).back(),
              "mailto:feedback@velmora.example?subject=questionnaire&body=");

    // Before any selection the symbol is empty; a selected index's symbol is encoded.
    part(main, main_menu_item::YahooProfilePMI)->trigger();
    EXPECT_EQ(opener->opened(4).back(), "https://uk.finance.yahoo.com/q/pr?s=");
    // Selects through the services instead of a grid click; the next page shows that the commands
    // read the shared selection. The ^ of the symbol becomes %5E in the address.
    core->shares().set_selected("^FTSE", "LSE");
    part(main, main_menu_item::YahooChartPMI)->trigger();
    EXPECT_EQ(opener->opened(5).back(),
              "https://uk.finance.yahoo.com/q/ta?s=%5EFTSE&t=my&l=off&z=l&q=l&p=&a=&c=");
    part(main, main_menu_item::StocksListsPMI)->trigger();
    // Five pages were open before, so this one command accounts for 8.
    EXPECT_EQ(opener->opened(13).size(), 13u);
    part(main, main_menu_item::UpdateStocksListsPMI)->trigger();  // opens nothing
    // Asks for a fourteenth page and gives it 300 ms; getting 13 back shows that none came in that
    // time.
    EXPECT_EQ(opener->opened(14, 300ms).size(), 13u);
}

// Runs the same menu command once per row against a local server, with a different reply each
// time, and checks the caption, the menu item, the message and the viewers after each.
TEST_F(MainWindowTest, UpdateCheckAgainstTheMakersSite)
{
    test_support::http_server server;
    TMain& main = start();
    // A known title, so that its return after the check can be compared exactly.
    main.setWindowTitle(QStringLiteral("Velmora Basic Edition 1.31"));
    auto noting = std::make_unique<caption_noting_dialogs>(main);
    caption_noting_dialogs* noted = noting.get();
    // The recorder from SetUp is kept alive here and reinstalled at the end, so the fixture's
    // dialogs pointer stays valid for TearDown.
    auto fixture_dialogs = platform::install_dialogs(std::move(noting));
    install.write_file("upgrading.txt", "Close the program before you install.\n");
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/silent", silent);

    struct row {
        const char* body;  // nullptr: no route (404); "" with silent: the silent route
        bool answer_yes;
        std::string message;
        bool asked;
    };
    // Just the start of the failure text: the reason after it differs between a bad reply, a 404
    // and a time-out, so those rows are compared with starts_with.
    const std::string could_not = "Could not check for a new version of VelmoraFree: ";
    // The replies cover an equal version, a newer one with a line end that must not reach the
    // message, a newer one without a minor part (2 against 1.31), a page that is no version, a
    // missing page and no reply.
    const row rows[] = {
        {"1.31", false, "You are already running the latest version", false},
        {"1.32\n", true,
         "There is a new version available - VelmoraFree 1.32 (this is 1.31) - would you like "
         "to download it?",
         true},
        {"2", false,
         "There is a new version available - VelmoraFree 2 (this is 1.31) - would you like to "
         "download it?",
         true},
        {"<html>moved</html>", false, could_not, false},
        {nullptr, false, could_not, false},
        {"", false, could_not, false},
    };
    int index = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body ? r.body : "404");
        // Every row gets its own path, /v0 to /v5, so a route set for one cannot answer for
        // another. The null row sets no route and so meets a 404.
        const std::string path = "/v" + std::to_string(index++);
        const bool silent_row = r.body && std::string(r.body).empty();
        if (silent_row)
            server.set_route(path, silent);
        else if (r.body)
            server.set_page(path, r.body);
        // Only the silent server waits out the time-out; an answer gets as long as a loaded
        // machine needs.
        main.commands().update_check_timeout = silent_row ? 500ms : 60s;
        core->lists().set_update_check_url(server.url(path));
        noted->messages.clear();
        noted->captions.clear();
        // The answer has to be ready before the command runs, since the question is answered the
        // moment it is asked. Rows without a question leave it unused.
        noted->yes_no_answers = {r.answer_yes};
        const std::size_t viewers_before = viewers().size();

        bool finished = false;
        // Connected before the trigger so that the signal cannot be missed. The lambda refers to a
        // variable of this loop pass and has no receiver object to end the connection, so it is
        // disconnected by hand below.
        const auto connection = QObject::connect(&main.commands(),
                                                 &long_commands_control::UpdateCheckFinished,
                                                 [&finished] { finished = true; });
        part(main, main_menu_item::CheckforUpdateMI)->trigger();
        // Checked straight after the trigger, before the event loop runs again: the busy caption
        // and the disabled item must be there at once, so a second check cannot be started from
        // the menu.
        EXPECT_EQ(main.windowTitle(),
                  QStringLiteral("Checking website for new version of program ..."));
        EXPECT_FALSE(part(main, main_menu_item::CheckforUpdateMI)->isEnabled());
        ASSERT_TRUE(wait_until([&finished] { return finished; }));
        QObject::disconnect(connection);

        EXPECT_EQ(main.windowTitle(), QStringLiteral("Velmora Basic Edition 1.31"));
        // The caption is back before the message opens, whichever way the check ended.
        EXPECT_EQ(noted->captions, std::vector<std::string>{"Velmora Basic Edition 1.31"});
        EXPECT_TRUE(part(main, main_menu_item::CheckforUpdateMI)->isEnabled());
        ASSERT_EQ(noted->messages.size(), 1u);
        const auto& shown = noted->messages.front();
        if (r.asked) {
            EXPECT_EQ(shown.kind, platform::message_kind::question);
            EXPECT_EQ(shown.text, r.message);
        } else {
            EXPECT_TRUE(shown.text.starts_with(r.message)) << shown.text;
        }
        // Just the row answered Yes adds a viewer, the one with upgrading.txt; a question answered
        // No leaves the count as it was.
        EXPECT_EQ(viewers().size(), viewers_before + (r.answer_yes ? 1 : 0));
    }

    // Only the Yes opened anything: the fixed download page, never an address from the reply.
    EXPECT_EQ(opener->opened(1), (std::vector<std::string>{"https://velmora.example/download/"}));
    const TSimpleTextView* notes = viewers().back();
    EXPECT_EQ(notes->windowTitle(), QStringLiteral("Upgrading Velmora"));
    EXPECT_EQ(notes->TextEdit->toPlainText(),
              QStringLiteral("Close the program before you install.\n"));
    EXPECT_EQ(notes->size(), QSize(400, 290));
    const QRect screen = main.screen()->geometry();
    // The asked corner is three fifths across and halfway down, (1152, 540) on a 1920 by 1080
    // screen, then moved if the frame would leave the available area.
    EXPECT_EQ(notes->pos(),
              fit_frame_in(QRect(QPoint(screen.width() * 3 / 5, screen.height() / 2),
                                 notes->frameGeometry().size()),
                           main.screen()->availableGeometry())
                  .topLeft());
    EXPECT_EQ(notes->TextEdit->font().pointSize(), 10);
    platform::install_dialogs(std::move(fixture_dialogs));
}

// The server takes the request and gives no answer, so the fetch cannot finish by itself while the
// window closes.
TEST_F(MainWindowTest, ClosingDuringAnUpdateCheckEndsTheFetch)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/latest_version.txt", silent);
    TMain& main = start();
    core->lists().set_update_check_url(server.url("/latest_version.txt"));
    main.show();
    part(main, main_menu_item::CheckforUpdateMI)->trigger();
    // Waits until the request has reached the server; closing earlier might end the window before
    // a fetch was under way and prove nothing.
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    const auto started = std::chrono::steady_clock::now();
    main.close();
    end_window();
    // The time covers both closing and destroying the window and its services, so a fetch that
    // held up either step would count.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
    // The abandoned check must not open a failure box over a window that is going away.
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(MainWindowTest, AMissingShareListIsToldAndTheProgramCloses)
{
    // start() cannot be used here: the list is first set up as usual, then the file is removed
    // before the window is built and tries to read it.
    load_share_list(window_shares);
    std::filesystem::remove(install.path("stockslist.csv"));
    build_window();
    window->show();
    // The closing happens through the event loop, so it has to be waited for. The window object
    // remains, which is why start_failed() can still be asked.
    ASSERT_TRUE(wait_until([this] { return !window->isVisible(); }));

    const std::string path = install.install_dir() + "/stockslist.csv";
    // The program ends as one that could not start.
    EXPECT_TRUE(window->start_failed());
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::error);
    EXPECT_EQ(dialogs->messages[0].text, "The share list could not be read:\n" + path +
                                             "\n\nVelmoraFree cannot run without it and will now close.");
    const auto errors = log_messages(error_lines());
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "Velmora : Starting : cannot read the share list " + path),
              errors.end());
    const auto activity = log_messages(activity_lines());
    // Even a failed start goes through the ordinary shutdown, so its line must be the last in the
    // activity log.
    EXPECT_EQ(activity.back(), "Velmora Shutdown : Completed OK");
    // Nothing past the share list was started.
    for (const auto& line : activity)
        EXPECT_EQ(line.find("not available yet"), std::string::npos) << line;
}

// A file that can be read but holds no shares is a warning, not an error: the program goes on,
// unlike with a missing file.
TEST_F(MainWindowTest, AShareListWithoutSharesIsToldOverTheEmptyGrid)
{
    load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n");
    build_window();
    window->show();
    ASSERT_TRUE(wait_until([this] { return !dialogs->messages.empty(); }));

    const std::string path = install.install_dir() + "/stockslist.csv";
    EXPECT_EQ(dialogs->messages[0].kind, platform::message_kind::warning);
    EXPECT_EQ(dialogs->messages[0].text,
              "No shares were loaded from the share list " + path +
                  ": it holds only its title row.\n\nVelmoraFree starts with an empty list of "
                  "shares and left the file as it is.");
    // The program stays up, with its grid empty, and the reason stays over the grid after
    // the box.
    EXPECT_TRUE(window->isVisible());
    // row_count() includes the title row, so 1 means no shares, where rowCount() would give 0.
    EXPECT_EQ(grid_model(*window)->row_count(), 1);  // the title row
    ASSERT_TRUE(part<QLabel>(*window, "StocksGridNotice")->isVisible());
    EXPECT_EQ(part<QLabel>(*window, "StocksGridNotice")->text().toStdString(),
              dialogs->messages[0].text);
    const QRect notice = part<QLabel>(*window, "StocksGridNotice")->geometry();
    // Taller than one line of its font, so the long text has room to wrap; the next check keeps
    // the notice from covering the grid.
    EXPECT_GT(notice.height(), part<QLabel>(*window, "StocksGridNotice")->fontMetrics().height());
    EXPECT_LE(notice.bottom(), grid(*window)->geometry().top());

    // A grid with shares says nothing over it.
    end_window();
    // Cleared after the old window is gone, so nothing it reported is carried into the second
    // start.
    dialogs->messages.clear();
    start(window_shares);
    window->show();
    EXPECT_FALSE(part<QLabel>(*window, "StocksGridNotice")->isVisible());
}

// Opens one chart through the grid's popup and another through the chart services for the Market
// Summary, then compares who owns each and who serves it.
TEST_F(MainWindowTest, StockChartsOpenFromTheGridAndForOtherWindows)
{
    TMain& main = start();
    main.show();
    // Looks at direct children, so a chart is counted for the window that owns it and not for a
    // window further up.
    auto charts = [](QObject* owner) {
        return owner->findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
    };

    // "Show Chart" on the grid's second share (the popup acts on the row under the pointer).
    ASSERT_EQ(part<QMenu>(main, main_menu_item::StocksGridPopup)->actions().front()->text(),
              QStringLiteral("Show Chart"));
    // The click goes to the viewport because visualRect() gives viewport coordinates. Model row 1
    // is the second share, as the title row is not a model row.
    test_support::click(grid(main)->viewport(),
                        grid(main)->visualRect(grid_model(main)->index(1, 0)).center());
    // The key is taken from the selection the click made, so the test compares the chart with the
    // real selection instead of a fixed share.
    const std::string key = core->shares().selected()[0];
    part(main, main_menu_item::ShowChartPMI)->trigger();
    ASSERT_EQ(charts(&main).size(), 1);
    TStockChart* chart = charts(&main).front();
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->core().get_key(), key);
    // Charts of the main window are the ones the program's chart services serve.
    stock_chart_owner* const served_by = &main.charts();
    EXPECT_EQ(&chart->core().owner(), served_by);
    EXPECT_TRUE(chart->core().owner().is_main_window(&main));
    EXPECT_FALSE(chart->core().owner().is_main_window(main.windows().market_summary));

    // Another window's chart is owned by that window; an unknown key opens nothing.
    main.charts().open_stock_chart(main.windows().market_summary, "VOD.LSE");
    ASSERT_EQ(charts(main.windows().market_summary).size(), 1);
    EXPECT_EQ(charts(main.windows().market_summary).front()->windowTitle(),
              QStringLiteral("VOD LSE"));
    // It reaches the main window's services, but not those only the main window's own get.
    const stock_chart& other = charts(main.windows().market_summary).front()->core();
    EXPECT_EQ(&other.owner(), served_by);
    EXPECT_FALSE(other.served_by_main_window());
    EXPECT_TRUE(chart->core().served_by_main_window());
    main.charts().open_stock_chart(&main, "NONE.LSE");
    // Still the one chart from the grid: the unknown key added none, and the log check below shows
    // it was not reported as a failed opening either.
    EXPECT_EQ(charts(&main).size(), 1);
    const auto errors = log_messages(error_lines());
    EXPECT_EQ(std::find(errors.begin(), errors.end(), "main : could not open stock chart"),
              errors.end());
    const auto activity = log_messages(activity_lines());
    EXPECT_NE(std::find(activity.begin(), activity.end(), "Stock Chart created : VOD LSE"),
              activity.end());
    main.close();
}

// Goes the user's way: select the first share, open its chart, then start the analysis from the
// chart's own menu.
TEST_F(MainWindowTest, ClassicalTechnicalAnalysisOpensFromTheStockChart)
{
    TMain& main = start();
    main.show();
    test_support::click(grid(main)->viewport(),
                        grid(main)->visualRect(grid_model(main)->index(0, 0)).center());
    part(main, main_menu_item::ShowChartPMI)->trigger();
    const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(charts.size(), 1);
    charts.front()->menu_item(stock_chart_item::ClassicalTAMI)->trigger();
    // Searched for under the main window, not under the chart: the analysis window belongs to the
    // main window even though the chart's menu opened it.
    const auto cta = main.findChildren<TCTAChart*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(cta.size(), 1);
    EXPECT_TRUE(cta.front()->isVisible());
    EXPECT_EQ(cta.front()->windowTitle(),
              charts.front()->windowTitle() + QStringLiteral(" - Classical Technical Analysis"));
    const auto errors = log_messages(error_lines());
    // A failure to open would be logged rather than thrown, so the absence of this line is checked
    // as well as the window.
    EXPECT_EQ(std::find(errors.begin(), errors.end(),
                        "main : could not open technical analysis chart"),
              errors.end());
    main.close();
}

} // namespace
