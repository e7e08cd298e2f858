#include "extraction/news_feed.h"

#include "dates/rss_date.h"
#include "extraction/publication_stamp.h"
#include "news/rss_items.h"
#include "platform/datetime.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

namespace {

// The moment the item was published, on the computer's clock; 0 when it gives none.
platform::TDateTime published_at(const std::string& item)
{
    const double stamped = parse_rss_date_time(rss_item_field(item, "pubDate"), 0.0);
    if (stamped > 0.0)
        return stamped;
    // RSS 1.0 writes a Dublin Core date, an ISO stamp.
    const publication_stamp dc = read_iso_stamp(rss_item_field(item, "dc:date"));
    return dc.found && dc.has_time ? dc.when : 0.0;
}

} // namespace

bool write_feed_as_index(std::string& text)
{
    if (text.find("<channel") == std::string::npos && text.find("<rdf:RDF") == std::string::npos)
        return false;
    if (!find_tagged_element(text, "item").found())
        return false;
    std::string page = "<html><body>\n<ul>\n";
    for (std::size_t from = 0;;) {
        const element_offsets at = find_tagged_element(text, "item", from);
        if (!at.found())
            break;
        from = at.close_pos + 1;
        const std::string item = tagged_element_content(text, at, "item");
        const std::string title = rss_item_field(item, "title");
        std::string link = rss_item_field(item, "link");
        replace_all(link, "\"", "%22");
        page += "<li>";
        page += link.empty() ? "<h3>" + title + "</h3>"
                             : "<a href=\"" + link + "\">" + title + "</a>";
        if (const platform::TDateTime when = published_at(item); when > 0.0)
            page += " <time>" + platform::FormatDateTime("dd mmm yyyy hh:mm", when) + "</time>";
        page += "\n<p>" + rss_item_field(item, "description") + "</p></li>\n";
    }
    text = page + "</ul>\n</body></html>\n";
    return true;
}
