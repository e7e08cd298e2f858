/*
 * Turns one fetched text into price ticks, share by share. update_prices fixes the moment of
 * reading, refreshes the host's hints and lets find_hint choose between plain_route, hint_route
 * and table_route; the two group methods enter a route directly. The routes differ in how one
 * share finds its tick, which each hands to update_shares as a callable. That shared loop holds
 * the share, counts the outcome, pauses and at the end saves tick_order_, which reaches
 * record_found_tick inside the page_reading.
 */
#include "extraction/price_update.h"

#include <utility>

#include <boost/regex.hpp>

#include "capture/price_hint.h"
#include "equity/equity.h"
#include "extraction/found_tick.h"
#include "extraction/quote_table.h"
#include "extraction/share_groups.h"
#include "platform/datetime.h"
#include "regex/regex_finders.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "web/post_processing.h"

// Searches the hint's identifier expression itself, not the page, so the route is settled by how
// the hint is written.
bool is_quote_table_hint(const price_hint& hint)
{
    return regex_contains(hint.identifier, cached_regex("(yahoo)|(YAHOO)"));
}

// The host is kept by reference and has to outlive this object.
price_extraction::price_extraction(extraction_host& host, extraction_pauses pauses,
                                   std::string last_prices_file)
    : host_(host), pauses_(pauses), tick_order_(std::move(last_prices_file))
{
}

// The list's order decides: when two hints match, the earlier one wins. The answer points at the
// hint in the host's list, not at a copy.
const price_hint* price_extraction::find_hint(const std::string& text)
{
    for (const price_hint& hint : host_.price_hints()) {
        {
            // The mutex covers the lookup alone, so compiling and searching run without it. An
            // identifier already reported is passed over here and is not compiled again for each
            // text.
            std::lock_guard guard(reported_mutex_);
            if (reported_.count(hint.identifier) != 0)
                continue;
        }
        compiled_regex identifier;
        try {
            identifier = cached_regex(hint.identifier);
        } catch (const boost::regex_error&) {
            std::lock_guard guard(reported_mutex_);
            // Two threads can both get past the lookup above with the same bad identifier; insert
            // answers true to one of them, so a single line is logged.
            if (reported_.insert(hint.identifier).second)
                log_error("Price Hint : bad identifier skipped : " + hint.identifier);
            continue;
        }
        if (regex_contains(text, identifier))
            return &hint;
    }
    return nullptr;
}

namespace {

// Whether a real tick the share records now is its first beside the demo's simulated ones of
// the day: the demo then gives way, which the log says. Asked before the tick is recorded.
bool demo_gives_way(equity& share, price_origin origin)
{
    return origin == price_origin::real && share.has_prices(price_origin::simulated) &&
           !share.has_prices(price_origin::real);
}

} // namespace

// Runs update on one share at a time, inside that share's hold, so a slow update keeps the locks
// for as long as it takes. With no keys the loop does nothing and the tally stays empty.
template <class Update>
capture_yield price_extraction::update_shares(const std::vector<std::string>& keys,
                                              handover_pause& pauses, price_origin origin,
                                              Update&& update)
{
    capture_yield tally = capture_yield::of_prices({});
    std::size_t visited = 0;
    for (const auto& key : keys) {
        {
            // The inner block ends the hold before the pause below; without it the locks would be
            // kept through the whole wait.
            share_hold hold(host_, key);
            equity* share = hold.share();
            // Dropping the pointer leaves the share out of the tally, but it still counts as
            // visited and is still followed by a pause.
            if (share != nullptr && origin == price_origin::simulated &&
                share->has_prices(price_origin::real))
                share = nullptr;
            if (share != nullptr) {
                const bool gives_way = demo_gives_way(*share, origin);
                // The share records each tick with its origin. After a share's first real
                // price the demo passes the share over.
                const share_tick entry = update(*share);
                // The message waits for a tick that was really recorded: a real price that is
                // turned down leaves the simulated ones in force.
                if (entry.outcome && fate_of(*entry.outcome).recorded && gives_way)
                    log_activity("Price Update : a real source gives prices : the demo's "
                                 "simulated prices give way : " + share->log_identity());
                if (entry.outcome)
                    tally.ticks.add(*entry.outcome);
                tally.unsaved += entry.save_failed ? 1 : 0;
            }
        }
        ++visited;
        pauses.pause(pauses_.between_shares);
        // With 3 keys and a stop asked for after the second, 2 < 3 holds and the log says "2 of
        // 3". After the third the question is not put, so a finished run is never logged as
        // stopped.
        if (visited < keys.size() && pauses.stop_requested()) {
            log_activity("Price Update : stopped after " +
                         int_to_string(static_cast<int>(visited)) + " of " +
                         int_to_string(static_cast<int>(keys.size())) + " shares");
            break;
        }
    }
    // A stopped run comes through here too, so the ticks recorded before the stop are saved with
    // the rest.
    tick_order_.save();
    return tally;
}

capture_yield price_extraction::plain_route(const std::vector<std::string>& keys,
                                            const std::string& text, const page_reading& reading,
                                            handover_pause& pauses, price_origin origin)
{
    // Fetched once, before any share is held, so all shares of this text are read against the same
    // tables.
    const market_tables tables = host_.reference_tables();
    return update_shares(keys, pauses, origin, [&](equity& share) {
        return record_found_tick(share, locator_.find_price(share, text, reading.layout, tables),
                                 page_route::plain, origin, reading);
    });
}

capture_yield price_extraction::hint_route(const std::vector<std::string>& keys,
                                           const std::string& text, const price_hint& hint,
                                           const page_reading& reading, handover_pause& pauses,
                                           price_origin origin)
{
    const market_tables tables = host_.reference_tables();
    return update_shares(keys, pauses, origin, [&](equity& share) {
        price_search_result result = reader_.find_price_by_hint(share, text, hint, tables);
        // A hint that asks for no volume has found none.
        if (hint.volume_pattern.empty())
            result.record.volume = -1.0;
        // Recorded only after the volume is settled above, since this call passes the result on to
        // the share.
        return record_found_tick(share, result, page_route::hint, origin, reading);
    });
}

std::vector<std::string> price_extraction::group_keys(const std::string& subgroups) const
{
    return group_member_keys(host_.reference_tables(), split_group_names(subgroups));
}

capture_yield price_extraction::update_prices(const std::string& text,
                                              const source_identity& source,
                                              const std::string& layout,
                                              const std::string& subgroups,
                                              const std::string& already_run,
                                              handover_pause& pauses, price_origin origin)
{
    if (text.empty())
        return capture_yield::of_prices({});
    // The moment the page was read: none of its ticks is stored after it.
    const page_reading reading{tick_order_, layout, source, platform::Now()};
    // Has to come before find_hint, whose pointer leads into the host's list; a refresh after it
    // could leave the pointer stale.
    host_.refresh_price_hints();
    const price_hint* found = find_hint(text);
    if (found == nullptr) {
        log_activity("Price Update : no hint");
        return plain_route(group_keys(subgroups), text, reading, pauses, origin);
    }
    log_activity("Found Price Hint : " + found->identifier);
    // The shares read the text with their own copy of the hint, which leaves out what the
    // source has already run on the text.
    price_hint chosen = *found;
    // Only the copy is shortened, so the host's hint keeps its full preprocessing for the next
    // text.
    chosen.preprocessing = post_processing_not_yet_run(chosen.preprocessing, already_run);
    // Asked before the general hint route, which would otherwise take these hints as well. The
    // subgroups go along as text because table_route looks up the shares only once it has rows.
    if (is_quote_table_hint(chosen))
        return table_route(text, chosen, subgroups, reading, pauses, origin);
    log_activity("Price Update : using hint");
    return hint_route(group_keys(subgroups), text, chosen, reading, pauses, origin);
}

// Looks for no hint, so a text that some hint would match is still read by the plain route. The
// subgroup is taken as one whole name and is not split.
capture_yield price_extraction::update_group_prices(const std::string& text,
                                                    const source_identity& source,
                                                    const std::string& layout,
                                                    const std::string& subgroup,
                                                    handover_pause& pauses)
{
    if (text.empty() || subgroup.empty())
        return capture_yield::of_prices({});
    return plain_route(group_member_keys(host_.reference_tables(), {subgroup}), text,
                       {tick_order_, layout, source, platform::Now()}, pauses);
}

// The caller's hint is used as it stands, with its whole preprocessing, and even a quote table
// hint is read share by share here.
capture_yield price_extraction::update_group_prices_with_hint(const std::string& text,
                                                              const source_identity& source,
                                                              const std::string& subgroup,
                                                              const price_hint& hint,
                                                              handover_pause& pauses)
{
    if (text.empty() || subgroup.empty())
        return capture_yield::of_prices({});
    // The hint says how the page is read: no layout of a source's identifier is asked.
    return hint_route(group_member_keys(host_.reference_tables(), {subgroup}), text, hint,
                      {tick_order_, {}, source, platform::Now()}, pauses);
}

capture_yield price_extraction::table_route(const std::string& text, const price_hint& hint,
                                            const std::string& subgroups,
                                            const page_reading& reading, handover_pause& pauses,
                                            price_origin origin)
{
    log_activity("Price Update : csv matrix");
    // The post-processing rewrites its text in place, so it works on a copy.
    std::string working = text;
    apply_post_processing(hint.preprocessing, working);
    // The table is read once for the whole text; each share then only looks up its row.
    const quote_table table = read_quote_table(working);
    if (table.lines == 0) {
        log_activity("Price Update : matrix size zero");
        return capture_yield::of_prices({});
    }
    const std::vector<std::string> keys = group_keys(subgroups);
    // update_shares would pass over an empty list without a word, so it is logged here as an
    // error.
    if (keys.empty()) {
        log_error("Price Update : empty stocks list");
        return capture_yield::of_prices({});
    }
    log_activity("Price Update : begin loop");
    const capture_yield tally = update_shares(keys, pauses, origin, [&](equity& share) {
        const std::string symbol = share.get_quote_symbol();
        const quote_row* row = find_quote_row(table, symbol);
        if (row == nullptr)
            return share_tick{};
        log_activity("Price Update : loop : found symbol - " + symbol + " " + row->time_text +
                     " " + row->price_text + " " + row->volume_text + " ");
        // The row already holds time, price and volume as numbers; its texts serve only the log
        // line above.
        return record_found_tick(share, {true, {row->time, row->price, row->volume}},
                                 page_route::table, origin, reading);
    });
    log_activity("Price Update : loop : ended");
    return tally;
}
