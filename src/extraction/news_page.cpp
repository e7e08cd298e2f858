#include "extraction/news_page.h"

#include "extraction/article_creation.h"
#include "extraction/news_feed.h"
#include "extraction/page_pieces.h"
#include "extraction/publication_stamp.h"
#include "extraction/related_entries.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"
#include "web/character_references.h"
#include "web/html_tags.h"
#include "web/html_text.h"

namespace {

constexpr int shortest_chunk = 15;
constexpr int longest_chunk = 1000;

// Runs one leaf search; a failure leaves its list out.
template <class Search>
std::unique_ptr<std::vector<text_match>> optional_piece(Search search, const char* done,
                                                        const char* failed)
{
    try {
        auto found = search();
        log_activity(done);
        return found;
    } catch (...) {
        log_error(failed);
        return nullptr;
    }
}

// The line that names a story's author and when it was published ("By Jane Smith &middot;
// Newswire &middot; Published ..."): no news of its own, and its stamp is read from the
// markup.
bool is_byline(const html_tag& opening)
{
    if (opening.name == "address")
        return true;
    if (to_lower_copy(html_attribute(opening.text, "rel")) == "author" ||
        to_lower_copy(html_attribute(opening.text, "itemprop")) == "author")
        return true;
    for (const std::string& word : split_string(to_lower_copy(html_attribute(opening.text, "class")),
                                                " \t\r\n-_"))
        if (word == "byline" || word == "author" || word == "authors")
            return true;
    return false;
}

} // namespace

std::unique_ptr<std::vector<article>> ProcessToArticle(const std::string& identifier,
                                                       const std::string& text,
                                                       const std::string& page_address)
{
    // A page or file holding UTF-8 that reached here undecoded (a news file, a page whose
    // reply named an 8-bit charset it does not keep to) is read as the Windows-1252 text the
    // rest of the road works in; bytes that are no UTF-8 sequence stay as they are. The text
    // was decoded once already: its own charset declaration is not read a second time.
    std::string plain = platform::has_utf8_sequence(text) ? platform::utf8_to_cp1252(text) : text;
    write_feed_as_index(plain);
    // The markup's own stamp is read before the scripts (a JSON-LD block) are taken out.
    publication_stamp published = publication_stamp_in_markup(plain);
    remove_non_text_elements(plain);
    remove_elements_where(plain, is_byline);
    // Other stories boxed on a story's page are headlines of their own, as on an index page.
    mark_related_entries(plain);
    // So are an index's headlines written as other elements than list items.
    mark_timed_entries(plain);
    // The <time> of one such entry is its own, not the page's.
    if (published.from_time_elements)
        published = publication_stamp_in_markup(plain);
    // An entry's stamp ("2025-11-04T07:02:00Z") is read as the moment it names.
    put_time_stamps_on_the_clock(plain);
    // So is an entry's day named without a clock ("yesterday").
    put_named_days_on_the_calendar(plain);
    // Read while the paragraphs' tags still show where each begins.
    if (!published.found)
        published = publication_stamp_in_dateline(plain);
    keeping_ellipses(plain, [](std::string& text) { html_to_text(text); });
    decode_page_entities(plain);

    std::unique_ptr<std::vector<text_match>> chunks;
    try {
        chunks = ExtractChunks(plain, shortest_chunk, longest_chunk);
    } catch (...) {
        log_error("News Update : process to article : exception : extract chunk");
        return nullptr;
    }
    if (!chunks) {
        log_error("News Update : process to article : no content");
        return nullptr;
    }

    const auto links = optional_piece([&] { return ExtractLinks(plain, page_address); },
                                      "process to article : links",
                                      "process to article : links : fail");
    const auto dates = optional_piece([&] { return ExtractDates(plain); },
                                      "process to article : dates",
                                      "process to article : dates : fail");
    const auto times = optional_piece([&] { return ExtractTimes(plain); },
                                      "process to article : times",
                                      "process to article : times : fail");

    // A story's text links to the story when it was read from the web (a local file read as
    // news is no link). The page was read because it is news: the words that keep
    // advertising and scripts out of a page's links ("subscribe", ".js" of "story.jsp") do
    // not take its own address away.
    const std::string own_address = is_web_address(page_address) ? page_address : std::string();
    try {
        auto articles =
            CreateArticle(identifier, links.get(), chunks.get(), dates.get(), times.get(),
                          page_dating{published, find_list_items(plain), own_address});
        log_activity("News Update : process to article - OK ");
        return articles;
    } catch (...) {
        log_error("process to article : article : fail");
        return nullptr;
    }
}

std::unique_ptr<std::vector<news_article>> ProcessToNewsArticles(const std::string& identifier,
                                                                 const std::string& text,
                                                                 const std::string& page_address)
{
    std::unique_ptr<std::vector<article>> articles;
    try {
        articles = ProcessToArticle(identifier, text, page_address);
    } catch (...) {
        log_error("News Update : process to news article : exception : article creation");
        return nullptr;
    }
    if (!articles) {
        log_error("News Update : process to news article : no articles");
        return nullptr;
    }
    auto news = std::make_unique<std::vector<news_article>>();
    news->reserve(articles->size());
    for (const article& item : *articles)
        news->emplace_back(item, MFI(), std::string());
    log_activity("News Update : process to news article : OK");
    return news;
}
