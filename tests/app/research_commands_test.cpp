// The research commands of the stocks grid's pop-up menu and the web services of the main
// window: which endpoints open, in which order, with which query, and what is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/main_services.h"
#include "app/opener_recorder.h"
#include "app/research_commands.h"
#include "equity/equity.h"
#include "platform/dialogs.h"
#include "runtime/page_opener.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "support/process_wait.h"

namespace {

// Checks what the research commands open, with a recording opener in place of the browser. A
// command takes the selected share, builds a query from its name, symbol or category keywords,
// joins it to the endpoints held in the lists, and starts the opener for each page; opened() reads
// the addresses back. The process ids go to services.run(), except for option pages. The openers
// are separate processes, so addresses from one command are not expected in a fixed order. The
// last two tests put in a failing opener and recorded dialogs, and restore the previous dialogs
// before they assert.
class ResearchCommands : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        // FINANCIALS pairs a single word with a two-word keyword, which has to be quoted in the
        // query. LAWSUITS has twelve keywords, so a cut at ten would lose k11 and k12.
        install.write_file("data_archive/categories.keywords",
                           "<category> <name> FINANCIALS </name>\n<keyword>\nprofit\nannual "
                           "report\n</keyword> </category>\n"
                           "<category> <name> LAWSUITS </name>\n<keyword>\nk1\nk2\nk3\nk4\nk5\n"
                           "k6\nk7\nk8\nk9\nk10\nk11\nk12\n</keyword> </category>\n");
        load_share_list("Symbol,Market,Subgroup,Region,Name,Key,Quote,Download,A,B,C\n"
                        "ACM,LSE,FTSE_100,UK,Acme Holdings,ACM.LSE,ACM.L,ACM.L,A,A,A\n");
        auto share = std::make_unique<equity>(archive(), "ACM", "LSE", "FTSE_100", "UK",
                                              "Acme Holdings", "ACM.L", "ACM.L", "", "", "");
        std::unique_ptr<traded_entity> entity = std::move(share);
        services.shares().add("ACM.LSE", entity);
        opener = std::make_unique<test_support::opener_recorder>(install.root());
    }

    void engines(int count, const std::string& first_base = "https://e")
    {
        services.lists().endpoints().search_engines.clear();
        for (int i = 0; i < count; ++i)
            services.lists().endpoints().search_engines.push_back(
                {first_base + std::to_string(i) + ".example/", "?q=", ""});
    }
    void select() { services.shares().set_selected("ACM", "LSE"); }

    // The hosts opened, in the order the opener was started for them.
    std::vector<std::string> opened(std::size_t count)
    {
        // The count is the total since the test began, not what the last command added: after
        // three pages and two more, a test asks for five and skips the first three. The lines are
        // whole addresses, query included.
        return opener->opened(count);
    }

    main_services services{context()};
    std::unique_ptr<test_support::opener_recorder> opener;
};

TEST_F(ResearchCommands, ThreeEnginesOpenInFileOrderWithTheTopicQuery)
{
    engines(3);
    select();
    topic_search(services, "FINANCIALS");
    const auto lines = opened(3);
    ASSERT_EQ(lines.size(), 3u);
    std::set<std::string> got(lines.begin(), lines.end());
    // Percent-decoded this is ("Acme Holdings") AND ((profit OR "annual report")). The company
    // name and the two-word keyword are quoted to stay phrases; the single word is not.
    const std::string query = "%28%22Acme%20Holdings%22%29%20AND%20%28%28profit%20OR%20%22annual"
                              "%20report%22%29%29";
    EXPECT_EQ(got, (std::set<std::string>{"https://e0.example/?q=" + query,
                                          "https://e1.example/?q=" + query,
                                          "https://e2.example/?q=" + query}));
    EXPECT_EQ(services.run().child_process_ids().size(), 3u);
    EXPECT_EQ(services.lists().endpoints().search_engines[0].base_url, "https://e0.example/");  // no shuffle
}

TEST_F(ResearchCommands, MoreEnginesAreShuffledAndTheNewOrderStaysForWebSearches)
{
    engines(6);
    const auto before = services.lists().endpoints().search_engines;
    select();
    free_text_search(services, "MAI multilateral");
    ASSERT_EQ(opened(3).size(), 3u);
    // Copied after the first search because its shuffle is stored in the list: the web search
    // below takes the first two engines of that stored order without shuffling again.
    auto after = services.lists().endpoints().search_engines;
    EXPECT_TRUE(std::is_permutation(after.begin(), after.end(), before.begin()));  // kept all

    web_search(services, "Acme", 2, false);
    const auto lines = opened(5);
    ASSERT_EQ(lines.size(), 5u);
    std::set<std::string> last_two(lines.begin() + 3, lines.end());
    EXPECT_EQ(last_two, (std::set<std::string>{after[0].base_url + "?q=acme",
                                               after[1].base_url + "?q=acme"}));
    // The free-text search took its three engines from the front of the same order, so the first
    // engine is among them. The typed words are lower-cased while the company name keeps its
    // capitals.
    EXPECT_NE(std::find(lines.begin(), lines.begin() + 3,
                        after[0].base_url + "?q=Acme%20Holdings%20mai%20multilateral"),
              lines.begin() + 3);
}

TEST_F(ResearchCommands, AFailedLaunchIsNotRecordedAndTheRestStillOpen)
{
    engines(2);
    // The address that cannot be launched goes first: stopping at a failure would then leave both
    // other engines unopened. Three entries and two launches leave two process ids.
    services.lists().endpoints().search_engines.insert(services.lists().endpoints().search_engines.begin(),
                                             {"file:///etc/", "?q=", ""});
    select();
    lawsuits_search(services);
    const auto lines = opened(2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(services.run().child_process_ids().size(), 2u);
    // "Lawsuits" takes every keyword of its category, beyond ten.
    EXPECT_NE(lines[0].find("k12"), std::string::npos);
}

TEST_F(ResearchCommands, NothingOpensWithoutASelectedEquityOrEndpoints)
{
    engines(2);
    topic_search(services, "FINANCIALS");  // nothing selected yet
    // Selected, but no such share is in the map, so there is nothing to build a query from.
    services.shares().set_selected("NONE", "LSE");
    show_news_archive(services);
    select();
    services.lists().endpoints().news_archives.clear();
    show_news_archive(services);
    engines(0);
    web_search(services, "x", 2, false);
    EXPECT_TRUE(services.run().child_process_ids().empty());
}

TEST_F(ResearchCommands, NewsArchiveReportsAndOptionPages)
{
    services.lists().endpoints().news_archives.push_back({"https://n.example/", "?s=", "", "US"});
    // YAHOO_INDEX is a placeholder: the base, the path, ACM.L in its place and the tail join into
    // an address ending in q/ACM.L/p.
    services.lists().endpoints().report_servers.push_back({"https://r.example/", "q/", "YAHOO_INDEX", "/p"});
    services.lists().endpoints().option_servers.push_back(
        {"https://o.example/", "?s=SYMBOL", "", "", "lse"});  // no match for "LSE"
    services.lists().endpoints().option_servers.push_back(
        {"https://o1.example/", "?s=SYMBOL", "", "", "LSE"});
    // A second match for LSE that has to stay unopened: the first matching server wins.
    services.lists().endpoints().option_servers.push_back(
        {"https://o2.example/", "?s=SYMBOL", "", "", "LSE"});
    select();
    show_news_archive(services);
    ASSERT_EQ(opened(1).size(), 1u);
    show_company_reports(services);
    ASSERT_EQ(opened(2).size(), 2u);
    EXPECT_TRUE(open_option_price_page(services, "ACM", "LSE"));
    EXPECT_FALSE(open_option_price_page(services, "ACM", "NYS"));
    std::vector<std::string> lines = opened(3);
    ASSERT_EQ(lines.size(), 3u);
    std::sort(lines.begin(), lines.end());
    // The archive is asked for acme, the first word of the company name in lower case, while the
    // option page gets the symbol ACM as it stands.
    EXPECT_EQ(lines, (std::vector<std::string>{"https://n.example/?s=acme",
                                               "https://o1.example/?s=ACM",
                                               "https://r.example/q/ACM.L/p"}));
    EXPECT_EQ(services.run().child_process_ids().size(), 2u);  // the option page is not recorded
}

TEST_F(ResearchCommands, APageNoBrowserShowsIsSaidWithItsAddress)
{
    // The desktop opener of a desktop without a web browser gives up with code 3.
    const std::string script = install.root() + "/no_browser.sh";
    test_support::write_bytes(script, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);
    auto recorder = std::make_unique<platform::recording_dialogs>();
    // The raw pointer is kept because install_dialogs() takes the recorder over; it is good until
    // the previous dialogs are put back.
    platform::recording_dialogs* dialogs = recorder.get();
    auto previous = platform::install_dialogs(std::move(recorder));

    services.lists().endpoints().news_archives.push_back({"https://n.example/", "?s=", "", "US"});
    engines(1);
    select();
    show_news_archive(services);                // the grid's News Archive
    web_search(services, "Acme Holdings", 1, false);  // the chart's Automatic Query
    // Said once each opener has ended.
    const bool both = test_support::run_events_until(
        [&] { return dialogs->messages.size() >= 2; }, test_support::process_bound);
    // The texts are copied out and the previous dialogs restored before ASSERT_TRUE, because a
    // failed assertion leaves the test at once and would leave the recorder installed for later
    // tests.
    std::vector<std::string> texts;
    for (const auto& m : dialogs->messages)
        texts.push_back(m.text);
    platform::install_dialogs(std::move(previous));
    ASSERT_TRUE(both);
    // Two commands give two messages, and their openers may end in either order.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, (std::vector<std::string>{page_not_opened_text("https://e0.example/?q=acme%20holdings"),
                                               page_not_opened_text("https://n.example/?s=acme")}));
}

// The bundled installation lists two news archives: when no browser shows either page, the
// one command says so once, naming both addresses.
TEST_F(ResearchCommands, PagesOfOneCommandThatNoBrowserShowsAreSaidInOneMessage)
{
    const std::string script = install.root() + "/no_browser.sh";
    test_support::write_bytes(script, "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    platform::set_document_opener(script);
    auto recorder = std::make_unique<platform::recording_dialogs>();
    platform::recording_dialogs* dialogs = recorder.get();
    auto previous = platform::install_dialogs(std::move(recorder));

    services.lists().endpoints().news_archives.push_back({"https://n.example/", "?s=", "", "UK"});
    services.lists().endpoints().news_archives.push_back({"https://m.example/", "?q=", "", "US"});
    select();
    show_news_archive(services);
    // Waiting for the job list to empty as well gives a second message time to appear; stopping at
    // the first would let one message per page go unnoticed.
    const bool ended = test_support::run_events_until(
        [&] { return !dialogs->messages.empty() && context().jobs().list().empty(); });
    const auto messages = dialogs->messages;
    platform::install_dialogs(std::move(previous));
    ASSERT_TRUE(ended);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, platform::message_kind::error);
    // The addresses keep the order of the archive list, n before m, one to a line.
    EXPECT_EQ(messages[0].text, pages_not_opened_text({"https://n.example/?s=acme",
                                                       "https://m.example/?q=acme"}));
    EXPECT_NE(messages[0].text.find("https://n.example/?s=acme\nhttps://m.example/?q=acme\n"),
              std::string::npos)
        << messages[0].text;
}

} // namespace
