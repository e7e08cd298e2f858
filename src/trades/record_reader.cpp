#include "trades/record_reader.h"

#include <algorithm>

#include "text/conversions.h"
#include "text/text_search.h"
#include "trades/transaction_cost.h"

record_reader::record_reader(std::string_view text) : text_(text)
{
    opening_tags_.reserve(48);
}

std::size_t record_reader::index_until(std::string_view tag) const
{
    // Each "<" opens a candidate tag that ends at the first ">" before the next "<"; the
    // stretches between two "<" never overlap, so the indexing is linear in the text.
    std::size_t open = text_.find('<', indexed_to_);
    while (open != std::string_view::npos) {
        const std::size_t next = text_.find('<', open + 1);
        indexed_to_ = next == std::string_view::npos ? text_.size() : next;
        const std::string_view stretch = text_.substr(open + 1, indexed_to_ - open - 1);
        const std::size_t end = stretch.find('>');
        if (end != std::string_view::npos && !stretch.starts_with('/')) {
            opening_tags_.emplace_back(stretch.substr(0, end), open);
            if (opening_tags_.back().first == tag)
                return open;
        }
        open = next;
    }
    indexed_to_ = text_.size();
    return std::string_view::npos;
}

element_offsets record_reader::find(std::string_view tag) const
{
    element_offsets at;
    const auto found = std::find_if(opening_tags_.begin(), opening_tags_.end(),
                                    [&](const auto& entry) { return entry.first == tag; });
    at.open_pos = found != opening_tags_.end() ? found->second : index_until(tag);
    if (at.open_pos == std::string_view::npos)
        return at;
    // "</tag>" on the stack: a record of thirty fields makes thirty of them.
    char closing[64];
    if (tag.size() + 3 <= sizeof closing) {
        closing[0] = '<';
        closing[1] = '/';
        std::copy(tag.begin(), tag.end(), closing + 2);
        closing[tag.size() + 2] = '>';
        at.close_pos =
            find_text(text_, std::string_view(closing, tag.size() + 3), at.open_pos);
    } else {
        at.close_pos = find_text(text_, "</" + std::string(tag) + ">", at.open_pos);
    }
    return at;
}

std::string_view record_reader::value(std::string_view tag) const
{
    constexpr std::string_view blanks = "\n \t";
    const std::string_view content = tagged_element_raw_view(text_, find(tag), tag);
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
    return find(tag).found();
}

std::vector<std::string_view> record_reader::missing(std::initializer_list<std::string_view> tags) const
{
    std::vector<std::string_view> absent;
    for (const std::string_view tag : tags)
        if (!has(tag) || value(tag).find("</") != std::string_view::npos)
            absent.push_back(tag);
    return absent;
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
