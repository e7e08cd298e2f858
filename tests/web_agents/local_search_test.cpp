// The local search over a fixture help folder and a fixture news archive: hit positions,
// excerpts, anchors and links, article extraction, de-duplication, date order, the market
// subtree, a bad expression, and a stop in the middle.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/opener_recorder.h"
#include "equity/equity.h"
#include "equity/equity_news.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"
#include "web_agents/local_search.h"

namespace {

using namespace std::chrono_literals;

std::string news_element(const std::string& body, double dt_1, const std::string& origin = "",
                         const std::string& link1 = "")
{
    news_article a;
    a.body = body;
    a.dt_1 = dt_1;
    a.time_created = dt_1;
    a.origin_url = origin;
    a.link1 = link1;
    std::ostringstream out;
    a.write_tagged_text(out);
    return out.str();
}

TEST(LocalSearchPieces, ExcerptIsClippedAndOnOneLine)
{
    const std::string text = "ab\n\n  cd   efgh";
    EXPECT_EQ(text_excerpt(text, 0, 60), "ab cd efgh");
    EXPECT_EQ(text_excerpt(text, 7, 2), " cd ");  // bytes 5 to 8
    EXPECT_EQ(text_excerpt("", 0, 60), "");
}

TEST(LocalSearchPieces, AnchorChoiceAndLinkForm)
{
    //                  0         1         2         3
    //                  0123456789012345678901234567890123456
    const std::string page = "<a name=\"top\">x</a> <a id=\"mid\"> <p class=\"bad-name\">";
    const std::vector<text_match> anchors = page_anchors(page);
    ASSERT_EQ(anchors.size(), 2u);  // "bad-name" holds a dash: no anchor
    EXPECT_EQ(anchors[0].offset, 7);
    EXPECT_EQ(anchors[1].offset, 25);

    EXPECT_EQ(chosen_anchor_name(anchors, 0).value_or("-"), "top");   // none before: first
    EXPECT_EQ(chosen_anchor_name(anchors, 15).value_or("-"), "top");  // 8 before, 10 after
    EXPECT_EQ(chosen_anchor_name(anchors, 16).value_or("-"), "mid");  // a tie: the one after
    EXPECT_EQ(chosen_anchor_name(anchors, 30).value_or("-"), "-");    // all before: none
    EXPECT_EQ(chosen_anchor_name({}, 3).value_or("-"), "-");

    EXPECT_EQ(help_link("/opt/velmora/doc/faqs.html", "zoom"),
              "file:///opt/velmora/doc/faqs.html#zoom");
    EXPECT_EQ(help_link("/a b/c#d.html", ""), "file:///a%20b/c%23d.html#");
}

TEST(LocalSearchPieces, ArticleAtAnOffsetAndOneCopyOfEachNews)
{
    const std::string file = news_element("first", 100.0) + news_element("second", 101.0);
    const std::size_t second_body = file.find("second");
    ASSERT_TRUE(news_article_at(file, second_body));
    EXPECT_EQ(news_article_at(file, second_body)->body, "second");
    // A hit in an element's closing tag is a hit in that element, the last one's too; one
    // outside every element gives none.
    const std::size_t first_close = file.find("</news_article>");
    EXPECT_EQ(news_article_at(file, first_close + 2)->body, "first");
    EXPECT_EQ(news_article_at(file, file.rfind("</news_article>") + 2)->body, "second");
    EXPECT_FALSE(news_article_at(file, file.size()));
    EXPECT_FALSE(news_article_at("no tags here", 3));

    std::vector<news_article> hits(3);
    hits[0].body = "later";
    hits[0].dt_1 = 200.0;
    hits[1].body = "earlier";
    hits[1].dt_1 = 100.0;
    hits[2] = hits[0];  // the same news, hit twice
    order_news_hits(hits);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].body, "earlier");
    EXPECT_EQ(hits[1].body, "later");
}

class LocalSearch : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        install.write_file("doc/b_guide.html",
                           "<html><a name=\"intro\">Intro</a>\n<p>The chart zooms.</p>\n"
                           "<a name=\"zoom\">Zoom</a> chart\n</html>");
        install.write_file("doc/a_index.html", "<html>nothing to see</html>");
        install.write_file("doc/notes.txt", "chart, but not a page");
        install.write_file("doc/sub/deep.html", "chart in a subfolder");
        install.write_file("data_archive/LSE/FTSE_100/AAA/AAA_01-03-2007.news",
                           news_element("Acme wins chart award", 39142.5, "https://o.example/1") +
                               news_element("Acme wins chart award", 39142.5) +
                               news_element("Acme chart earlier", 39142.1));
        install.write_file("data_archive/NYS/DOW_JONES/BBB/BBB_01-03-2007.news",
                           news_element("Bolt chart news", 39142.3));
        install.write_file("data_archive/LSE/FTSE_100/AAA/AAA.eod", "chart but no news file");
    }

    local_search_delivery search(const std::string& query, const std::string& market,
                                 bool help, bool news)
    {
        local_search_job job({install.install_dir(), market, query, help, news}, {});
        job.execute();
        EXPECT_EQ(job.state(), job_state::finished);
        return job.take_results();
    }
};

TEST_F(LocalSearch, HelpPagesGiveHitsWithPositionsExcerptsAndLinks)
{
    const local_search_delivery d = search("chart", "ALL", true, false);
    EXPECT_EQ(d.help_searched, 2);  // the two pages directly in doc/, sorted
    EXPECT_EQ(d.help_found, 2);
    EXPECT_EQ(d.help_caption, install.path("doc/b_guide.html"));
    ASSERT_EQ(d.help_hits.size(), 2u);
    ASSERT_EQ(d.help_links.size(), 2u);
    const std::string page = install.read_file("doc/b_guide.html");
    EXPECT_EQ(d.help_hits[0].position, static_cast<int>(page.find("chart")));
    EXPECT_EQ(d.help_hits[0].query, "chart");
    EXPECT_EQ(d.help_hits[0].excerpt, " Intro The chart zooms. Zoom chart ");
    // 26 bytes after "intro", 24 before "zoom": the nearer one.
    EXPECT_EQ(d.help_links[0], "file://" + install.path("doc/b_guide.html") + "#zoom");
    EXPECT_EQ(d.help_links[1], "file://" + install.path("doc/b_guide.html") + "#");
    EXPECT_TRUE(d.articles.empty());
}

TEST_F(LocalSearch, NewsFilesGiveEachArticleOnceOldestFirstWithinTheMarket)
{
    local_search_delivery d = search("chart", "LSE", false, true);
    EXPECT_EQ(d.news_searched, 1);  // the .eod file has no "news" in its path
    EXPECT_EQ(d.news_found, 2);     // the articles listed: each once, however often hit
    ASSERT_EQ(d.articles.size(), 2u);
    EXPECT_EQ(d.articles[0].body, "Acme chart earlier");
    EXPECT_EQ(d.articles[1].body, "Acme wins chart award");
    EXPECT_EQ(d.articles[1].origin_url, "https://o.example/1");

    d = search("chart", "ALL", false, true);
    EXPECT_EQ(d.news_searched, 2);
    EXPECT_EQ(d.articles.size(), 3u);
    EXPECT_TRUE(d.news_last);
}

// A share's news file holding two stories in the same words hours apart, a copy of the later
// one stored again minutes after it, and another story naming the same town: each story is
// found and counted, the copy once with its story.
TEST_F(LocalSearch, StoriesInTheSameWordsAreEachFoundOnlyCopiesMinutesApartAreOne)
{
    const double day = 39143.0;
    const double at_0105 = day + (1 * 60 + 5) / 1440.0;
    const double at_0320 = day + (3 * 60 + 20) / 1440.0;
    const std::string words = "Hull this week: Acme opens a depot in Hull";
    install.write_file("data_archive/LSE/FTSE_100/AAA/AAA_02-03-2007.news",
                       news_element(words, at_0105, "https://o.example/i", "https://o.example/1") +
                           news_element("Bolt expands its Hull site", day + 0.0625) +
                           news_element(words, at_0320, "https://o.example/i", "https://o.example/2") +
                           // Stored again by a later pass, 14 minutes on: the same story.
                           news_element(words, at_0320 + 0.0099, "https://o.example/i",
                                        "https://o.example/2"));
    struct row {
        std::string query;
        std::vector<double> listed;  // dt_1 of the articles listed, oldest first
    } rows[] = {
        {"Hull this week", {at_0105, at_0320}},
        {"Hull", {at_0105, day + 0.0625, at_0320}},
        {"depot in Hull", {at_0105, at_0320}},
    };
    for (const row& r : rows) {
        const local_search_delivery d = search(r.query, "LSE", false, true);
        std::vector<double> listed;
        for (const news_article& a : d.articles)
            if (a.dt_1 >= day)  // the fixture's other day file holds no such words
                listed.push_back(a.dt_1);
        ASSERT_EQ(listed.size(), r.listed.size()) << r.query;
        for (std::size_t i = 0; i < listed.size(); ++i)
            EXPECT_NEAR(listed[i], r.listed[i], 1e-6) << r.query;
        EXPECT_EQ(d.news_found, static_cast<int>(r.listed.size())) << r.query;
    }
}

TEST_F(LocalSearch, ABadExpressionFindsNothingButTheFilesAreCounted)
{
    const local_search_delivery d = search("chart(", "ALL", true, true);
    EXPECT_EQ(d.help_searched, 2);
    EXPECT_EQ(d.news_searched, 2);
    EXPECT_EQ(d.help_found + d.news_found, 0);
    EXPECT_TRUE(d.help_hits.empty());
    EXPECT_TRUE(d.articles.empty());
}

TEST_F(LocalSearch, HelpPagesAreSearchedAsTheyReadAndAPhraseAsItStands)
{
    // As the bundled pages write menu paths and ampersands.
    const std::string page = "<html><a name=\"menus\">Menus</a>\n<p>Use <em>System &gt; Regional "
                             "Settings</em> for C++ (and Qt) &amp; more &middot; here.</p>\n</html>";
    install.write_file("doc/c_faq.html", page);
    struct row {
        std::string query;
        std::string stored;  // where the hit starts in the page as stored
        bool phrase;
    } rows[] = {
        {"System > Regional", "System &gt;", false},
        {"Qt\\) & more", "Qt) &amp;", false},
        {"C++ (and Qt", "C++ (and", true},  // no regular expression: the phrase itself
        {"Settings for C++ (", "", true},
        // Between double quotes, as search engines take a phrase: the quotes are not looked for.
        {"\"C++ (and Qt) & more\"", "C++ (and", true},
        {"\"Regional\" Settings", "", false},
    };
    for (const row& r : rows) {
        const local_search_delivery d = search(r.query, "ALL", true, false);
        EXPECT_EQ(d.searched_as_phrase, r.phrase) << r.query;
        if (r.stored.empty()) {
            EXPECT_TRUE(d.help_hits.empty()) << r.query;
            continue;
        }
        ASSERT_EQ(d.help_hits.size(), 1u) << r.query;
        EXPECT_EQ(d.help_found, 1) << r.query;
        EXPECT_EQ(d.help_hits[0].path, install.path("doc/c_faq.html"));
        EXPECT_EQ(d.help_hits[0].position, static_cast<int>(page.find(r.stored))) << r.query;
        // The excerpt reads as the page shows: tags gone, entities read.
        const std::string& excerpt = d.help_hits[0].excerpt;
        EXPECT_NE(excerpt.find("Use System > Regional Settings for C++ (and Qt)"),
                  std::string::npos)
            << excerpt;
        EXPECT_EQ(excerpt.find("&gt;"), std::string::npos) << excerpt;
        EXPECT_EQ(d.help_links[0], "file://" + install.path("doc/c_faq.html") + "#");
    }
}

// A query with expression characters that matches nothing anywhere is searched again as the
// phrase it is, in the help pages and the news, the counts starting afresh; one that matches
// as an expression stays one.
TEST_F(LocalSearch, AnExpressionThatFindsNothingIsSearchedAgainAsThePhrase)
{
    install.write_file("doc/c_faq.html", "<html><p>Built with C++ &amp; more.</p></html>");
    install.write_file("data_archive/LSE/FTSE_100/AAA/AAA_02-03-2007.news",
                       news_element("Acme hires C++ & more staff", 39143.5));
    struct row {
        std::string query;
        int help_found, news_found;
        bool again_as_phrase;
    } rows[] = {
        {"C++ & more", 1, 1, true},
        {"C\\+\\+ & more", 1, 1, false},  // matches as the expression
        {"C++ & less", 0, 0, true},  // nothing either way
        {"hires (C|D)", 0, 1, false},
    };
    for (const row& r : rows) {
        const local_search_delivery d = search(r.query, "ALL", true, true);
        EXPECT_EQ(d.help_found, r.help_found) << r.query;
        EXPECT_EQ(d.news_found, r.news_found) << r.query;
        EXPECT_EQ(d.phrase_after_no_match, r.again_as_phrase) << r.query;
        EXPECT_EQ(d.searched_as_phrase, r.again_as_phrase) << r.query;
        EXPECT_EQ(d.help_searched, 3) << r.query;  // each page counted once
        EXPECT_EQ(d.news_searched, 3) << r.query;
        EXPECT_EQ(d.help_hits.size(), static_cast<std::size_t>(r.help_found)) << r.query;
    }
}

TEST_F(LocalSearch, AStopEndsTheSearchAfterTheFileInHand)
{
    for (int i = 0; i < 400; ++i)
        install.write_file("data_archive/LSE/X/S" + std::to_string(i) + "/day.news",
                           news_element("chart " + std::to_string(i), 39000 + i));
    job_owner jobs;
    std::atomic<int> handed{0};
    const int id = jobs.start(std::make_unique<local_search_job>(
        local_search_request{install.install_dir(), "ALL", "chart", true, true},
        [&] { ++handed; }));
    // Stopping at any point is clean; it ends well before the 400 files when it comes early.
    jobs.cancel(id);
    ASSERT_TRUE(jobs.wait(id, 20s));
    auto* job = dynamic_cast<local_search_job*>(jobs.find(id));
    ASSERT_NE(job, nullptr);
    const local_search_delivery d = job->take_results();
    EXPECT_LT(d.news_searched, 402);
    EXPECT_EQ(handed.load(), d.help_searched + d.news_searched);
}

TEST_F(LocalSearch, NewsIsSearchedAsItReadsNotAsItIsStored)
{
    // Stored by the share's own news writer, which escapes "&", "<" and ">".
    std::filesystem::create_directories(install.path("data_archive/LSE/FTSE_100/TSCO"));
    equity share(archive(), "TSCO", "LSE", "FTSE_100", "UK", "Tesco", "TSCO.L", "TSCO.L", "C",
                 "T", "V");
    news_article merger;
    merger.body = "Tesco & Sainsbury's talks <confirmed>";
    merger.dt_1 = 39142.5;
    news_article literal;
    literal.body = "Feed shows R&amp;D spend";
    literal.dt_1 = 39142.6;
    ASSERT_TRUE(save_news(share, merger));
    ASSERT_TRUE(save_news(share, literal));

    struct row {
        std::string query;
        std::vector<std::string> bodies;
    } rows[] = {
        {"Tesco & Sainsbury", {merger.body}},
        {"<confirmed>", {merger.body}},
        {"&amp;", {literal.body}},  // only the news that says "&amp;" itself
        {"R&amp;D", {literal.body}},
        {"&lt;|&gt;", {}},
        {"R&D", {}},
    };
    for (const row& r : rows) {
        const local_search_delivery d = search(r.query, "LSE", false, true);
        std::vector<std::string> bodies;
        for (const news_article& a : d.articles)
            bodies.push_back(a.body);
        EXPECT_EQ(bodies, r.bodies) << r.query;
        EXPECT_EQ(d.news_found, static_cast<int>(r.bodies.size())) << r.query;
    }
}

TEST_F(LocalSearch, HelpLinksOpenOnlyInsideTheDocFolder)
{
    test_support::opener_recorder opener(install.root());
    job_owner jobs;
    const std::string inside = "file://" + install.path("doc/b_guide.html") + "#zoom";
    EXPECT_TRUE(open_help_link(jobs, inside, install.install_dir()));
    EXPECT_EQ(opener.opened(1), std::vector<std::string>{inside});

    install.write_file("secret.html", "x");
    const std::string refused[] = {
        "file://" + install.path("secret.html") + "#",
        "file://" + install.path("doc/../secret.html") + "#",
        "file://" + install.path("doc/missing.html") + "#",
        "file:///etc/passwd#",
        "https://example.com/#",
        "file://relative/doc/b_guide.html#",
    };
    for (const std::string& link : refused)
        EXPECT_FALSE(open_help_link(jobs, link, install.install_dir())) << link;
}

} // namespace
