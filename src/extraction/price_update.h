#pragma once
// The price road: a fetched price text becomes price points of the equities that the source's
// market subgroups name. The first price hint whose identifier expression occurs in the text
// chooses the route:
// - a hint for the quote service's tables (its identifier holds "yahoo" or "YAHOO"): the
//   hint's preprocessing rewrites the text into quote rows, and every share whose
//   quote-service symbol has a row takes that row's point;
// - any other hint: every share reads its own price by the hint (hint_price_reader);
// - no hint: every share looks for its own price in the page, the source naming the page kind
//   (price_locator).
// The tick found goes into the share and its day file through the one door of found_tick.h,
// which stores no tick after the moment its page was read (the moment update_prices begins)
// and keeps each source's ticks of a share in time order; the share itself knows nothing of
// pages.
// Each share is updated inside one hold of the map lock and its own lock; between shares the
// locks are let go for a short pause at the hand-over's pause, where capture may be stopped.
// A share that two of the subgroups name is updated once.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "capture/source_update_handler.h"
#include "equity/price_origin.h"
#include "extraction/extraction_host.h"
#include "extraction/found_tick.h"
#include "extraction/hint_price_reading.h"
#include "extraction/price_location.h"

class equity;
class price_hint;


class price_extraction {
public:
    // `last_prices_file` keeps each source's last price of each share between runs
    // (page_tick_order); "" keeps them in memory only.
    explicit price_extraction(extraction_host& host, extraction_pauses pauses = {},
                              std::string last_prices_file = {});

    // Each answers what became of the shares' prices: each share's price counted by its fate
    // (capture_yield::ticks), and the shares whose ticks could not be written to their day
    // files (a full disk, a folder that cannot be written).
    // Nothing happens for an empty text. already_run: the post-processing commands the
    // source has run on the text, which the hint's preprocessing does not run again. Pauses
    // at `pauses` after every share, and leaves the rest of the shares once it asks to stop.
    // `source`: the source that read the page (a row of Data Capture); `layout`: the
    // identifier naming how its page is read, which many sources may share.
    capture_yield update_prices(const std::string& text, const source_identity& source,
                                const std::string& layout, const std::string& subgroups,
                                const std::string& already_run = {},
                                handover_pause& pauses = waiting_pause(),
                                price_origin origin = price_origin::real);
    // One subgroup's shares, each finding its own price in the page.
    capture_yield update_group_prices(const std::string& text, const source_identity& source,
                                      const std::string& layout, const std::string& subgroup,
                                      handover_pause& pauses = waiting_pause());
    // One subgroup's shares, each reading its price by the hint.
    capture_yield update_group_prices_with_hint(const std::string& text,
                                                const source_identity& source,
                                                const std::string& subgroup,
                                                const price_hint& hint,
                                                handover_pause& pauses = waiting_pause());

    // The first hint whose identifier occurs in the text; null when none does. A hint whose
    // identifier is no valid expression is logged once and never chosen.
    const price_hint* find_hint(const std::string& text);

private:
    // The share keys of a source's market subgroups text (share_groups.h).
    std::vector<std::string> group_keys(const std::string& subgroups) const;
    capture_yield table_route(const std::string& text, const price_hint& hint,
                              const std::string& subgroups, const page_reading& reading,
                              handover_pause& pauses, price_origin origin = price_origin::real);
    // update(share) answers what became of the share's price (share_tick).
    template <class Update>
    capture_yield update_shares(const std::vector<std::string>& keys, handover_pause& pauses,
                                price_origin origin, Update&& update);
    capture_yield plain_route(const std::vector<std::string>& keys, const std::string& text,
                              const page_reading& reading, handover_pause& pauses,
                              price_origin origin = price_origin::real);
    capture_yield hint_route(const std::vector<std::string>& keys, const std::string& text,
                             const price_hint& hint, const page_reading& reading,
                             handover_pause& pauses, price_origin origin = price_origin::real);

    extraction_host& host_;
    extraction_pauses pauses_;
    // Each keeps the scans of the last page, which every share of a capture reads in turn.
    price_locator locator_;
    hint_price_reader reader_;
    // Every source's last tick of each share: no tick after its reading, none back in time,
    // an unchanged price not stored again; written after every text.
    page_tick_order tick_order_;
    std::mutex reported_mutex_;
    std::set<std::string> reported_;
};

// True when the hint's identifier names the quote service whose tables take the table route.
bool is_quote_table_hint(const price_hint& hint);
