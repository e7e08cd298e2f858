#include "extraction/symbol_price_search.h"

#include <algorithm>

#include "regex/query_building.h"
#include "text/conversions.h"

namespace {

// White space, a figure and one closing white-space character. The figure is a number of at
// least two digits with at most one decimal point between them, a minus sign before a number,
// or a lone 0. The point is escaped, so no other character joins two runs of digits: "12:30"
// is no price, and "12 34" is the price 12. A single digit above 0 is no figure.
constexpr std::string_view price_tail = R"re((\s)+(-?(\d)+(\.){0,1}(\d)+|-(\d)|0)\s)re";

bool is_space_byte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

bool is_symbol_word_byte(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string symbol_price_expression(const std::vector<std::string>& identifiers)
{
    std::string alternation;
    for (const auto& identifier : identifiers) {
        if (identifier.empty())
            continue;
        if (!alternation.empty())
            alternation.push_back('|');
        alternation.append("(").append(regex_escape(identifier)).append(")");
    }
    if (alternation.empty())
        return {};
    return "(" + alternation + ")" + std::string(price_tail);
}

symbol_price_match find_symbol_price(std::string_view text, const compiled_regex& expression,
                                     const std::vector<std::string>& identifiers,
                                     const stamp_spans* stamps, const share_records* records)
{
    if (expression.empty())
        return {};

    // No match can start before the first occurrence of an identifier; a plain byte search
    // finds that place far faster than the expression would.
    std::size_t from = std::string_view::npos;
    for (const auto& identifier : identifiers)
        if (!identifier.empty())
            from = std::min(from, text.find(identifier));
    if (from == std::string_view::npos)
        return {};

    // The first figure of 0 or below, kept while a price above 0 may still follow.
    symbol_price_match no_price;
    text_match match;
    while (find_match_from(text, from, expression, match)) {
        const auto at = static_cast<std::size_t>(match.offset);
        from = at + 1;
        // A match inside a longer word is no match: go on one byte later.
        if (at > 0 && is_symbol_word_byte(text[at - 1]) && !match.text.empty() &&
            is_symbol_word_byte(match.text.front()))
            continue;
        // The number stands between the last gap and the closing white-space character.
        const std::string_view body(match.text.data(), match.text.size() - 1);
        std::size_t start = body.size();
        while (start > 0 && !is_space_byte(body[start - 1]))
            --start;
        // A number of a date or a clock is no figure, nor is one beyond the share's record.
        const std::size_t figure_begin = at + start;
        const std::size_t figure_end = at + body.size();
        if ((stamps != nullptr && stamps->overlaps(figure_begin, figure_end)) ||
            (records != nullptr &&
             !records->record_of(text, at, identifiers).after_holds(figure_begin, figure_end)))
            continue;
        symbol_price_match found;
        if (!try_string_to_double(std::string(body.substr(start)), found.price))
            continue;
        found.found = true;
        found.offset = match.offset;
        found.price_offset = match.offset + static_cast<int>(start);
        found.price_text.assign(body.substr(start));
        found.text = std::move(match.text);
        match = text_match{};
        if (found.price > 0.0)
            return found;
        if (!no_price.found)
            no_price = std::move(found);
    }
    return no_price;
}
