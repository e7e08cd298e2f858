/*
 * Indexes the elements at one record's own level and answers look-ups by name from that index. The
 * constructor fills elements_ and stray_closings_ with views into the caller's text; find picks an
 * entry, value cuts out and trims its content, and the typed readers convert that. The damage
 * checks work from the same index, and refuse_if_missing turns their list of names into an
 * exception. Look-ups move last_found_ even though they are const, so threads sharing one reader
 * need a lock of their own.
 */
#include "trades/record_reader.h"

#include <algorithm>
#include <cstdint>

#include "text/conversions.h"
#include "runtime/logs.h"
#include "text/text_search.h"
#include "trades/record_writer.h"
#include "trades/transaction_cost.h"

namespace {

// The offset of "</tag>" from `from`, npos when there is none.
std::size_t find_closing(std::string_view text, std::string_view tag, std::size_t from)
{
    // "</tag>" on the stack: a record of thirty fields makes thirty of them.
    char closing[64];
    // The 3 counts "</" and ">": tags of up to 61 characters fit the buffer, longer ones take a
    // heap string.
    if (tag.size() + 3 > sizeof closing)
        return find_text(text, "</" + std::string(tag) + ">", from);
    closing[0] = '<';
    closing[1] = '/';
    std::copy(tag.begin(), tag.end(), closing + 2);
    closing[tag.size() + 2] = '>';
    return find_text(text, std::string_view(closing, tag.size() + 3), from);
}

} // namespace

record_reader::record_reader(std::string_view text, unclosed form) : text_(text)
{
    elements_.reserve(32);
    // Each element opened at the record's own level runs to the first closing tag of its name;
    // the search goes on after that closing tag, so the text is passed over once.
    std::size_t pos = 0;
    std::uint64_t seen = 0;  // a bit for each name seen, by a small hash
    while (pos < text_.size()) {
        const std::size_t open = text_.find('<', pos);
        if (open == std::string_view::npos)
            break;
        // A "<" with another "<" before its ">" stands alone (typed into an older file).
        const std::size_t end = text_.find_first_of("<>", open + 1);
        if (end == std::string_view::npos)
            break;
        // The scan resumes at the second "<", not after it, since that one may open a real
        // element: in "5 < 6<id>" the "<" of "<id>" is tried next.
        if (text_[end] == '<') {
            pos = end;
            continue;
        }
        const std::string_view name = text_.substr(open + 1, end - open - 1);
        if (name.empty()) {  // "<>" opens nothing
            pos = end + 1;
            continue;
        }
        if (name.starts_with('/')) {
            stray_closings_.emplace_back(name.substr(1), open);
            pos = end + 1;
            continue;
        }
        // In "<leg><cost>1</cost></leg>" the closing tag of leg stands at 19, so the scan goes on
        // at 19 + 3 + 3 = 25 and the inner cost is never indexed.
        const std::size_t close = find_closing(text_, name, end + 1);
        // A name that may have stood before is looked for among the earlier ones.
        const std::uint64_t bit = std::uint64_t{1}
                                  << ((name.size() * 7 + static_cast<unsigned char>(name.front()) +
                                       static_cast<unsigned char>(name.back()) * 3) % 64);
        // Equal names share a bit, so a clear bit proves the name new; a set one may be a
        // collision, and then the names are compared. "id" gives 14 + 105 + 300 = 419, which is
        // bit 35. The test comes before push_back, or the new element would match itself.
        if ((seen & bit) != 0 && !names_repeat_)
            names_repeat_ = std::any_of(elements_.begin(), elements_.end(),
                                        [&](const element& e) { return e.name == name; });
        seen |= bit;
        elements_.push_back({name, open, close});
        // The element is already stored with close_pos npos, so opens() finds it while has() and
        // whole() refuse it.
        if (close == std::string_view::npos) {
            // Never closed: it runs to the end, and nothing after it is at this level; or
            // it ends with its line.
            const std::size_t line_end = text_.find('\n', end);
            if (form == unclosed::runs_to_end || line_end == std::string_view::npos)
                break;
            pos = line_end + 1;
            continue;
        }
        pos = close + name.size() + 3;
    }
}

// Goes once round the index, starting at the last match itself, so asking whole() and then
// number() for one tag hits at once. The pointer stays good for the reader's life, as elements_
// does not change after the constructor.
const record_reader::element* record_reader::find(std::string_view tag) const
{
    const std::size_t n = elements_.size();
    const std::size_t from = names_repeat_ ? 0 : last_found_;
    for (std::size_t k = 0; k < n; ++k) {
        // Wraps past the end: with n = 5 and from = 3 the order is 3, 4, 0, 1, 2.
        const std::size_t i = from + k < n ? from + k : from + k - n;
        if (elements_[i].name == tag) {
            last_found_ = i;
            return &elements_[i];
        }
    }
    return nullptr;
}

std::string_view record_reader::value(std::string_view tag) const
{
    constexpr std::string_view blanks = "\n \t";
    const element* at = find(tag);
    if (at == nullptr || at->close_pos == std::string_view::npos)
        return {};
    // The 2 counts "<" and ">": in "<id> 7 </id>" the content starts at 4 and the closing tag at
    // 7, which leaves " 7 " and, trimmed, "7".
    const std::size_t start = at->open_pos + tag.size() + 2;
    const std::string_view content = text_.substr(start, at->close_pos - start);
    const std::size_t first = content.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = content.find_last_not_of(blanks);
    return content.substr(first, last - first + 1);
}

std::string record_reader::text(std::string_view tag) const
{
    const std::string_view content = value(tag);
    // Most fields hold no escape: they are copied as they stand.
    if (content.find('&') == std::string_view::npos)
        return std::string(content);
    return unescape_tagged_text(content);
}

double record_reader::number(std::string_view tag) const
{
    return string_to_double(value(tag));
}

// The fallback covers only an element that is lost or damaged. A whole one whose content is no
// number still goes through number() and gives its failure value.
double record_reader::number_or(std::string_view tag, double fallback, std::string_view what) const
{
    if (whole(tag))
        return number(tag);
    log_error(std::string(what) + " lacks " + std::string(tag) + " : read as its default " +
              record_number_text(fallback, 12));
    return fallback;
}

int record_reader::integer(std::string_view tag) const
{
    return string_to_int(value(tag));
}

bool record_reader::flag(std::string_view tag) const
{
    return string_to_bool(value(tag));
}

transaction_cost record_reader::cost() const
{
    transaction_cost cost;
    cost.read_tagged_text(value("cost"));
    return cost;
}

bool record_reader::has(std::string_view tag) const
{
    const element* at = find(tag);
    return at != nullptr && at->close_pos != std::string_view::npos;
}

// An element that properly holds closed elements of its own fails this test too, so has() is the
// question to ask about such a one.
bool record_reader::whole(std::string_view tag) const
{
    return has(tag) && value(tag).find("</") == std::string_view::npos;
}

// The names returned are views, into the caller's tags or, for stray closings, into the record's
// text, so both must outlive the list.
std::vector<std::string_view> record_reader::missing(std::initializer_list<std::string_view> tags) const
{
    std::vector<std::string_view> absent;
    for (const std::string_view tag : tags)
        if (!whole(tag))
            absent.push_back(tag);
    for (const auto& [lost, at] : stray_closings_)
        if (std::find(absent.begin(), absent.end(), lost) == absent.end())
            absent.push_back(lost);
    return absent;
}

std::size_t record_reader::offset_of(std::string_view tag) const
{
    if (const element* at = find(tag))
        return at->open_pos;
    for (const auto& [lost, at] : stray_closings_)
        if (lost == tag)
            return at;
    return std::string_view::npos;
}

bool record_reader::optional_whole(std::string_view tag, std::vector<std::string_view>& absent) const
{
    if (!opens(tag))
        return false;
    if (whole(tag))
        return true;
    if (std::find(absent.begin(), absent.end(), tag) == absent.end())
        absent.push_back(tag);
    return false;
}

std::string_view record_content(std::string_view text, std::string_view root)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // The order of these tests matters: compare throws when its offset is past the end, and the
    // last offset is known to be in range only once the root name has matched.
    if (first == std::string_view::npos || text.compare(first, 1, "<") != 0 ||
        text.compare(first + 1, root.size(), root) != 0 ||
        text.compare(first + 1 + root.size(), 1, ">") != 0)
        return text;
    const record_reader outer(text);
    // missing({}) lists stray closing tags alone. In "<t><t>1</t></t>" the first "</t>" ends the
    // outer element and the second is left stray, so the text is returned unchanged.
    if (!outer.has(root) || outer.missing({}).size() != 0)
        return text;
    const std::size_t start = first + root.size() + 2;
    const std::size_t close = find_closing(text, root, start);
    // Anything but blanks after the closing tag means the root is not the whole text:
    // "<t>1</t><t>2</t>" comes back as it is.
    if (text.find_first_not_of(" \t\r\n", close + root.size() + 3) != std::string_view::npos)
        return text;
    return text.substr(start, close - start);
}

void refuse_if_missing(std::string_view what, const std::vector<std::string_view>& missing)
{
    if (missing.empty())
        return;
    std::string names;
    for (const std::string_view tag : missing) {
        if (!names.empty())
            names += ", ";
        names += tag;
    }
    throw damaged_record(std::string(what) + " lacks " + names);
}
