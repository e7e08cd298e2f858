#include "extraction/symbol_price_search.h"

#include <algorithm>

#include "regex/query_building.h"

namespace {

// White space, a number of at least two digits with at most one decimal point between them,
// and one closing white-space character. The point is escaped, so no other character joins
// two runs of digits: "12:30" is no price, and "12 34" is the price 12.
constexpr std::string_view price_tail = R"re((\s)+(\d)+(\.){0,1}(\d)+\s)re";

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
                                     const stamp_spans* stamps)
{
    symbol_price_match result;
    if (expression.empty())
        return result;

    // No match can start before the first occurrence of an identifier; a plain byte search
    // finds that place far faster than the expression would.
    std::size_t from = std::string_view::npos;
    for (const auto& identifier : identifiers)
        if (!identifier.empty())
            from = std::min(from, text.find(identifier));
    if (from == std::string_view::npos)
        return result;

    text_match match;
    while (find_match_from(text, from, expression, match)) {
        const auto at = static_cast<std::size_t>(match.offset);
        // A match inside a longer word is no match: go on one byte later.
        if (at > 0 && is_symbol_word_byte(text[at - 1]) && !match.text.empty() &&
            is_symbol_word_byte(match.text.front())) {
            from = at + 1;
            continue;
        }
        // The number stands between the last gap and the closing white-space character.
        const std::string_view body(match.text.data(), match.text.size() - 1);
        std::size_t start = body.size();
        while (start > 0 && !is_space_byte(body[start - 1]))
            --start;
        if (stamps != nullptr && stamps->overlaps(at + start, at + body.size())) {
            from = at + 1;
            continue;
        }
        result.found = true;
        result.offset = match.offset;
        result.price_offset = match.offset + static_cast<int>(start);
        result.price_text.assign(body.substr(start));
        result.text = std::move(match.text);
        return result;
    }
    return result;
}
