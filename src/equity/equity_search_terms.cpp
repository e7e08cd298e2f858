// The equity's search terms for news and its derivative codes.
#include "equity/equity_search_terms.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "equity/equity.h"
#include "market/market_info.h"
#include "market/market_tables.h"
#include "market/region.h"
#include "regex/query_building.h"
#include "regex/regex_finders.h"
#include "regex/word_extraction.h"
#include "text/string_helpers.h"

namespace {

// An empty string counts as blank too, since all_of is true over no characters; a tab or other
// white space does not.
bool is_blank_text(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// Company-type words: the pattern may match anywhere inside the lower-cased word.
bool is_company_type_word(const std::string& word)
{
    // Compiled on the first call and kept for later ones. The alternatives are lower case only, so
    // the word is lowered before matching.
    static const compiled_regex company_type(
        "(plc)|(plc\\.)|(inc)|(inc\\.)|(co)|(cpy)|(coy)|(corp)|(corp\\.)|(ltd)|(corporation)|"
        "(incorporated)|(holdings)|(limited)|(ag)|(sa)|(company)");
    return regex_contains(to_lower_copy(word), company_type);
}

// The list must not be empty, as end() - 1 would then be invalid; both callers check the word
// count first.
std::string all_but_last(const std::vector<std::string>& words)
{
    return join_strings(std::vector<std::string>(words.begin(), words.end() - 1), " ");
}

} // namespace

// --- Search terms and derivative codes ---------------------------------------------------

std::unique_ptr<std::vector<std::string>> get_news_search_terms(const equity& share)
{
    const std::string name = share.get_name();
    const std::string quote_symbol = share.get_quote_symbol();
    auto terms = std::make_unique<std::vector<std::string>>();
    terms->push_back(name);
    // This can repeat the name when it is already capitalised; duplicates are left in the list.
    terms->push_back(capitalise_words(name));
    const std::vector<std::string> words = split_string(name, " ");
    if (words.size() >= 2)
        terms->push_back(to_lower_copy(name));
    // Three words are needed here, so the shortened term keeps at least two: "north sea plc" also
    // gives "north sea", while "north plc" gives no shortened form.
    if (words.size() >= 3 && is_company_type_word(words.back())) {
        const std::string shortened = all_but_last(words);
        terms->push_back(shortened);
        terms->push_back(capitalise_words(shortened));
    }
    terms->push_back(share.get_key());
    terms->push_back(share.get_symbol() + ":" + share.get_market());
    // Short US tickers are ordinary words ("ON", "IT"); a missing quote symbol would leave a
    // lone blank that every article contains.
    const bool short_us_ticker =
        parse_market_region(share.get_region()) == market_region::us && quote_symbol.size() < 4;
    // The trailing blank is part of the term, so the symbol does not match as the start of a
    // longer word. A US symbol of three characters is left out, one of four is kept.
    if (!short_us_ticker && !quote_symbol.empty())
        terms->push_back(quote_symbol + " ");
    // An empty name or key would otherwise become an alternative that matches nearly every text.
    // The symbol:market term holds a colon and so survives, which keeps the list from ending up
    // empty.
    std::erase_if(*terms, is_blank_text);
    return terms;
}

std::string get_news_search_expression(const equity& share)
{
    return regex_alternation(*get_news_search_terms(share));
}

std::string get_plain_name(const equity& share)
{
    const std::string lower = to_lower_copy(share.get_name());
    const std::vector<std::string> words = split_string(lower, " ");
    // Two words are enough here, unlike in the search terms: "North Plc" gives "north". A one-word
    // name is returned whole, even if it is itself a company-type word.
    if (words.size() >= 2 && is_company_type_word(words.back()))
        return all_but_last(words);
    return lower;
}

namespace {

// One of the tables' derivative codes of the share.
using code_lookup = std::string (market_info::*)(const std::string&, const std::string&) const;

// The lookup is a pointer to a market_info member, so the four getters below share one read of the
// tables and differ only in the member they pass.
std::string derivative_code(market_tables tables, code_lookup lookup, const equity& share)
{
    return tables.read([&](const market_info& m) {
        // The brackets around m.*lookup are required, because a call binds more tightly than .*
        // does.
        return (m.*lookup)(share.get_symbol(), share.get_market());
    });
}

} // namespace

std::string get_future_code(const equity& share, market_tables tables)
{
    return derivative_code(tables, &market_info::get_future_code, share);
}

std::string get_option_code(const equity& share, market_tables tables)
{
    return derivative_code(tables, &market_info::get_option_code, share);
}

std::string get_cfd_code(const equity& share, market_tables tables)
{
    return derivative_code(tables, &market_info::get_cfd_code, share);
}

std::string get_spread_bet_code(const equity& share, market_tables tables)
{
    return derivative_code(tables, &market_info::get_spread_bet_code, share);
}
