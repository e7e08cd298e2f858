#include "extraction/related_entries.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "dates/time_recognition.h"
#include "text/string_helpers.h"
#include "web/html_tags.h"

namespace {

// The elements that may hold an entry, or a box of them; phrase elements (links, times,
// emphasis) never stand for a whole entry.
constexpr std::array<std::string_view, 24> block_names = {
    "aside", "section", "article", "div", "li", "ul", "ol", "p", "h1", "h2",
    "h3",    "h4",      "h5",      "h6",  "figure", "header", "footer", "nav", "dl", "dd",
    "table", "tbody",   "tr",      "td"};

bool is_block(const std::string& name)
{
    return std::find(block_names.begin(), block_names.end(), name) != block_names.end();
}

struct element {
    std::size_t start = 0;  // the opening tag's "<"
    std::size_t end = 0;    // one past the closing tag
    std::string name;
    std::string kind;  // the class attribute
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

// The text of an element that gives an entry's time: short, and holding a clock time
// ("09:10", "4:30 PM ET", "13 March 2024 16:30", "Updated 09:10") or naming its day alone
// ("yesterday"), not an address whose host or port reads as one.
bool names_a_clock(std::string_view text)
{
    constexpr std::size_t longest = 48;
    constexpr std::string_view blanks = " \t\r\n";
    while (!text.empty() && blanks.find(text.front()) != std::string_view::npos)
        text.remove_prefix(1);
    while (!text.empty() && blanks.find(text.back()) != std::string_view::npos)
        text.remove_suffix(1);
    return !text.empty() && text.size() <= longest && text.find("://") == std::string_view::npos &&
           (find_clock(text, 0).found || named_day_alone(text) >= 0);
}

} // namespace

namespace {

struct page_elements {
    std::vector<element> closed;      // in the order they close
    std::vector<std::size_t> links;   // where each <a href> begins, in page order
    // Where each <time> begins, and each element whose short text alone names a clock time
    // ("<span class="time">09:10</span>", "<td>09:10</td>"), in page order.
    std::vector<std::size_t> times;
};

page_elements elements_of(const std::string& page)
{
    page_elements found;
    std::vector<element> open;
    html_tag tag;
    html_tag previous;
    bool after_opening = false;  // `previous` is an opening tag
    for (std::size_t from = 0; next_html_tag(page, from, tag); previous = tag, from = tag.end) {
        // An element that holds only text, and that a short one naming a clock time, gives
        // its entry's time as a <time> element would.
        const bool leaf = after_opening && tag.closing && tag.name == previous.name &&
                          tag.name != "time";
        after_opening = !tag.closing;
        if (leaf && names_a_clock(std::string_view(page).substr(previous.end,
                                                                tag.start - previous.end)))
            found.times.push_back(previous.start);
        if (tag.name == "a" && !tag.closing) {
            bool has_href = false;
            html_attribute(tag.text, "href", &has_href);
            if (has_href)
                found.links.push_back(tag.start);
            continue;
        }
        if (tag.name == "time" && !tag.closing) {
            found.times.push_back(tag.start);
            continue;
        }
        if (!is_block(tag.name))
            continue;
        if (!tag.closing) {
            open.push_back({tag.start, page.size(), tag.name, html_attribute(tag.text, "class"),
                            tag.name == "aside" || names_related(tag)});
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
            found.closed.push_back(std::move(done));
            if (last)
                break;
        }
    }
    return found;
}

// How many of the places (in page order) lie inside the element.
long count_in(const std::vector<std::size_t>& places, const element& e)
{
    return std::lower_bound(places.begin(), places.end(), e.end) -
           std::upper_bound(places.begin(), places.end(), e.start);
}

// From the last to the first, so that the places of those before stay as they were.
void mark_as_items(std::string& page, std::vector<const element*>& entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const element* a, const element* b) { return a->start > b->start; });
    for (const element* entry : entries) {
        page.insert(entry->end, "</li>");
        page.insert(entry->start, "<li>");
    }
}

} // namespace

void mark_related_entries(std::string& page)
{
    const page_elements found = elements_of(page);
    const std::vector<element>& elements = found.closed;
    const std::vector<std::size_t>& links = found.links;

    // The links stand in page order.
    const auto links_in = [&links](const element& e) { return count_in(links, e); };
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
    mark_as_items(page, entries);
}

void mark_timed_entries(std::string& page)
{
    const page_elements found = elements_of(page);
    const auto inside = [](const element& inner, const element& outer) {
        return &inner != &outer && outer.start <= inner.start && inner.end <= outer.end;
    };
    const auto in_item = [&](const element& e) {
        return std::any_of(found.closed.begin(), found.closed.end(), [&](const element& item) {
            return item.name == "li" && (inside(e, item) || inside(item, e));
        });
    };
    // Elements that hold one link and one time, and are no list item and hold none.
    std::vector<const element*> candidates;
    for (const element& e : found.closed)
        if (e.name != "li" && count_in(found.links, e) == 1 && count_in(found.times, e) == 1 &&
            !in_item(e))
            candidates.push_back(&e);
    // An entry is the largest of them: none holds it.
    std::vector<const element*> entries;
    for (const element* e : candidates)
        if (std::none_of(candidates.begin(), candidates.end(),
                         [&](const element* other) { return inside(*e, *other); }))
            entries.push_back(e);
    // The smallest element that holds e; null at the top.
    const auto parent = [&](const element& e) {
        const element* smallest = nullptr;
        for (const element& outer : found.closed)
            if (inside(e, outer) && outer.start < e.start &&
                (smallest == nullptr || outer.end - outer.start < smallest->end - smallest->start))
                smallest = &outer;
        return smallest;
    };
    std::vector<const element*> parents;
    for (const element* e : entries)
        parents.push_back(parent(*e));
    // An element written as a timed entry is (the same element of the same class, beside
    // one) that holds one link and no time is a headline the index gives no time: an entry of
    // its own too, so that it takes its own link and no neighbour's time.
    const std::size_t timed = entries.size();
    for (const element& e : found.closed) {
        if (count_in(found.times, e) != 0 || count_in(found.links, e) != 1)
            continue;
        bool alike = false;
        const element* its_parent = nullptr;
        for (std::size_t i = 0; i < timed && !alike; ++i) {
            if (entries[i]->name != e.name || entries[i]->kind != e.kind)
                continue;
            if (its_parent == nullptr)
                its_parent = parent(e);
            alike = parents[i] == its_parent;
        }
        if (alike && !in_item(e))
            entries.push_back(&e);
    }
    // One such element is a story's own link and time, no index.
    if (entries.size() < 2)
        return;
    mark_as_items(page, entries);
}
