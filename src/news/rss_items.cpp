#include "news/rss_items.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "dates/rss_date.h"
#include "platform/datetime.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "web/character_references.h"
#include "web/html_text.h"

namespace {

void remove_cdata_markers(std::string& text)
{
    replace_all(text, "<![CDATA[", "");
    replace_all(text, "]]>", "");
}

// A field as its text: a CDATA section is taken literally, anything else has its entities
// decoded.
std::string field_text(std::string field)
{
    if (field.find("<![CDATA[") != std::string::npos) {
        remove_cdata_markers(field);
        return field;
    }
    return decode_character_references(field, true);
}

// The trimmed content of the first <tag> ... </tag> of the item; "" when missing.
std::string item_field(std::string_view item, std::string_view tag)
{
    return tagged_element_content(item, find_tagged_element(item, tag, 0), tag);
}

} // namespace

std::string rss_item_field(std::string_view item, std::string_view tag)
{
    return field_text(item_field(item, tag));
}

std::string clean_rss_title(std::string title)
{
    // Numeric references first ("&#8217;"); the named entities go with the HTML clean-up,
    // after the tags, so that an escaped tag stays text.
    title = decode_character_references(title, false);
    keeping_ellipses(title, [](std::string& text) { html_to_text(text); });
    // Then every other named entity (&Oslash;, &Scaron; ...), as a news page's are read.
    decode_page_entities(title);
    // A no-break space, raw or "&#160;", is the blank "&nbsp;" gives.
    std::replace(title.begin(), title.end(), '\xA0', ' ');
    fold_whitespace(title);
    replace_all(title, "\n", "");
    replace_all(title, "\r", "");
    remove_cdata_markers(title);
    return title;
}

std::vector<news_article> parse_rss_items(std::string_view text, const std::string& source)
{
    std::vector<news_article> articles;
    for (rss_item& item : read_rss_items(text, source))
        articles.push_back(std::move(item.article));
    return articles;
}

std::vector<rss_item> read_rss_items(std::string_view text, const std::string& source)
{
    std::vector<rss_item> items;
    std::size_t from = 0;
    while (from < text.size()) {
        const element_offsets at = find_tagged_element(text, "item", from);
        if (!at.found())
            break;
        const std::string item = tagged_element_content(text, at, "item");

        // "&amp;" inside an address is a plain "&" of its query.
        const std::string link = rss_item_field(item, "link");

        const platform::TDateTime now = platform::Now();
        // No stamp reads as this: every date an RSS item can carry lies far after it.
        constexpr double no_date = -1e9;
        platform::TDateTime published = no_date;
        try {
            published = parse_rss_date_time(rss_item_field(item, "pubDate"), no_date);
        } catch (const std::exception&) {
            published = no_date;
        }
        bool dated = published != no_date;
        // No item is dated after it was read: one whose date lies ahead (a feed's clock
        // running fast, an item dated for an event to come) is dated when read, as an undated
        // one is.
        if (dated && published > now)
            dated = false;
        if (!dated)
            published = now;

        news_article a;
        a.origin_url = source;
        a.position_found = 0;
        a.body = clean_rss_title(item_field(item, "title"));
        a.link1 = link;
        a.link2 = link;
        a.time_created = now;
        a.dt_1 = published;
        a.dt_2 = published;
        a.date_1 = platform::DateToStr(published);
        a.date_2 = a.date_1;
        a.time_1 = platform::TimeToStr(published);
        a.time_2 = a.time_1;
        items.push_back({std::move(a), dated});

        from = at.close_pos + 1;
    }
    return items;
}
