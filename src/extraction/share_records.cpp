#include "extraction/share_records.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "equity/equity.h"
#include "extraction/symbol_price_search.h"

namespace {

bool is_space_byte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// `name` stands at `at` as a name of its own: not the end of a longer word, and followed by
// white space or the page's end, as a share's name before its price is.
bool names_at(std::string_view text, std::size_t at, std::string_view name)
{
    if (name.empty() || text.compare(at, name.size(), name) != 0)
        return false;
    if (at > 0 && is_symbol_word_byte(text[at - 1]) && is_symbol_word_byte(name.front()))
        return false;
    const std::size_t after = at + name.size();
    return after == text.size() || is_space_byte(text[after]);
}

void add_name(std::vector<std::string>& names, const std::string& name)
{
    if (!name.empty())
        names.push_back(name);
}

} // namespace

std::vector<std::string> share_names(const equity& share, page_naming naming)
{
    std::vector<std::string> names;
    switch (naming) {
    case page_naming::symbol: add_name(names, share.get_symbol()); break;
    case page_naming::key: add_name(names, share.get_key()); break;
    case page_naming::quote: add_name(names, share.get_quote_symbol()); break;
    case page_naming::ceefax: add_name(names, share.get_ceefax_symbol()); break;
    case page_naming::teletext: add_name(names, share.get_teletext_symbol()); break;
    case page_naming::videotext: add_name(names, share.get_videotext_symbol()); break;
    case page_naming::every:
        for (const std::string& name :
             {share.get_symbol(), share.get_key(), share.get_quote_symbol(),
              share.get_ceefax_symbol(), share.get_teletext_symbol(),
              share.get_videotext_symbol()})
            add_name(names, name);
        break;
    }
    return names;
}

std::vector<std::string> listed_names(market_tables tables, page_naming naming)
{
    const std::vector<market_info::listed_names> rows =
        tables.read([](const market_info& info) { return info.get_all_share_names(); });
    std::vector<std::string> names;
    for (const market_info::listed_names& row : rows) {
        const bool every = naming == page_naming::every;
        if (every || naming == page_naming::symbol)
            add_name(names, row.symbol);
        if (every || naming == page_naming::key)
            add_name(names, row.key);
        if (every || naming == page_naming::quote)
            add_name(names, row.quote);
        if (every || naming == page_naming::ceefax)
            add_name(names, row.ceefax);
        if (every || naming == page_naming::teletext)
            add_name(names, row.teletext);
        if (every || naming == page_naming::videotext)
            add_name(names, row.videotext);
    }
    return names;
}

share_records::share_records(std::string_view text, const std::vector<std::string>& names,
                             record_form form)
    : names_(names), size_(text.size()), form_(form)
{
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    std::erase_if(names_, [](const std::string& name) { return name.empty(); });

    // The names by their text, and their lengths longest first: where two begin at one place
    // ("BP" and "BP AMOCO"), the longer is the share named there.
    std::unordered_map<std::string_view, std::size_t> by_text;
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        by_text.emplace(names_[i], i);
        lengths.push_back(names_[i].size());
    }
    std::sort(lengths.begin(), lengths.end(), std::greater<>());
    lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());

    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\n')
            breaks_.push_back(at);
        // Names begin where a word does, or with a byte of no word ("^FTSE").
        if (at > 0 && is_symbol_word_byte(text[at - 1]) && is_symbol_word_byte(text[at]))
            continue;
        for (const std::size_t length : lengths) {
            if (length > text.size() - at)
                continue;
            const std::size_t after = at + length;
            if (after < text.size() && !is_space_byte(text[after]))
                continue;
            const auto found = by_text.find(text.substr(at, length));
            if (found != by_text.end() && names_at(text, at, names_[found->second])) {
                namings_.push_back({at, after, found->second});
                break;
            }
        }
    }
}

bool share_records::is_own(const naming& at, const std::vector<std::string>& own) const
{
    return std::find(own.begin(), own.end(), names_[at.name]) != own.end();
}

std::size_t share_records::first_break(std::size_t from, std::size_t to) const
{
    const auto found = std::lower_bound(breaks_.begin(), breaks_.end(), from);
    return found == breaks_.end() || *found >= to ? std::string_view::npos : *found;
}

std::size_t share_records::last_break(std::size_t from, std::size_t to) const
{
    const auto found = std::lower_bound(breaks_.begin(), breaks_.end(), to);
    if (found == breaks_.begin() || *std::prev(found) < from)
        return std::string_view::npos;
    return *std::prev(found);
}

share_record share_records::record_of(std::string_view text, std::size_t at,
                                      const std::vector<std::string>& own) const
{
    constexpr std::size_t none = std::string_view::npos;
    share_record record;
    record.end = size_;

    const auto from = std::lower_bound(
        namings_.begin(), namings_.end(), at,
        [](const naming& n, std::size_t offset) { return n.begin < offset; });
    // How far the share's own name reaches at `at`: no name inside it bounds the record.
    std::size_t own_end = at;
    for (const std::string& name : own)
        if (name.size() > own_end - at && text.compare(at, name.size(), name) == 0)
            own_end = at + name.size();

    const std::size_t own_line = last_break(0, at);
    record.begin = own_line == none ? 0 : own_line + 1;
    record.lead = record.begin;
    const std::size_t line_break = first_break(at, size_);
    record.line_end = line_break == none ? size_ : line_break + 1;

    // The next share named: its line begins the next record, or its name on a shared line.
    for (auto next = from; next != namings_.end(); ++next) {
        if (next->begin < own_end || is_own(*next, own))
            continue;
        const std::size_t between = last_break(at, next->begin);
        record.end = between == none ? next->begin : between + 1;
        record.line_end = std::min(record.line_end, record.end);
        break;
    }

    // The share named before it: the lines after its line lead up to this share's name.
    bool previous = false;
    for (auto before = from; before != namings_.begin();) {
        --before;
        if (before->end > at || is_own(*before, own))
            continue;
        previous = true;
        if (before->end > record.begin) {
            // On a shared line what stands between the two names is the earlier share's
            // when figures follow their names.
            record.begin = at;
            record.lead = before->end;
        } else {
            record.lead = first_break(before->begin, at) + 1;
        }
        break;
    }
    if (!previous)
        record.lead = 0;

    if (form_ == record_form::one_line) {
        record.lead = record.begin;
        record.end = record.line_end;
    }
    return record;
}
