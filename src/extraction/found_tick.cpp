#include "extraction/found_tick.h"

#include <string>

#include "equity/equity.h"
#include "runtime/logs.h"

share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin)
{
    const bool plain = route == page_route::plain;
    const std::string label = plain ? "Price Update(3)" : "Price Update(5)";
    const bool found =
        result.found && (plain ? result.record.volume != 0 : result.record.price != 0);
    if (!found) {
        log_activity(label + " : Failed : price not found " + share.log_identity() + " t " +
                     price_log_number(result.record.time) + " p " +
                     price_log_number(result.record.price) + " ");
        return {};
    }
    share_tick entry{share.offer_price_point(result.record, origin)};
    if (share.get_unsaved_count() > 0)
        entry.save_failed = !share.save_intraday();
    log_activity(label + (fate_of(*entry.outcome).recorded ? " : " : " : dropped : ") +
                 share.log_identity());
    return entry;
}
