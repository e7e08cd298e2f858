#pragma once
// A share's price, clock time and volume on a captured page when no price hint describes the
// page: a CEEFAX or Teletext page exported by the decoder, or a web quote page. The page kind
// is the identifier of the source that captured the page.
//
// | kind          | identifier before the price | clock                   | volume | shift  |
// | "CEEFAX"      | the CEEFAX symbol           | first teletext clock    | no     |        |
// | "Teletext"    | the teletext symbol         | first teletext clock    | no     |        |
// | US quote host | the quote-service symbol    | first web clock after   | yes    | +5 h   |
// | DE quote host | the quote-service symbol    | first web clock after   | yes    | -1 h   |
// | anything else | the quote-service symbol    | first web clock after   | yes    |        |
//
// Clock times are read as read_clock_at reads them, with their seconds, am/pm and zone words
// ("4:30 PM", "16:30:45", "4:30:15 PM ET"). A teletext clock stands between white space and
// shows no seconds (the header's running clock is the receiver's). "First web clock after" is
// the first clock time at or after the identifier, else the page's first. A share without the
// identifier its page kind needs finds nothing: an empty identifier would take the page's
// first number. The clock time is moved by the zone word written with it, else by the shift,
// on the day written right before it, as every price line's date and clock are read
// (dates/line_stamp.h). No price or volume is read inside a date or a clock of the page, nor
// outside the share's record (extraction/share_records.h): a web page's record runs from the
// share's line to the line of the next share the share list names, a teletext page's is its
// row.
#include <string>
#include <string_view>
#include <vector>

#include "dates/line_stamp.h"
#include "dates/time_recognition.h"
#include "equity/price_record.h"
#include "extraction/expression_cache.h"
#include "extraction/page_memo.h"
#include "extraction/share_records.h"
#include "extraction/symbol_price_search.h"
#include "market/market_tables.h"
#include "regex/regex_finders.h"

class equity;

// The host names of the quote service's US and German quote pages. A page kind selects the
// shift when it is the host name or an address on that host.
inline constexpr std::string_view us_quote_host = "finance.yahoo.com";
inline constexpr std::string_view de_quote_host = "de.finance.yahoo.com";

class price_locator {
public:
    price_locator();

    // Not found, volume -1, when the page has no price of the share or no readable clock
    // time; the volume is -1 when no run of 3 to 15 digits follows the price in its record. A
    // figure of 0 or below after the identifier (symbol_price_search.h) is found as it stands,
    // for the share to refuse as no price.
    // `layout` is the identifier of the source's page: "CEEFAX" and "Teletext" pages name the
    // share by its symbol of that service; a web page (its host) by the share's quote symbol in
    // `tables` ("" without them).
    price_search_result find_price(const equity& share, const std::string& page,
                                   const std::string& layout, market_tables tables) const;

private:
    struct page_scan {
        std::vector<text_match> clocks;   // at most 1000, in page order
        std::vector<text_match> volumes;  // every run of 3 to 15 digits between white space
        stamp_spans stamps;               // the page's dates and clocks
        share_records records;            // where each share's figures stand
    };
    std::shared_ptr<const page_scan> scan(const std::string& page, const std::string& layout,
                                          market_tables tables) const;

    compiled_regex volume_;
    mutable expression_cache symbols_;
    mutable page_memo<page_scan> pages_;
};

// The names a page of that layout calls shares by: the CEEFAX or teletext symbols on those
// teletext pages, else the quote-service symbols.
page_naming page_naming_of(std::string_view layout);

// The zone whose clock the times of a page of that layout follow when the page names none: New
// York's for the US quote host, Central Europe's for the German one, else none (the
// computer's own).
page_zone quote_host_zone(std::string_view layout);
