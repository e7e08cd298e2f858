#include "extraction/found_tick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "dates/clock_day.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "runtime/logs.h"

page_tick_order::admission page_tick_order::admit(const source_identity& source,
                                                  const std::string& share_key,
                                                  const price_record& page_tick,
                                                  double read_at) const
{
    admission result{page_tick};
    const double time = page_tick.time;
    // A time that is no number, or further ahead than a clock may run, is the share's to refuse.
    if (!std::isfinite(time) || beyond_clock_lead(time, read_at))
        return result;
    std::optional<last_tick> last;
    {
        std::lock_guard guard(mutex_);
        const auto at = last_.find({source, share_key});
        if (at != last_.end())
            last = at->second;
    }
    result.source_known = last.has_value();
    if (last)
        result.source_last = last->stored_time;
    if (last && time == last->page_time) {
        // The page read again unchanged: the tick it gave stands where it was stored.
        result.tick.time = last->stored_time;
        return result;
    }
    result.after_reading = time > read_at;
    result.tick.time = std::min(time, read_at);
    if (last && result.tick.time < last->stored_time) {
        // The page's clock went back (it ran fast before): its price is new all the same.
        result.went_back = true;
        result.tick.time = std::min(last->stored_time + ONE_SECOND, read_at);
    }
    return result;
}

void page_tick_order::note_taken(const source_identity& source, const std::string& share_key,
                                 double page_time, double stored_time)
{
    std::lock_guard guard(mutex_);
    last_[{source, share_key}] = {page_time, stored_time};
}

void page_tick_order::forget()
{
    std::lock_guard guard(mutex_);
    last_.clear();
}

namespace {

std::string tick_values(const price_record& tick)
{
    return " t " + price_log_number(tick.time) + " p " + price_log_number(tick.price);
}

const char* route_label(page_route route)
{
    switch (route) {
    case page_route::plain: return "Price Update(3)";
    case page_route::hint: return "Price Update(5)";
    case page_route::table: return "Price Update(2)";
    }
    return "";
}

// Where a source's tick stands that the source gave before the start: the order of this run
// does not know it, the day files do. A tick of a page whose clock ran fast was stored at a
// reading, at most the clock tolerance before its page time; one of a page whose clock went
// back, at a second after the source's last tick, after its page time. Either lies before
// this reading, and there its price is that very tick. A page's own times are whole seconds, a
// reading's hardly ever are (nor those a second after it), so another source's tick of the
// same price there (a page stating its time) is not taken for it. `admitted` otherwise, and
// when the day file holds the price at the tick's own time.
double time_given_before(equity& share, const price_record& page_tick, double admitted,
                         double read_at)
{
    const double time = page_tick.time;
    if (!std::isfinite(time) || beyond_clock_lead(time, read_at))
        return admitted;
    const auto whole_second = [](double when) {
        const double seconds = when * 86400.0;
        return std::abs(seconds - std::round(seconds)) < 0.005;
    };
    // Looked for up to an hour after its page time: a clock further behind is not followed.
    const double from = time > read_at ? time - clock_lead_tolerance : time;
    const double to = std::min(read_at, time + fast_clock_limit);
    for (const double stored : share.filed_price_times(from, to, page_tick.price)) {
        if (std::abs(stored - admitted) < 0.005 / 86400.0)
            return admitted;
        if (!whole_second(stored))
            return stored;
    }
    return admitted;
}

} // namespace

share_tick record_found_tick(equity& share, const price_search_result& result, page_route route,
                             price_origin origin, const page_reading& reading)
{
    const std::string label = route_label(route);
    if (result.found && !(result.record.price > 0)) {
        // A figure of 0 or below is no price, whatever else its line holds: the share refuses
        // it and the log names it with the share. Its time orders nothing.
        share_tick entry;
        entry.outcome = route == page_route::table
                            ? share.offer_price(result.record.time, result.record.price,
                                                result.record.volume, origin)
                            : share.offer_price_point(result.record, origin);
        return entry;
    }
    const bool found = result.found && (route != page_route::plain || result.record.volume != 0);
    if (!found) {
        log_activity(label + " : Failed : price not found " + share.log_identity() + " t " +
                     price_log_number(result.record.time) + " p " +
                     price_log_number(result.record.price) + " ");
        return {};
    }
    page_tick_order::admission admitted =
        reading.order.admit(reading.source, share.get_key(), result.record, reading.read_at);
    if (!admitted.source_known)
        admitted.tick.time = time_given_before(share, result.record, admitted.tick.time,
                                               reading.read_at);
    if (admitted.went_back)
        log_activity("Price Update : the page's clock went back : stored at " +
                     platform::FormatDateTime("hh:nn:ss", admitted.tick.time) +
                     ", after the last price its source gave : " + share.log_identity() +
                     tick_values(result.record));
    else if (admitted.after_reading)
        log_activity("Price Update : the page's clock runs ahead of this computer's : stored at "
                     "the moment it was read, " +
                     platform::FormatDateTime("hh:nn:ss", admitted.tick.time) + " : " +
                     share.log_identity() + tick_values(result.record));
    const price_record& tick = admitted.tick;
    equity::tick_bounds bounds{admitted.source_last, std::max(reading.read_at, tick.time), tick.time};
    share_tick entry;
    if (route == page_route::table) {
        entry.outcome = share.offer_price(tick.time, tick.price, tick.volume, origin, &bounds);
        // A recorded tick is saved at once: ticks still due afterwards could not be written.
        entry.save_failed = fate_of(*entry.outcome).recorded && share.get_unsaved_count() > 0;
    } else {
        entry.outcome = share.offer_price_point(tick, origin, &bounds);
        if (share.get_unsaved_count() > 0)
            entry.save_failed = !share.save_intraday();
    }
    if (fate_of(*entry.outcome).recorded)
        reading.order.note_taken(reading.source, share.get_key(), result.record.time, bounds.stored);
    if (route != page_route::table)
        log_activity(label + (fate_of(*entry.outcome).recorded ? " : " : " : dropped : ") +
                     share.log_identity());
    return entry;
}
