// Help documents, the maker's links, the quote-service pages and the setup link lists.
#include <gtest/gtest.h>

#include "app/help_documents.h"
#include "app/main_services.h"
#include "app/opener_recorder.h"
#include "app/setup_links.h"
#include "capture/price_hint.h"
#include "web_agents/endpoints.h"
#include "support/installation_fixture.h"

namespace {

// Each test gets a fresh fixture object, so the services and their list of child processes start
// anew every time. The services take the context from the base class, which C++ builds before this
// member.
class HelpDocumentsTest : public test_support::installation_fixture {
protected:
    main_services services{context()};
};

TEST_F(HelpDocumentsTest, DocumentsOpenWithTheirOpener)
{
    test_support::opener_recorder opener(install.root());
    install.write_file("doc/tutorials.html", "<html></html>");
    install.write_file("doc/introduction.html", "<html></html>");

    // The tutorial with the desktop's program; nothing joins the child processes.
    auto result = open_help_document(services, *find_help_document("TutorialBtnClick"));
    EXPECT_TRUE(result.opened);
    EXPECT_EQ(result.message, "");
    // The introduction with the browser (here the desktop opener, as no browser is set),
    // which joins the child processes.
    result = open_help_document(services, *find_help_document("IntroductionMIClick"));
    EXPECT_TRUE(result.opened);
    // The count covers both openings so far: it is 1 and not 2 because the tutorial's process was
    // never handed to the run's list.
    EXPECT_EQ(services.run().child_process_ids().size(), 1u);

    // The two programs run on their own and may be recorded in either order, so the paths are
    // sorted before the comparison; "introduction" then comes before "tutorials".
    auto opened = opener.opened(2);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{install.path("doc/introduction.html"),
                                                install.path("doc/tutorials.html")}));

    // A missing document opened by the desktop gives no message, only an error-log line.
    result = open_help_document(services, *find_help_document("GlossaryMIClick"));
    // This test wrote only the tutorials and introduction pages, so opening the glossary or the
    // markets page has to fail.
    EXPECT_FALSE(result.opened);
    result = open_help_document(services, *find_help_document("MarketsMIClick"));
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.message, "");
}

TEST_F(HelpDocumentsTest, ABrowserThatCannotStartIsReported)
{
    // The opener is set for the whole process, not for this fixture. Both documents are written
    // below, so what fails is the start of the program and not the search for a file.
    platform::set_document_opener(install.root() + "/no such browser");
    install.write_file("doc/introduction.html", "x");
    install.write_file("doc/faqs.html", "x");
    EXPECT_EQ(open_help_document(services, *find_help_document("IntroductionMIClick")).message,
              "Could not start Web Browser!");
    // The wording belongs to the command: this message has "the" before "Web Browser", the
    // introduction's does not. Both are compared letter for letter.
    EXPECT_EQ(open_help_document(services, *find_help_document("FAQMIClick")).message,
              "Could not start the Web Browser!");
    EXPECT_TRUE(services.run().child_process_ids().empty());
    // An empty opener takes the setting back, or later tests in the same process would inherit the
    // broken path. The checks above are EXPECTs, which carry on after a failure, so this line is
    // still reached.
    platform::set_document_opener({});
}

TEST_F(HelpDocumentsTest, TheBundledInstallationHoldsWhatTheCommandsOpen)
{
    // The bundled installation holds each document the commands open.
    const std::string bundled = std::string(VELMORA_SOURCE_DIR) + "/default_install/";
    for (const auto& document : help_documents()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(bundled + std::string(document.path)))
            << document.path;
    }
    for (const char* text : {"product.info", "appeal.txt", "upgrading.txt"})
        EXPECT_TRUE(std::filesystem::is_regular_file(bundled + text)) << text;
    // A help command added to or taken from the table changes this number, and its document must
    // be in the bundled folder for the loop above.
    EXPECT_EQ(help_documents().size(), 11u);
    EXPECT_EQ(find_help_document("NoSuchMIClick"), nullptr);

    // The bundled reference files read as intended.
    EXPECT_EQ(load_price_hints(bundled + "price_hint.info").size(), 3u);
    web_agent_endpoints endpoints;
    ASSERT_TRUE(load_web_agent_endpoints(bundled + "aux_datasource.info", endpoints));
    EXPECT_EQ(endpoints.search_engines.size(), 3u);
    // Unlike the two loaders above, this reader takes the text of the file and not its path.
    const setup_links links = read_setup_links(test_support::read_bytes(bundled + "velmora.setup"));
    for (const auto* list : {&links.news_source_links, &links.company_info_links,
                             &links.broker_info_links}) {
        // The parser accepts an address without a name, so the bundled lists are held to more
        // here: at least three entries each, all named and all https.
        EXPECT_GE(list->size(), 3u);
        for (const auto& [name, address] : *list) {
            EXPECT_FALSE(name.empty()) << address;
            EXPECT_TRUE(address.starts_with("https://")) << address;
        }
    }
}

TEST_F(HelpDocumentsTest, QuotePagesAndMakerLinks)
{
    EXPECT_EQ(quote_chart_url("^FTSE"),
              "https://uk.finance.yahoo.com/q/ta?s=%5EFTSE&t=my&l=off&z=l&q=l&p=&a=&c=");
    EXPECT_EQ(quote_profile_url("VOD.L"), "https://uk.finance.yahoo.com/q/pr?s=VOD.L");
    EXPECT_EQ(quote_profile_url(""), "https://uk.finance.yahoo.com/q/pr?s=");
    // Left as they are, "&" and "=" would split the query and the blank would break the address,
    // so they become %26, %3D and %20.
    EXPECT_EQ(quote_profile_url("A&B=C D"), "https://uk.finance.yahoo.com/q/pr?s=A%26B%3DC%20D");

    const auto pages = index_constituent_urls();
    ASSERT_EQ(pages.size(), 8u);
    EXPECT_EQ(pages[0], "https://uk.finance.yahoo.com/q/cp?s=%5EFTSE");
    EXPECT_EQ(pages[1], "https://finance.yahoo.com/q/cp?s=%5EIXIC");
    EXPECT_EQ(pages[5], "https://uk.finance.yahoo.com/q/cq?s=@DAX30.DE");
    // Six of the eight pages are on the UK host; pages[1] is one of the other two.
    EXPECT_EQ(std::count_if(pages.begin(), pages.end(),
                            [](const std::string& p) { return p.starts_with("https://uk."); }),
              6);

    load_share_list("h\nVOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L\n");
    EXPECT_EQ(quote_symbol_for(info.get(), "VOD", "LSE"), "VOD.L");
    EXPECT_EQ(quote_symbol_for(info.get(), "", ""), "");

    maker_addresses maker;
    maker.support_mail = "help@example.org";
    maker.feedback_mail = "ideas@example.org";
    maker.website = "www.example.org";
    EXPECT_EQ(contact_link(maker), "mailto:help@example.org");
    EXPECT_EQ(feedback_link(maker), "mailto:ideas@example.org?subject=questionnaire&body=");
    EXPECT_EQ(website_link(maker), "https://www.example.org");
    maker.website = "http://www.example.org/";
    EXPECT_EQ(website_link(maker), "http://www.example.org/");
}

TEST(SetupLinks, LinesBecomeNamedAddresses)
{
    // The last word of a line is the address. The words before it form the name, each followed by
    // one blank, so a name keeps a blank at its end and runs of tabs and blanks shrink to one.
    // Five lines give four links, as the line of blanks yields none, and the last needs no line
    // end.
    const auto links = parse_link_list(
        "https://only.example/\n"
        "Three Word Name https://three.example/\n"
        "Tab\t   and blanks https://tab.example/\n"
        "   \n\t\n"
        "Last https://last.example/");
    ASSERT_EQ(links.size(), 4u);
    EXPECT_EQ(links[0], (web_link{"", "https://only.example/"}));
    EXPECT_EQ(links[1], (web_link{"Three Word Name ", "https://three.example/"}));
    EXPECT_EQ(links[2], (web_link{"Tab and blanks ", "https://tab.example/"}));
    EXPECT_EQ(links[3], (web_link{"Last ", "https://last.example/"}));
}

TEST(SetupLinks, ElementsOfTheSetupFile)
{
    const std::string text =
        " <region> US </region>\n"
        " <broker_info_links>\n Broker https://broker.example/\n </broker_info_links>\n"
        " <news_source_links>\n A https://a.example/\n B https://b.example/\n"
        " </news_source_links>\n"
        " <news_source_links>\n Ignored https://ignored.example/\n </news_source_links>\n"
        " <update_check_url> https://updates.example/v.txt </update_check_url>\n"
        " <website>  </website>\n";
    const setup_links links = read_setup_links(text);
    // Only the first element of a name counts: A and B are read, and the second news list is
    // passed over, giving 2 and not 3.
    EXPECT_EQ(links.news_source_links.size(), 2u);
    EXPECT_TRUE(links.company_info_links.empty());
    ASSERT_EQ(links.broker_info_links.size(), 1u);
    EXPECT_EQ(links.broker_info_links[0].second, "https://broker.example/");

    const maker_addresses maker = read_maker_addresses(text);
    EXPECT_EQ(maker.update_check_url, "https://updates.example/v.txt");
    EXPECT_EQ(maker.website, maker_addresses().website);  // empty tag: the default
    // A tag that is absent altogether also leaves the default in place.
    EXPECT_EQ(maker.download_page, maker_addresses().download_page);

    const setup_links region_only = read_setup_links(" <region> UK </region>\n");
    EXPECT_TRUE(region_only.news_source_links.empty());
    EXPECT_TRUE(region_only.broker_info_links.empty());
}

} // namespace
