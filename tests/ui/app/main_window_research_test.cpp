// The main window's web-agent commands: the grid popup's research items, the help search, the
// batch downloader and database query windows, a close with a search still running, and the
// news statistics commands of the Research menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/opener_recorder.h"
#include "context/program_context.h"
#include "main_window_fixture.h"
#include "platform/process.h"
#include "runtime/job_owner.h"
#include "runtime/page_opener.h"
#include "support/event_wait.h"
#include "support/process_wait.h"
#include "support/temp_install.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/main_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/web_agents/batch_downloader_window.h"
#include "ui/web_agents/cpy_db_query_frm.h"
#include "ui/web_agents/help_search.h"
#include "ui/web_agents/local_doc_search.h"

namespace {

// Runs the real main window over a temporary install and triggers its commands as a user would.
// Each test calls start(shares), fires menu actions or window handlers, and then checks what came
// out: addresses caught by the opener recorder, messages, log lines, child windows or the caption.
// Pages are opened by separate processes and long commands end with a signal, so the tests wait
// for a count, a job state or a signal before they compare results. The fixture subclass writes
// the web addresses before any start and takes the window down before the recorder.
const std::string shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n"
    "BARC,LSE,FTSE_100,UK,Barclays,BARC.LSE,BARC.L,BARC.L\n";

const std::string endpoints =
    "<search_engine><base_url>https://s.example/</base_url><pre_arg>?q=</pre_arg>"
    "</search_engine>\n"
    "<news_archive><base_url>https://n.example/</base_url><pre_arg>?q=</pre_arg>"
    "</news_archive>\n"
    "<report_server><base_url>https://r.example/</base_url><arg_type>SYMBOL</arg_type>"
    "</report_server>\n"
    "<option_server><base_url>https://o.example/</base_url><pre_arg>?s=SYMBOL</pre_arg>"
    "<market>LSE</market></option_server>\n";

class MainWindowResearch : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next two lines use its install folder.
        main_window_fixture::SetUp();
        install.write_file("aux_datasource.info", endpoints);
        opener = std::make_unique<test_support::opener_recorder>(install.root());
    }
    void TearDown() override
    {
        // The window goes while the recorder still exists, and the base tear-down comes last
        // because the install folder belongs to it. One test has already called end_window()
        // itself, so this call must also work with no window left.
        end_window();
        opener.reset();
        main_window_fixture::TearDown();
    }

    // Finds the windows of one type that are owned directly by the main window; those nested
    // deeper are not counted. The pointers stay owned by the main window and are good only as long
    // as it keeps them.
    template <class Window>
    std::vector<Window*> children() const
    {
        const auto found = window->findChildren<Window*>(Qt::FindDirectChildrenOnly);
        return {found.begin(), found.end()};
    }

    std::unique_ptr<test_support::opener_recorder> opener;
};

TEST_F(MainWindowResearch, PopupResearchItemsOpenTheSelectedSharesPages)
{
    TMain& main = start(shares);
    EXPECT_TRUE(part(main, main_menu_item::NewsFilePMI)->isEnabled());
    EXPECT_TRUE(part(main, main_menu_item::CompanyProfilePMI)->isEnabled());
    EXPECT_TRUE(part(main, main_menu_item::FinancialsPMI)->isEnabled());
    // The hidden items share one name, so they are fetched as a list and not with part().
    const auto hidden_items = form_parts<QAction>(main, main_menu_item::HiddenResearchPMI.qt());
    EXPECT_EQ(hidden_items.size(), 13);  // 8 items and 5 submenus
    for (QAction* hidden : hidden_items)
        EXPECT_FALSE(hidden->isVisible()) << hidden->text().toStdString();

    part(main, main_menu_item::NewsFilePMI)->trigger();  // nothing selected yet: nothing opens
    core->shares().set_selected("VOD", "LSE");
    part(main, main_menu_item::NewsFilePMI)->trigger();
    part(main, main_menu_item::CompanyProfilePMI)->trigger();
    // The counts given to opened() are running totals for the test: 2 here, then 3 and 4. An
    // opening by the trigger made without a selection would show up as an extra or wrong line.
    std::vector<std::string> lines = opener->opened(2);
    // Two separate processes record these pages and either may be first, so the order is taken out
    // before comparing.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"https://n.example/?q=vodafone%20group",
                                               "https://r.example/VOD"}));
    EXPECT_EQ(core->run().child_process_ids().size(), 2u);

    // The stock chart's services.
    main.charts().web_search("Vodafone Group", 2, false);
    EXPECT_EQ(opener->opened(3).back(), "https://s.example/?q=vodafone%20group");
    EXPECT_TRUE(main.charts().open_option_price_page({"VOD", "LSE", "FTSE_100", "UK"}));
    // No option server is listed for NAS, so the answer is false and the total below rises only
    // from 3 to 4.
    EXPECT_FALSE(main.charts().open_option_price_page({"AAPL", "NAS", "NAS_100", "US"}));
    EXPECT_EQ(opener->opened(4).back(), "https://o.example/?s=VOD");
}

// A desktop without a web browser whose opener takes longer than a command's patience to give
// up (seconds, on a busy machine): the news archive, an option page and a help document are
// each still said with their address, while the window goes on answering.
TEST_F(MainWindowResearch, PagesNoBrowserShowsAreSaidHoweverLateTheOpenerGivesUp)
{
    TMain& main = start(shares);
    install.write_file("doc/how_to_analyze_chart_data.html", "<html></html>");
    // The opener gives up once told to (or, left behind by a failing test, after its life).
    const std::string go = install.root() + "/go";
    // The script looks for the "go" file every 0.05 seconds and ends with code 3 whether it finds
    // it or runs out of turns. Twenty turns make one second, so the loop lasts about
    // helper_life.count() seconds at most.
    const std::string script = install.root() + "/slow_no_browser.sh";
    test_support::write_bytes(
        script, "#!/bin/sh\nfor i in $(seq " +
                    std::to_string(test_support::helper_life.count() * 20) + "); do [ -e \"" +
                    go + "\" ] && break; sleep 0.05; done\nexit 3\n");
    // The script is started as a program, so it needs the execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);

    // Each command returns while its opener still runs: the window never waits for one.
    core->shares().set_selected("VOD", "LSE");
    part(main, main_menu_item::NewsFilePMI)->trigger();
    EXPECT_TRUE(main.charts().open_option_price_page({"VOD", "LSE", "FTSE_100", "UK"}));
    part(main, main_menu_item::AnalysisMI)->trigger();
    // The commands' watches give up waiting; one job stays with the three openers.
    job_owner& jobs = core->context().jobs();
    // Both conditions must hold in the same listing: no command's own job is left, and a single
    // shared job watches all three openers.
    ASSERT_TRUE(test_support::run_events_until([&] {
        const auto listed = jobs.list();
        return std::count_if(listed.begin(), listed.end(), [](const job_info& j) {
                   return j.title == "Opening a web page";
               }) == 0 &&
               std::count_if(listed.begin(), listed.end(), [](const job_info& j) {
                   return j.title == "Watching web page openers";
               }) == 1;
    }));
    // All three scripts are still waiting for "go", so no failure can have been reported yet.
    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_TRUE(part(main, main_menu_item::NewsFilePMI)->isEnabled());

    // Creating the file, even empty, ends all three scripts at their next look.
    test_support::write_bytes(go, "");
    ASSERT_TRUE(test_support::run_events_until([&] { return dialogs->messages.size() >= 3; }));
    std::vector<std::string> said;
    for (const auto& m : dialogs->messages) {
        EXPECT_EQ(m.kind, platform::message_kind::error);
        said.push_back(m.text);
    }
    std::vector<std::string> expected{
        page_not_opened_text("https://n.example/?q=vodafone%20group"),
        page_not_opened_text("https://o.example/?s=VOD"),
        page_not_opened_text(install.path("doc/how_to_analyze_chart_data.html"))};
    // The three openers end in no fixed order, so both lists are sorted. The full comparison also
    // catches a fourth message, which the wait for "at least 3" would let through.
    std::sort(said.begin(), said.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(said, expected);
    // Each failure is logged as well, with the script's exit code 3; only the end of the line is
    // compared.
    const auto errors = test_support::log_messages(error_lines());
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(),
                            [](const std::string& line) {
                                return line.ends_with(" : the opener ended with code 3");
                            }),
              3);
}

TEST_F(MainWindowResearch, MenuItemsOpenTheWebAgentWindows)
{
    TMain& main = start(shares);
    ASSERT_TRUE(part(main, main_menu_item::SearchMI)->isEnabled());
    ASSERT_TRUE(part(main, main_menu_item::BatchEODDownloaderMI)->isEnabled());
    part(main, main_menu_item::SearchMI)->trigger();
    part(main, main_menu_item::BatchEODDownloaderMI)->trigger();
    part(main, main_menu_item::BatchEODDownloaderMI)->trigger();  // every use makes another window
    part(main, main_menu_item::CreateQueryMI)->trigger();
    EXPECT_EQ(children<THelpSearch>().size(), 1u);
    EXPECT_EQ(children<TBatchDownloader>().size(), 2u);
    ASSERT_EQ(children<TCompanyDatabaseQueryFrm>().size(), 1u);

    TCompanyDatabaseQueryFrm* query = children<TCompanyDatabaseQueryFrm>()[0];
    EXPECT_EQ(query->windowTitle(), "Database Query");
    ASSERT_EQ(query->FactLabels.size(), 84);
    EXPECT_EQ(query->FactLabels.front()->text(), "Name");
    EXPECT_EQ(query->FactLabels.back()->text(), "MAI abuse");
    query->ExitMI->trigger();
    // The query window is still read after its Exit item, so Exit may hide it but must not delete
    // it on the spot.
    EXPECT_FALSE(query->isVisible());
}

TEST_F(MainWindowResearch, TheMainWindowGoesCleanlyWithASearchStillRunning)
{
    // All 200 documents contain the word searched for, which gives the search work to do when the
    // window goes. They are written before the start.
    for (int i = 0; i < 200; ++i)
        install.write_file("data_archive/LSE/X/S" + std::to_string(i) + "/d.news",
                           "<news_article> <body> chart " + std::to_string(i) +
                               " </body> </news_article>\n");
    TMain& main = start(shares);
    part(main, main_menu_item::SearchMI)->trigger();
    THelpSearch* dialog = children<THelpSearch>().at(0);
    dialog->SearchTextEdit->setText("chart");
    dialog->CheckBox2->setChecked(true);
    dialog->SearchLocalBtnClick();
    ASSERT_EQ(children<TLocalDocSearch>().size(), 1u);
    // A QPointer turns null when its object is destroyed, so it can be checked after end_window(),
    // where a plain pointer would dangle.
    QPointer<TLocalDocSearch> results = children<TLocalDocSearch>()[0];
    end_window();  // destroyed without its close: the search is joined first
    EXPECT_TRUE(results.isNull());
}

TEST_F(MainWindowResearch, TheNewsStatisticsCommandsShowTheirRunInTheCaption)
{
    TMain& main = start(shares);
    main.show();
    const QString caption = main.windowTitle();

    // Hidden in the menu; the handler still works.
    QAction* build = part(main, main_menu_item::BuildConceptListsMI);
    bool built = false;
    QObject::connect(&main.commands(), &long_commands_control::ConceptListsBuilt,
                     [&built] { built = true; });
    build->trigger();
    // The handler sets this caption before trigger() returns; the work itself ends later, with the
    // signal.
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Building concept lists ... please wait"));
    ASSERT_TRUE(test_support::wait_until([&built] { return built; }));
    EXPECT_EQ(main.windowTitle(), caption);
    EXPECT_TRUE(std::filesystem::exists(install.path("data_archive/all_concept.list")));

    // Every share's chart built and closed again, the last share of the list first, its key
    // in the caption meanwhile.
    QStringList captions;
    // Connected only after the first run, so the list holds the second run's captions alone.
    QObject::connect(&main, &QWidget::windowTitleChanged,
                     [&captions](const QString& title) { captions << title; });
    bool processed = false;
    QObject::connect(&main.commands(), &long_commands_control::NewsStatsProcessed,
                     [&processed] { processed = true; });
    part(main, main_menu_item::ProcessAllNewsStatsMI)->trigger();
    ASSERT_TRUE(test_support::wait_until([&processed] { return processed; }));
    // BARC is last in the share list and so comes first. The exact comparison also proves that the
    // old caption is put back once, at the end, before the signal is seen.
    EXPECT_EQ(captions, (QStringList{"BARC.LSE", "VOD.LSE", caption}));
    EXPECT_TRUE(main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly).isEmpty());
}

} // namespace
