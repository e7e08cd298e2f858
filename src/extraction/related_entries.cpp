#include "extraction/related_entries.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "text/string_helpers.h"
#include "web/html_tags.h"

namespace {

// The elements that may hold an entry, or a box of them; phrase elements (links, times,
// emphasis) never stand for a whole entry.
constexpr std::array<std::string_view, 20> block_names = {
    "aside", "section", "article", "div", "li", "ul", "ol", "p", "h1", "h2",
    "h3",    "h4",      "h5",      "h6",  "figure", "header", "footer", "nav", "dl", "dd"};

bool is_block(const std::string& name)
{
    return std::find(block_names.begin(), block_names.end(), name) != block_names.end();
}

struct element {
    std::size_t start = 0;  // the opening tag's "<"
    std::size_t end = 0;    // one past the closing tag
    std::string name;
    bool box = false;
};

bool names_related(const html_tag& tag)
{
    for (const char* attribute : {"class", "id"})
        if (to_lower_copy(html_attribute(tag.text, attribute)).find("related") != std::string::npos)
            return true;
    return false;
}

bool holds(const element& outer, std::size_t at)
{
    return outer.start < at && at < outer.end;
}

} // namespace

void mark_related_entries(std::string& page)
{
    std::vector<element> elements;  // closed elements, in the order they close
    std::vector<element> open;
    std::vector<std::size_t> links;  // where each <a href> begins
    html_tag tag;
    for (std::size_t from = 0; next_html_tag(page, from, tag); from = tag.end) {
        if (tag.name == "a" && !tag.closing) {
            bool has_href = false;
            html_attribute(tag.text, "href", &has_href);
            if (has_href)
                links.push_back(tag.start);
            continue;
        }
        if (!is_block(tag.name))
            continue;
        if (!tag.closing) {
            open.push_back({tag.start, page.size(), tag.name, tag.name == "aside" || names_related(tag)});
            continue;
        }
        // A closing tag ends the nearest open element of its name, and those left open in it.
        const auto match = std::find_if(open.rbegin(), open.rend(),
                                        [&](const element& e) { return e.name == tag.name; });
        if (match == open.rend())
            continue;
        while (!open.empty()) {
            element done = std::move(open.back());
            open.pop_back();
            const bool last = done.name == tag.name;
            done.end = last ? tag.end : tag.start;
            elements.push_back(std::move(done));
            if (last)
                break;
        }
    }

    // The links stand in page order.
    const auto links_in = [&links](const element& e) {
        return std::lower_bound(links.begin(), links.end(), e.end) -
               std::upper_bound(links.begin(), links.end(), e.start);
    };
    std::vector<const element*> entries;
    for (const element& box : elements) {
        if (!box.box)
            continue;
        for (const std::size_t link : links) {
            if (!holds(box, link))
                continue;
            const element* entry = nullptr;
            bool in_item = false;
            for (const element& e : elements) {
                if (&e == &box || !holds(box, e.start) || e.end > box.end || !holds(e, link))
                    continue;
                if (e.name == "li")
                    in_item = true;
                if (links_in(e) == 1 && (entry == nullptr || e.end - e.start > entry->end - entry->start))
                    entry = &e;
            }
            if (entry != nullptr && !in_item &&
                std::find(entries.begin(), entries.end(), entry) == entries.end())
                entries.push_back(entry);
        }
    }
    // From the last to the first, so that the places of those before stay as they were.
    std::sort(entries.begin(), entries.end(),
              [](const element* a, const element* b) { return a->start > b->start; });
    for (const element* entry : entries) {
        page.insert(entry->end, "</li>");
        page.insert(entry->start, "<li>");
    }
}
