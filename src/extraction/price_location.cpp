#include "extraction/price_location.h"

#include <algorithm>
#include <cmath>

#include "dates/clock_day.h"
#include "equity/equity.h"
#include "market/market_tables.h"
#include "platform/datetime.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/string_helpers.h"

namespace {

constexpr unsigned max_clock_matches = 1000;

// Two-digit hours 00 to 23, a colon, minutes, with white space on both sides.
constexpr std::string_view teletext_clock_expression =
    R"re((\s(([0-1][0-9])|(2[0-3]))(:)[0-5][0-9]\s))re";
// One- or two-digit hour, colon, minutes, optional seconds, up to two letters "s", an
// optional AM or PM.
constexpr std::string_view web_clock_expression =
    R"re(([0-9]|(([0-1][0-9])|(2[0-3]))):[0-5][0-9](:[0-5][0-9])?(s){0,2}(AM|PM|am|pm)?)re";
constexpr std::string_view volume_expression = R"re(\s(\d){3,15}\s)re";

constexpr std::string_view white_space = " \t\n\r\f\v";

// The host of an address ("http://de.finance.yahoo.com/q?s=x" gives "de.finance.yahoo.com"),
// or the whole text when it names no scheme.
std::string_view host_of(std::string_view address)
{
    const auto scheme = address.find("://");
    if (scheme == std::string_view::npos)
        return address;
    std::string_view rest = address.substr(scheme + 3);
    return rest.substr(0, rest.find_first_of("/?#:"));
}

bool same_host(std::string_view kind, std::string_view host)
{
    return to_lower_copy(host_of(kind)) == host;
}

// A clock text as the platform reads it: hours and minutes, an optional AM or PM; the white
// space that a clock match carries around it does not count.
bool read_clock(const std::string& text, double& clock)
{
    try {
        clock = platform::StrToDateTime(std::string(trimmed_view(text, white_space)));
        return true;
    } catch (const platform::EConvertError&) {
        return false;
    }
}

// The first match that starts at or after `offset`; null when every one starts before it.
const text_match* first_at_or_after(const std::vector<text_match>& matches, int offset)
{
    const auto found = std::lower_bound(matches.begin(), matches.end(), offset,
                                        match_before_offset);
    return found == matches.end() ? nullptr : &*found;
}

// As the reference data knows it (renames applied); "" for a share it does not list.
std::string quote_symbol_of(const equity& share, market_tables tables)
{
    return tables.read([&](const market_info& info) {
        return info.get_quote_symbol(share.get_symbol(), share.get_market());
    });
}

} // namespace

int quote_host_shift(std::string_view kind)
{
    if (same_host(kind, us_quote_host))
        return 5;
    if (same_host(kind, de_quote_host))
        return -1;
    return 0;
}

double date_clock_time(double clock, int shift_hours, double now)
{
    // Shifted first: the page's clock is of another zone, the day is the reader's.
    return place_clock_time(clock + shift_hours / 24.0, now);
}

price_locator::price_locator()
    : teletext_clock_(teletext_clock_expression), web_clock_(web_clock_expression),
      volume_(volume_expression)
{
}

std::shared_ptr<const price_locator::page_scan> price_locator::scan(const std::string& page,
                                                                    bool web) const
{
    return pages_.get(page, web ? "web" : "teletext", [&] {
        page_scan result;
        result.clocks = find_all_matches(page, web ? web_clock_ : teletext_clock_,
                                         max_clock_matches);
        if (web) {
            // Neighbouring numbers share the blank between them: go on from the closing blank
            // of each match, so "512 1200" gives both runs.
            text_match match;
            std::size_t from = 0;
            while (find_match_from(page, from, volume_, match)) {
                from = static_cast<std::size_t>(match.offset) + match.text.size() - 1;
                result.volumes.push_back(std::move(match));
                match = text_match{};
            }
        }
        return result;
    });
}

price_search_result price_locator::find_price(const equity& share, const std::string& page,
                                              const std::string& kind,
                                              market_tables tables) const
{
    price_search_result not_found;
    const bool teletext = kind == "CEEFAX" || kind == "Teletext";
    const std::string identifier = kind == "CEEFAX"     ? share.get_ceefax_symbol()
                                   : kind == "Teletext" ? share.get_teletext_symbol()
                                                        : quote_symbol_of(share, tables);
    if (identifier.empty())
        return not_found;

    const std::vector<std::string> identifiers{identifier};
    const compiled_regex expression = symbols_.get(symbol_price_expression(identifiers));
    const symbol_price_match symbol = find_symbol_price(page, expression, identifiers);
    if (!symbol.found)
        return not_found;

    double price = 0.0;
    if (!try_string_to_double(symbol.price_text, price) || !(price > 0.0)) {
        log_error("find_price : could not extract valid price");
        return not_found;
    }

    const auto page_scans = scan(page, !teletext);
    double volume = -1.0;
    if (!teletext) {
        // The volume follows the price: it starts at the white space that closes the price.
        const int after_price = symbol.offset + static_cast<int>(symbol.text.size()) - 1;
        if (const text_match* run = first_at_or_after(page_scans->volumes, after_price))
            volume = string_to_double(trimmed_view(run->text, white_space));
    }

    const auto& clocks = page_scans->clocks;
    if (clocks.empty())
        return not_found;
    const text_match* chosen = &clocks.front();
    if (!teletext && clocks.size() > 1) {
        if (const text_match* after = first_at_or_after(clocks, symbol.offset))
            chosen = after;
    }
    double clock = 0.0;
    if (!read_clock(chosen->text, clock))
        return not_found;

    price_search_result result;
    result.found = true;
    result.record.time =
        date_clock_time(clock, teletext ? 0 : quote_host_shift(kind), platform::Now());
    result.record.price = price;
    result.record.volume = volume;
    return result;
}
