// The news road: a news page fetched from a server on 127.0.0.1 becomes articles that reach
// only the equities they name, classified when a news model is loaded, in the equities' day
// news files; pauses between shares, the map looked up again after a pause, a failing share.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "equity/equity.h"
#include "extraction/news_page.h"
#include "extraction/news_update.h"
#include "extraction_fixture.h"
#include "news/mfi_scale.h"
#include "support/http_server.h"
#include "support/lock_holder.h"
#include "support/temp_install.h"
#include "text/tagged_text.h"
#include "web/http_fetch.h"

namespace {

using namespace extraction_test;

class NewsUpdate : public extraction_fixture {
protected:
    void SetUp() override
    {
        extraction_fixture::SetUp();
        fill_map(host);
        server.set_page("/news/index.html", news_page);
        ASSERT_TRUE(http_get(page_address(), page));
    }

    std::string page_address() const { return server.url("/news/index.html"); }
    std::string news_file(const std::string& key)
    {
        equity& share = share_of(host, key);
        return test_support::read_bytes(share.get_archive_folder() +
                                        news_file_name(share.get_symbol(), today));
    }
    // The articles of the share's news file of today whose body is `body`, in file order.
    std::vector<news_article> stored_with_body(const std::string& key, const std::string& body)
    {
        std::vector<news_article> copies;
        const std::string file = news_file(key);
        for (element_offsets at = find_tagged_element(file, "news_article"); at.found();
             at = find_tagged_element(file, "news_article", at.close_pos)) {
            news_article item;
            item.read_tagged_text(
                std::string_view(file).substr(at.open_pos, at.close_pos - at.open_pos));
            if (item.body == body)
                copies.push_back(item);
        }
        return copies;
    }
    // BP's new chair: the story's own page, stamped 12:31, and a page of another story,
    // stamped 16:42, that boxes its headline with a link to it.
    static constexpr const char* chair_headline =
        "BP Plc names a new chair as it resets its strategy";
    static std::string chair_page();
    static std::string chair_box_page();
    static int count_of(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }

    // Each body is stored once in the news file, with the stamped page's link and 08:10 time.
    void expect_stored_once_as_stamped(const std::string& file,
                                       const std::vector<std::string>& bodies,
                                       const std::string& address) const
    {
        for (const std::string& body : bodies) {
            SCOPED_TRACE(body);
            int copies = 0;
            for (element_offsets at = find_tagged_element(file, "news_article"); at.found();
                 at = find_tagged_element(file, "news_article", at.close_pos)) {
                news_article item;
                item.read_tagged_text(
                    std::string_view(file).substr(at.open_pos, at.close_pos - at.open_pos));
                if (item.body != body)
                    continue;
                ++copies;
                EXPECT_EQ(item.link1, address);
                EXPECT_NEAR(item.dt_1, today + clock_of(8, 10), 1e-6);
            }
            EXPECT_EQ(copies, 1);
        }
    }

    static constexpr const char* news_page =
        "<html><head><title>City news</title></head><body>\n"
        "<h1>City news for 13 March 2024</h1>\n"
        "<p>Abc Holdings Plc raised its dividend by a fifth after record profits at 09:30!  "
        "</p>\n"
        "<p><a href=\"/news/abc-dividend.html\">Read more</a></p>\n"
        "<p>Shares in Xbp Group fell sharply as XBP:LSE lost ground on weak demand in Asia!  "
        "</p>\n"
        "<p><a href=\"story/xbp-demand.html\">Read more</a></p>\n"
        "<p>Traders said Abc Holdings Plc &amp; Partners may bid for a rival next year!  "
        "</p>\n"
        "<p>Markets were quiet elsewhere in London today!  </p>\n"
        "</body></html>\n";

    test_support::http_server server;
    test_host host{info};
    test_pause pauses{host};
    std::string page;
    extraction_pauses no_pauses{std::chrono::milliseconds(0), std::chrono::milliseconds(0),
                                std::chrono::milliseconds(0)};
};

TEST_F(NewsUpdate, ArticlesReachOnlyTheSharesTheyNameClassifiedAndStored)
{
    MFI_scale model;
    model.parse("<news_event_type>\n <name> DIVIDEND </name>\n <MFI> 3 0.6 0.4 0 </MFI>\n"
                " <keywords>\ndividend\n </keywords>\n <max_pos> 0.5 </max_pos>\n"
                " <max_neg> -0.5 </max_neg>\n <positive>\nraised\n </positive>\n"
                " <negative>\ncut\n </negative>\n</news_event_type>\n");
    host.classifier = [&model](news_article& item) { model.classify_article(item); };
    news_extraction news(host, no_pauses);
    news.update_news("http://news.example.com", page, "FTSE_100\nFTSE_250", page_address());

    const std::string abc = news_file("ABC.LSE");
    const std::string xbp = news_file("XBP.LSE");
    // ABC is in both subgroups, yet each of its two articles is stored once.
    EXPECT_EQ(count_of(abc, "<news_article>"), 2);
    EXPECT_EQ(count_of(abc, "raised its dividend"), 1);
    EXPECT_EQ(count_of(abc, "<closest_event_type> DIVIDEND </closest_event_type>"), 1);
    EXPECT_EQ(count_of(abc, "<closest_event_type> UNCLASSIFIED </closest_event_type>"), 1);
    // Body text is stored escaped, so a page cannot forge a field.
    EXPECT_EQ(count_of(abc, "Plc &amp; Partners"), 1);
    EXPECT_EQ(count_of(xbp, "<news_article>"), 1);
    // XBP:LSE names Xbp, not BP: BP gets nothing.
    EXPECT_EQ(news_file("BP.LSE"), "");
    // The link after the article (as both of its links), made absolute against the page's
    // address.
    EXPECT_EQ(count_of(abc, server.url("/news/abc-dividend.html")), 2);
    EXPECT_EQ(count_of(xbp, server.url("/news/story/xbp-demand.html")), 1);

    // Classified once per article, whatever the number of shares it reaches.
    EXPECT_EQ(host.classified, 3);
    const auto log = activity();
    EXPECT_EQ(starting_with(log, "News Update : articles found : 5").size(), 1u);
    EXPECT_EQ(starting_with(log, "Update News : loop : begin").size(), 1u);
    EXPECT_EQ(starting_with(log, "Update News : loop : complete").size(), 1u);
    EXPECT_EQ(starting_with(log, "Update News : All Complete").size(), 1u);
}

TEST_F(NewsUpdate, WithoutANewsModelArticlesStayUnclassified)
{
    news_extraction news(host, no_pauses);
    news.update_news("http://news.example.com", page, "FTSE_100", page_address());
    const std::string abc = news_file("ABC.LSE");
    EXPECT_EQ(count_of(abc, "<closest_event_type>  </closest_event_type>"), 2);
    EXPECT_EQ(count_of(abc, "<MFI> 0 0.5 0.5 0 </MFI>"), 2);
}

// A story page published at the given time (a meta element), with a heading, one paragraph
// and, when given, a box of related stories whose entries are links without times.
std::string story_page(const std::string& heading, const std::string& published,
                       const std::string& paragraph, const std::string& related = "")
{
    std::string page = "<html><head><meta charset=\"utf-8\"><title>" + heading +
                       " | Citywire</title>\n<meta property=\"article:published_time\" content=\"" +
                       published + "\">\n</head><body>\n<article>\n<h1>" + heading +
                       "</h1>\n<p>" + paragraph + "</p>\n</article>\n";
    if (!related.empty())
        page += "<aside class=\"related\"><h2>Related stories</h2>\n" + related + "</aside>\n";
    return page + "</body></html>\n";
}

std::string NewsUpdate::chair_page()
{
    return story_page(chair_headline, "2024-03-13T12:31:00Z",
                      "The board of BP Plc named a former banker as its chair on Wednesday.");
}

std::string NewsUpdate::chair_box_page()
{
    return story_page(
        "Oil shares rally as crude climbs above 90 dollars", "2024-03-13T16:42:00Z",
        "Oil shares rose in London as the price of crude climbed for a third day.",
        "<div class=\"related-item\"><a href=\"/news/bp-chair\">" + std::string(chair_headline) +
            "</a></div>\n");
}

// Three stories read in the order 1, 3, 2: the third's related box gives the second's
// headline first, under the third's time and page; the second's own page then puts its own
// time and page in that copy's place, and the box read again changes nothing. A new story
// days later whose headline repeats the stored one word for word is a new story: stored, and
// the log says so.
TEST_F(NewsUpdate, AStoryMetOnItsOwnPageIsKeptUnderItsOwnTimeNotABoxs)
{
    now = today + clock_of(18, 0);
    const std::string headline = chair_headline;
    const std::string first = server.url("/news/bp-terminal");
    const std::string second = server.url("/news/bp-chair");
    const std::string third = server.url("/news/oil-rally");
    const std::string page_1 = story_page(
        "BP Plc opens a new terminal in Rotterdam", "2024-03-13T08:10:00Z",
        "BP Plc opened its new fuel terminal in Rotterdam on Wednesday morning.");
    const std::string page_2 = chair_page();
    const std::string page_3 = chair_box_page();
    news_extraction news(host, no_pauses);
    const auto headline_copies = [&] { return stored_with_body("BP.LSE", headline); };
    news.update_news(first, page_1, "FTSE_100", first);
    news.update_news(third, page_3, "FTSE_100", third);
    std::vector<news_article> copies = headline_copies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].origin_url, third);  // as the box gave it
    EXPECT_EQ(copies[0].link1, second);

    const news_pass own = news.update_news(second, page_2, "FTSE_100", second);
    EXPECT_GT(own.fresh, 0);
    for (const bool box_again : {false, true}) {
        SCOPED_TRACE(box_again ? "the box read again" : "the story's own page read");
        if (box_again)
            news.update_news(third, page_3, "FTSE_100", third);
        copies = headline_copies();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].origin_url, second);
        EXPECT_EQ(copies[0].link1, second);
        EXPECT_NEAR(copies[0].dt_1, today + clock_of(12, 31), 1e-6);
        EXPECT_EQ(copies[0].time_1, "12:31");
    }
    EXPECT_EQ(starting_with(activity(), "News Update : corrected : BP.LSE").size(), 1u);
    // Beside the headline, the heading and paragraph of the first story and the paragraph of
    // the second, each once.
    EXPECT_EQ(count_of(news_file("BP.LSE"), "<news_article>"), 4);

    // Two days later, another story under the same words.
    now = today + 2 + clock_of(10, 0);
    const std::string later = server.url("/news/bp-chair-again");
    news.update_news(later,
                     story_page(headline, "2024-03-15T09:30:00Z",
                                "A second chair in three days for BP Plc, after the first stood down."),
                     "FTSE_100", later);
    equity& bp = share_of(host, "BP.LSE");
    const std::string later_file = test_support::read_bytes(
        bp.get_archive_folder() + news_file_name(bp.get_symbol(), today + 2));
    EXPECT_EQ(count_of(later_file, "<body> " + headline + " </body>"), 1);
    EXPECT_EQ(starting_with(activity(), "News Update : a new story : the same words were stored "
                                        "within 7 days under another link and time : BP.LSE : " +
                                            later)
                  .size(),
              1u);
}

// A better copy met while another command has the share's files (a deletion over them) is put
// off: the day file keeps the box's copy and the story stays one to correct, and the next pass
// that reads the story's page makes the correction, once, nothing else stored twice, though
// Stop is pressed while it is written.
TEST_F(NewsUpdate, ACorrectionPutOffWhileACommandHasTheFilesIsMadeAtTheNextPass)
{
    now = today + clock_of(18, 0);
    const std::string headline = chair_headline;
    const std::string own = server.url("/news/bp-chair");
    const std::string box = server.url("/news/oil-rally");
    const std::string own_page = chair_page();
    const std::string box_page = chair_box_page();
    news_extraction news(host, no_pauses);
    const auto headline_origins = [&] {
        std::vector<std::string> origins;
        for (const news_article& item : stored_with_body("BP.LSE", headline))
            origins.push_back(item.origin_url);
        return origins;
    };
    news.update_news(box, box_page, "FTSE_100", box);
    ASSERT_EQ(headline_origins(), std::vector<std::string>{box});
    {
        test_support::lock_holder other_command(share_of(host, "BP.LSE").rebuild_turn());
        news.update_news(own, own_page, "FTSE_100", own);
        EXPECT_FALSE(other_command.timed_out()) << "the pass waited for the command";
    }
    EXPECT_EQ(headline_origins(), std::vector<std::string>{box});
    EXPECT_EQ(starting_with(activity(), "News Update : correction put off, a command has the "
                                        "share's files : BP.LSE")
                  .size(),
              1u);
    EXPECT_TRUE(starting_with(activity(), "News Update : corrected : BP.LSE").empty());

    // The next pass, Stop pressed while the correction is written: a stop is heard between
    // shares, never in the middle of a story's correction.
    struct : handover_pause {
        bool stop_requested() const override { return stop; }
        bool stop = false;
    } stop_button;
    share_file_writes::set_look_hook(
        [&stop_button](const file_write_step&) { stop_button.stop = true; });
    news.update_news(own, own_page, "FTSE_100", own, stop_button);
    share_file_writes::set_look_hook({});
    EXPECT_TRUE(stop_button.stop);
    EXPECT_EQ(headline_origins(), std::vector<std::string>{own});
    EXPECT_EQ(starting_with(activity(), "News Update : corrected : BP.LSE").size(), 1u);
    // The headline and the paragraph of its page, each once.
    EXPECT_EQ(count_of(news_file("BP.LSE"), "<news_article>"), 2);

    // The correction kept when it was put off, made since by the page read again, is dropped
    // at the next try, not stored a second time.
    EXPECT_EQ(news.put_off_left(), "1 news correction (BP.LSE: 1)");
    EXPECT_EQ(news.make_put_off(), 0);
    EXPECT_EQ(news.put_off_left(), "");
    EXPECT_EQ(headline_origins(), std::vector<std::string>{own});
    EXPECT_EQ(count_of(news_file("BP.LSE"), "<news_article>"), 2);
}

// A story's stamped page and a copy with neither stamp nor dateline (its only link the
// site's, after it), read in either order and the copy again later: the copy's items bear only
// the moments they were read, and are the story's, stored once under its own time and link.
TEST_F(NewsUpdate, ACopyWithoutAStampIsTheStampedStorysInEitherOrder)
{
    news_extraction news(host, no_pauses);
    for (const bool copy_first : {false, true}) {
        const std::string town = copy_first ? "Leeds" : "Hull";
        SCOPED_TRACE(town);
        const std::string heading = "BP Plc opens a fuel depot in " + town;
        const std::string paragraph = "BP Plc said its depot in " + town + " opens in the spring.";
        const std::string address = server.url("/news/bp-" + town);
        const std::string stamped = story_page(heading, "2024-03-13T08:10:00Z", paragraph);
        const std::string copy_address = server.url("/print/bp-" + town);
        const std::string copy = "<html><body>\n<article>\n<h1>" + heading + "</h1>\n<p>" +
                                 paragraph + "</p>\n</article>\n<footer><a href=\"/about\">About "
                                 "us</a></footer>\n</body></html>\n";
        now = today + clock_of(10, 0);
        if (copy_first)
            news.update_news(copy_address, copy, "FTSE_100", copy_address);
        now = now + 7.0 / 1440;
        news.update_news(address, stamped, "FTSE_100", address);
        now = now + 7.0 / 1440;
        if (!copy_first)
            news.update_news(copy_address, copy, "FTSE_100", copy_address);
        now = today + clock_of(11, 0);
        EXPECT_EQ(news.update_news(copy_address, copy, "FTSE_100", copy_address).fresh, 0);

        expect_stored_once_as_stamped(news_file("BP.LSE"),
                                      {heading, paragraph.substr(0, paragraph.size() - 1)},
                                      address);
    }
}

// The same across a restart, with a copy that links to its own page but gives no time (a
// print page): the stamped story read after it puts its own time and link in the copy's
// place (it used to be "already stored", the copy's reading time and link kept), and a pass
// counts as new only the stories it stored for the first time, not the copies it corrected.
TEST_F(NewsUpdate, AStampedStoryCorrectsAnUnstampedCopyReadBeforeARestart)
{
    for (const bool copy_first : {false, true}) {
        const std::string town = copy_first ? "Leeds" : "Hull";
        SCOPED_TRACE(town);
        const std::string heading = "BP Plc opens a fuel depot in " + town;
        const std::string paragraph = "BP Plc said its depot in " + town + " opens in the spring.";
        const std::string address = server.url("/news/bp-" + town);
        const std::string stamped = story_page(heading, "2024-03-13T08:10:00Z", paragraph);
        const std::string copy_address = server.url("/print/bp-" + town);
        const std::string copy = "<html><body>\n<article>\n<h1>" + heading + "</h1>\n<p>" +
                                 paragraph + "</p>\n</article>\n<footer><a href=\"/print/bp-" +
                                 town + "\">Print this story</a></footer>\n</body></html>\n";
        const auto read_copy = [&](news_extraction& news) {
            return news.update_news(copy_address, copy, "FTSE_100", copy_address);
        };
        const auto read_stamped = [&](news_extraction& news) {
            return news.update_news(address, stamped, "FTSE_100", address);
        };
        now = today + clock_of(10, 0);
        news_pass first;
        {
            news_extraction news(host, no_pauses);
            first = copy_first ? read_copy(news) : read_stamped(news);
        }
        // A restart: the shares read what their news files hold afresh.
        test_host restarted{info};
        fill_map(restarted);
        news_extraction news(restarted, no_pauses);
        now = today + clock_of(10, 20);
        const news_pass second = copy_first ? read_stamped(news) : read_copy(news);
        EXPECT_EQ(first.fresh, 2);
        EXPECT_EQ(second.fresh, 0);

        expect_stored_once_as_stamped(
            test_support::read_bytes(share_of(restarted, "BP.LSE").get_archive_folder() +
                                     news_file_name("BP", today)),
            {heading, paragraph.substr(0, paragraph.size() - 1)}, address);
    }
}

// An index page, newest first, that later puts a new story (its own link and time) in the
// words of one it shows already: the new story is stored beside the old one, and said; read
// again, the page stores neither a second time.
TEST_F(NewsUpdate, ANewStoryInTheWordsOfAnOlderOneOnTheSamePageIsStored)
{
    now = today + clock_of(12, 0);
    const std::string headline = "BP Plc names a new chair as it resets its strategy";
    const auto item = [&](const char* time, const std::string& path) {
        return "<li><span class=\"time\">" + std::string(time) + "</span> <a href=\"" + path +
               "\">" + headline + "</a></li>\n";
    };
    const auto index = [](const std::string& items) {
        return "<html><body>\n<h1>Company news</h1>\n<ul>\n" + items + "</ul>\n</body></html>\n";
    };
    const std::string address = server.url("/news/index.html");
    const std::string older = index(item("09:15", "/news/bp-chair"));
    const std::string newer = index(item("11:40", "/news/bp-chair-again") + item("09:15", "/news/bp-chair"));
    news_extraction news(host, no_pauses);
    for (const std::string* text : {&older, &newer, &newer, &older}) {
        news.update_news(address, *text, "FTSE_100", address);
        now = now + 1.0 / 1440;
    }
    const std::string file = news_file("BP.LSE");
    EXPECT_EQ(count_of(file, "<body> " + headline + " </body>"), 2);
    EXPECT_EQ(count_of(file, server.url("/news/bp-chair-again")), 2);  // both of its links
    EXPECT_EQ(starting_with(activity(), "News Update : a new story : the same words were stored "
                                        "within 7 days under another link and time : BP.LSE : " +
                                            server.url("/news/bp-chair-again"))
                  .size(),
              1u);
}


TEST_F(NewsUpdate, PausesBetweenSharesAndArticles)
{
    // Keys of FTSE_100 and FTSE_250 without repeats: BP, ABC, XBP, GONE, ODD.
    news_extraction news(host, no_pauses);
    std::vector<news_article> articles(12);
    for (auto& item : articles)
        item.body = "Nothing about any listed share";
    news.offer_articles(articles, {"BP.LSE"}, pauses);
    // Short pauses after the 6th and 11th article, then the one between shares.
    EXPECT_EQ(pauses.clears, 3);
    EXPECT_EQ(pauses.sets, 3);
    EXPECT_TRUE(pauses.flag);

    pauses.clears = pauses.sets = 0;
    articles[0].body = "Abc Holdings Plc news";
    articles[1].body = "More Abc Holdings Plc news";
    EXPECT_EQ(news.offer_articles(articles, {"ABC.LSE", "GONE.LSE", "ODD.LSE"}, pauses), 2);
    // ABC: one pause per article taken and two short ones; one per key.
    EXPECT_EQ(pauses.clears, 2 + 2 + 3);
    EXPECT_EQ(host.map_depth, 0);
}

TEST_F(NewsUpdate, TheShareIsLookedUpAgainAfterAPause)
{
    std::vector<news_article> articles(3);
    for (auto& item : articles)
        item.body = "Abc Holdings Plc news";
    // While the locks are free the share leaves the map.
    pauses.on_pause = [this] { host.entities.erase("ABC.LSE"); };
    news_extraction news(host, no_pauses);
    const std::string folder = share_of(host, "ABC.LSE").get_archive_folder();
    EXPECT_EQ(news.offer_articles(articles, {"ABC.LSE"}, pauses), 1);
    EXPECT_EQ(count_of(test_support::read_bytes(folder + news_file_name("ABC", today)),
                       "<news_article>"),
              1);
}

TEST_F(NewsUpdate, AFailingShareIsSkippedAndTheOthersGoOn)
{
    // An unbalanced parenthesis in a company name is only text.
    host.entities["BP.LSE"] = make_share("BP", "FTSE_100", "Bp (Holdings", "BP.L");
    host.classifier = [](news_article& item) {
        if (item.body.find("dividend") != std::string::npos)
            throw std::runtime_error("model failed");
    };
    std::vector<news_article> articles(3);
    articles[0].body = "Abc Holdings Plc raised its dividend";
    articles[1].body = "Xbp Group sold a plant";
    articles[2].body = "Bp (Holdings said nothing";
    news_extraction news(host, no_pauses);
    EXPECT_EQ(news.offer_articles(articles, {"BP.LSE", "ABC.LSE", "XBP.LSE"}), 2);
    EXPECT_EQ(starting_with(errors(), "Update News : share skipped : ABC.LSE").size(), 1u);
    EXPECT_EQ(host.map_depth, 0);
}

TEST_F(NewsUpdate, NothingToDo)
{
    news_extraction news(host, no_pauses);
    news.update_news("src", "", "FTSE_100", "");
    news.update_news("src", page, "", "");
    EXPECT_TRUE(starting_with(activity(), "News Update").empty());

    news.update_news("src", page, "NO_SUCH_GROUP", "");
    EXPECT_EQ(starting_with(activity(), "News Update : articles found : ").size(), 1u);
    EXPECT_EQ(starting_with(errors(), "News Update : empty stocks list").size(), 1u);

    news.update_news("src", "nothing but lower case", "FTSE_100", "");
    EXPECT_EQ(starting_with(errors(), "News Update : process to article : no content").size(),
              1u);
    EXPECT_EQ(
        starting_with(errors(), "News Update : process to news article : no articles").size(),
        1u);
    EXPECT_EQ(starting_with(activity(), "News Update : articles found : ").size(), 1u);
}

TEST_F(NewsUpdate, PageToNewsArticles)
{
    const auto articles = ProcessToNewsArticles("src", page, page_address());
    ASSERT_NE(articles, nullptr);
    // The heading is a chunk too.
    ASSERT_EQ(articles->size(), 5u);
    for (const auto& item : *articles) {
        EXPECT_EQ(item.mfi_, MFI());
        EXPECT_EQ(item.closest_event_type, "");
        EXPECT_EQ(item.origin_url, "src");
    }
    const auto log = activity();
    for (const char* line : {"process to article : links", "process to article : dates",
                             "process to article : times",
                             "News Update : process to article - OK ",
                             "News Update : process to news article : OK"})
        EXPECT_EQ(starting_with(log, line).size(), 1u) << line;

    // Chunks, but none of a fitting length: no articles, without a "no content" line.
    EXPECT_EQ(ProcessToNewsArticles("src", "<p>Too short!  </p>", ""), nullptr);
    EXPECT_TRUE(starting_with(errors(), "News Update : process to article : no content").empty());
}

TEST(ArticleBodies, OneSearchAnswersForEveryBody)
{
    std::vector<news_article> articles(4);
    articles[0].body = "xxcd";
    articles[1].body = "efab ab";
    articles[2].body = "";
    articles[3].body = "zab";
    const article_bodies bodies(articles);
    // A match that runs from one body into the next counts for neither.
    EXPECT_EQ(bodies.naming(compiled_regex("(cd\nef)|(ab)")), (std::vector<char>{0, 1, 0, 1}));
    EXPECT_EQ(bodies.naming(compiled_regex(R"(\bab)")), (std::vector<char>{0, 1, 0, 0}));
    EXPECT_EQ(bodies.naming(compiled_regex("q")), (std::vector<char>{0, 0, 0, 0}));
}

TEST(NewsTermsExpression, WholeWordsLiterally)
{
    const std::string expression = news_terms_expression({"BP.L ", "Bp (Holdings", "", "3i"});
    EXPECT_TRUE(regex_contains("buy BP.L now", expression));
    EXPECT_FALSE(regex_contains("buy XBP.L now", expression));
    EXPECT_TRUE(regex_contains("Bp (Holdings", expression));
    EXPECT_FALSE(regex_contains("Bp Holdings", expression));
    EXPECT_TRUE(regex_contains("3i's results", expression));
    EXPECT_FALSE(regex_contains("3ix", expression));
    EXPECT_EQ(news_terms_expression({}), "");
}

} // namespace
