#pragma once
// The items of one fetched RSS feed as news articles: the item's title as the body, its link
// and its publication date-time. Only "item", "title", "link" and "pubDate" are read; the
// feed's structure is not checked, and the articles are not classified.
#include <string>
#include <string_view>
#include <vector>

#include "news/news_article.h"

// One article per <item> ... </item> in text order; `source` becomes each article's
// origin_url. An item without a title or date still gives an article (empty body, the time
// of parsing). An opening tag with attributes is not an item; an item whose closing tag is
// missing ends the list.
std::vector<news_article> parse_rss_items(std::string_view text, const std::string& source);

// The same items, each with whether its publication date was given, could be read and lies
// no later than the reading. An undated item takes the time it is read as its date, so it
// carries no date of its own to tell one read of it from the next; so does an item dated
// ahead of the reading, which no item is.
struct rss_item {
    news_article article;
    bool dated = false;
};
std::vector<rss_item> read_rss_items(std::string_view text, const std::string& source);

// The text of the item's first <tag> field: a CDATA section taken literally, anything else
// with its character references decoded (a description's escaped markup becomes markup); ""
// when the item has none.
std::string rss_item_field(std::string_view item, std::string_view tag);

// A feed title as plain text: formatting tags to blanks, entities decoded, "..." to "-",
// whitespace folded, line breaks removed (two lines join without a blank), CDATA markers gone.
std::string clean_rss_title(std::string title);
