#include "extraction/price_location.h"

#include <algorithm>
#include <cmath>

#include "dates/clock_day.h"
#include "dates/line_stamp.h"
#include "dates/time_recognition.h"
#include "equity/equity.h"
#include "market/market_tables.h"
#include "platform/datetime.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/string_helpers.h"

namespace {

constexpr unsigned max_clock_matches = 1000;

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

bool same_host(std::string_view layout, std::string_view host)
{
    return to_lower_copy(host_of(layout)) == host;
}

bool is_white(char c)
{
    return white_space.find(c) != std::string_view::npos;
}

// A teletext page's own clock stands as a word of its own between white space and shows no
// seconds: the header's running clock ("12:47/03", "12:47:03") is the receiver's, not the
// time of the prices.
bool teletext_clock(std::string_view page, const clock_reading& clock)
{
    return (clock.begin == 0 || is_white(page[clock.begin - 1])) && !clock.has_seconds &&
           (clock.end == page.size() || is_white(page[clock.end]));
}

// The clocks of the page in page order, read as every clock time is read.
std::vector<text_match> page_clocks(std::string_view page, bool web)
{
    std::vector<text_match> clocks;
    for (clock_reading clock = find_clock(page, 0);
         clock.found && clocks.size() < max_clock_matches; clock = find_clock(page, clock.end)) {
        if (web || teletext_clock(page, clock))
            clocks.push_back({static_cast<int>(clock.begin),
                              std::string(page.substr(clock.begin, clock.end - clock.begin))});
    }
    return clocks;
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

page_naming page_naming_of(std::string_view layout)
{
    if (layout == "CEEFAX")
        return page_naming::ceefax;
    if (layout == "Teletext")
        return page_naming::teletext;
    return page_naming::quote;
}

page_zone quote_host_zone(std::string_view layout)
{
    if (same_host(layout, us_quote_host))
        return zone_named("ET");
    if (same_host(layout, de_quote_host))
        return zone_named("CET");
    return {};
}

price_locator::price_locator()
    : volume_(volume_expression)
{
}

std::shared_ptr<const price_locator::page_scan> price_locator::scan(const std::string& page,
                                                                    const std::string& layout,
                                                                    market_tables tables) const
{
    const page_naming naming = page_naming_of(layout);
    const bool web = naming == page_naming::quote;
    return pages_.get(page, web ? "web" : layout, [&] {
        page_scan result;
        result.clocks = page_clocks(page, web);
        result.stamps = stamp_spans(page);
        // A teletext page is a grid of rows: a share's figures stand on its row.
        result.records = share_records(page, listed_names(tables, naming),
                                       web ? record_form::lines_between_shares
                                           : record_form::one_line);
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
                                              const std::string& layout,
                                              market_tables tables) const
{
    price_search_result not_found;
    const page_naming naming = page_naming_of(layout);
    const bool teletext = naming != page_naming::quote;
    const std::string identifier =
        naming == page_naming::ceefax     ? share.get_ceefax_symbol()
        : naming == page_naming::teletext ? share.get_teletext_symbol()
                                          : quote_symbol_of(share, tables);
    if (identifier.empty())
        return not_found;

    const std::vector<std::string> identifiers{identifier};
    const compiled_regex expression = symbols_.get(symbol_price_expression(identifiers));
    const auto page_scans = scan(page, layout, tables);
    const symbol_price_match symbol = find_symbol_price(
        page, expression, identifiers, &page_scans->stamps, &page_scans->records);
    if (!symbol.found)
        return not_found;

    const auto& clocks = page_scans->clocks;
    if (clocks.empty())
        return not_found;
    const text_match* chosen = &clocks.front();
    if (!teletext && clocks.size() > 1) {
        if (const text_match* after = first_at_or_after(clocks, symbol.offset))
            chosen = after;
    }
    // The clock with the day the page writes right before it ("30 Dec 16:35").
    const line_stamp stamp = line_stamp_at(page, static_cast<std::size_t>(chosen->offset));
    // A zone the page writes beside its clock says more than the host it was read from.
    const page_zone host_zone = teletext ? page_zone{} : quote_host_zone(layout);

    price_search_result result;
    result.found = true;

    double volume = -1.0;
    if (!teletext) {
        // The volume follows the price in the share's record: it starts at the white space
        // that closes the price. A date's year or day ("31 Dec 2025 16:30") is no volume, nor
        // is a number of the next share's line.
        const share_record record = page_scans->records.record_of(
            page, static_cast<std::size_t>(symbol.offset), identifiers);
        const int after_price = symbol.offset + static_cast<int>(symbol.text.size()) - 1;
        for (const text_match* run = first_at_or_after(page_scans->volumes, after_price);
             run != nullptr; run = first_at_or_after(page_scans->volumes, run->offset + 1)) {
            const auto at = static_cast<std::size_t>(run->offset) + 1;
            if (!record.after_holds(at, at + run->text.size() - 2))
                break;
            if (page_scans->stamps.overlaps(at, at + run->text.size() - 2))
                continue;
            volume = string_to_double(trimmed_view(run->text, white_space));
            break;
        }
    }
    result.record.time = stamp.moment(platform::Now(), host_zone);
    // A figure of 0 or below is found as it stands: the share refuses it as no price.
    result.record.price = symbol.price;
    result.record.volume = volume;
    return result;
}
