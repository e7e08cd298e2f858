// The pieces of a news page: chunks (window and cleaning), links (decoding, rejection,
// de-duplication, absolute addresses), dates and times.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "extraction/page_pieces.h"
#include "extraction_fixture.h"

namespace {

using namespace extraction_test;
using ::testing::ElementsAre;

using PagePieces = extraction_fixture;

// A chunk of exactly n characters once cleaned: a capital, letters, "!" (the closing blank is
// trimmed).
std::string chunk_of(std::size_t n)
{
    return "C" + std::string(n - 2, 'x') + "! ";
}

std::vector<std::string> texts(const std::vector<text_match>& matches)
{
    std::vector<std::string> out;
    for (const auto& match : matches)
        out.push_back(match.text);
    return out;
}

std::vector<std::size_t> lengths(const std::vector<text_match>& matches)
{
    std::vector<std::size_t> out;
    for (const auto& match : matches)
        out.push_back(match.text.size());
    return out;
}

TEST_F(PagePieces, ChunkLengthWindow)
{
    struct row {
        int min, max;
        std::vector<std::size_t> kept;
    };
    const std::string page = chunk_of(9) + chunk_of(14) + chunk_of(15) + chunk_of(1000) +
                             chunk_of(1001) + chunk_of(12);
    const row rows[] = {
        {15, 1000, {15, 1000}},
        // The window never reaches below 10 or above 1000.
        {5, 5000, {14, 15, 1000, 12}},
        {12, 14, {14, 12}},
    };
    for (const row& r : rows) {
        const auto chunks = ExtractChunks(page, r.min, r.max);
        ASSERT_NE(chunks, nullptr);
        EXPECT_EQ(lengths(*chunks), r.kept) << r.min << ".." << r.max;
    }
}

TEST_F(PagePieces, ChunksAreCleanedAndOnePerText)
{
    const std::string page = "<td>Shares\tof Abc &amp;amp; Co\r rose  sharply today! "
                             "Unrelated line of text here! "
                             "Shares of Abc & Co rose sharply today! ";
    const auto chunks = ExtractChunks(page, 15, 1000);
    ASSERT_NE(chunks, nullptr);
    EXPECT_THAT(texts(*chunks), ElementsAre("Shares of Abc & Co rose sharply today!",
                                            "Unrelated line of text here!"));
    // The first of two equal chunks keeps its place; offsets are those of the raw matches,
    // which begin at the ">" that closes a tag.
    EXPECT_EQ((*chunks)[0].offset, 3);
    EXPECT_EQ((*chunks)[1].offset, static_cast<int>(page.find("Unrelated")));
}

TEST_F(PagePieces, NoChunkIsNullButNoneOfFittingLengthIsEmpty)
{
    EXPECT_EQ(ExtractChunks("", 15, 1000), nullptr);
    EXPECT_EQ(ExtractChunks("only lower case words here", 15, 1000), nullptr);
    const auto chunks = ExtractChunks(chunk_of(12), 15, 1000);
    ASSERT_NE(chunks, nullptr);
    EXPECT_TRUE(chunks->empty());
}

// A sentence ends at its full stop wherever the stop stands: before a blank, before the tag
// that closes a link text, a heading or a list item, before a closing quote, and at the end
// of the text. A stop inside a word or a number ends none.
TEST_F(PagePieces, ASentenceEndsAtItsFullStopBeforeATagAQuoteOrTheEnd)
{
    struct row {
        const char* page;
        std::vector<std::string> chunks;
    } rows[] = {
        {"<li><a href=\"/n/1\">Tesco raises \xBD of its prices by 3%, Tesco\x99 says.</a></li>",
         {"Tesco raises \xBD of its prices by 3%, Tesco\x99 says"}},
        {"<h2>Shell sells its stake in a gas field.</h2><p>Shell said the sale ends a review. </p>",
         {"Shell sells its stake in a gas field", "Shell said the sale ends a review"}},
        {"<a href=\"/n/2\">Tesco says \"prices will fall.\"</a>",
         {"Tesco says \"prices will fall.\""}},
        {"<p>Tesco said \"prices will fall.\" Shares rose 1.2% in London today. </p>",
         {"Tesco said \"prices will fall.\"", "Shares rose 1.2% in London today"}},
        {"A headline at the very end of the text.", {"A headline at the very end of the text"}},
        {"<a href=\"/n/3\">Shares of BP.L rose 1.2% on the news.</a>",
         {"Shares of BP.L rose 1.2% on the news"}},
        // An ellipsis keeps its dots, a quote its closing mark with the stop inside it.
        {"<a href=\"/n/4\">Markets wait for news...</a>", {"Markets wait for news..."}},
        {"<a href=\"/n/5\">Markets wait... and then rally</a>", {"Markets wait... and then rally"}},
    };
    for (const row& r : rows) {
        const auto chunks = ExtractChunks(r.page, 15, 1000);
        ASSERT_NE(chunks, nullptr) << r.page;
        EXPECT_EQ(texts(*chunks), r.chunks) << r.page;
    }
}

// A news index page with relative, absolute, duplicate, encoded and unwanted links.
const char* const news_index =
    "<a href=\"/news/abc-results.html\">Abc results</a>\n"
    "<a href=\"../markets/bp.html\">BP</a>\n"
    "<a href=\"http://news.example.com/news/abc-results.html\">again</a>\n"
    "See http://news.example.com/story?id=7 for more\n"
    "<a href=\"javascript:void(0)\">menu</a>\n"
    "<a href=\"http://ads.example.com/banner.gif\">ad</a>\n"
    "<a href=\"http://news.example.com/app%2Ejs\">script</a>\n"
    "<a href=\"http://news.example.com/java%73cript/run\">script</a>\n"
    "<a href=\"mailto:desk@example.com\">mail</a>\n"
    "<a href=\"ftp://files.example.com/report.zip\">report</a>\n"
    "<a href=\"http://news.example.com/Login.html\">Login</a>\n"
    "<a href=\"http://news.example.com/login.html\">login</a>\n"
    "<a href=\"http://news.example.com/chart.GIF\">chart</a>\n"
    "<a href=\"http://news.example.com/a%20b.html\">spaced</a>\n";

TEST_F(PagePieces, LinksAreDecodedThenFilteredOnePerTextInOffsetOrder)
{
    const auto links = ExtractLinks(news_index, "http://news.example.com/news/index.html");
    ASSERT_NE(links, nullptr);
    EXPECT_THAT(texts(*links), ElementsAre("http://news.example.com/news/abc-results.html",
                                           "http://news.example.com/markets/bp.html",
                                           "http://news.example.com/story?id=7",
                                           "http://news.example.com/Login.html",
                                           "http://news.example.com/chart.GIF",
                                           "http://news.example.com/a b.html"));
    EXPECT_TRUE(std::is_sorted(links->begin(), links->end(), match_offset_less));
    EXPECT_NE(ExtractLinks("", "http://x.example.com/"), nullptr);
}

TEST(UrlDecode, EscapesAndStrayPercentSigns)
{
    EXPECT_EQ(url_decode("a%2Ejs"), "a.js");
    EXPECT_EQ(url_decode("a%2ejs"), "a.js");
    EXPECT_EQ(url_decode("100%"), "100%");
    EXPECT_EQ(url_decode("%zz%4"), "%zz%4");
    EXPECT_EQ(url_decode("a+b"), "a+b");
}

TEST(WantedLink, SchemesAndRejectList)
{
    EXPECT_TRUE(is_wanted_link("http://x.example.com/a.html"));
    EXPECT_TRUE(is_wanted_link("HTTPS://x.example.com/a.jpeg.html"));
    EXPECT_FALSE(is_wanted_link("https://x.example.com/page.jsp"));
    EXPECT_FALSE(is_wanted_link("file:///etc/passwd"));
    EXPECT_FALSE(is_wanted_link("javascript:alert(1)"));
    EXPECT_FALSE(is_wanted_link("http://x.example.com/subscribe"));
}

TEST_F(PagePieces, DatesAndTimes)
{
    const std::string page = "Published 12 March 2024, updated 14:05 GMT and 3:30 pm";
    const auto dates = ExtractDates(page);
    ASSERT_NE(dates, nullptr);
    ASSERT_FALSE(dates->empty());
    EXPECT_EQ((*dates)[0].offset, static_cast<int>(page.find("12 March")));
    const auto times = ExtractTimes(page);
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->size(), 2u);
    EXPECT_EQ((*times)[0].offset, static_cast<int>(page.find("14:05")));
    EXPECT_EQ((*times)[1].offset, static_cast<int>(page.find("3:30")));
    EXPECT_TRUE(ExtractTimes("")->empty());
}

} // namespace
