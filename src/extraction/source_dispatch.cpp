/*
 * Sends a captured text down the price road or the news road by the kind of its source, and
 * answers with what that road yielded. Both roads are built once on the same host and pauses, each
 * with its own file in the kept folder. The news page address is state kept between calls: a price
 * text empties it, a news text sets it, and an unknown kind leaves it as it was.
 */
#include "extraction/source_dispatch.h"

#include <utility>

#include "runtime/logs.h"

namespace {

// The file of the folder; "" without a folder.
std::string kept_file(const std::string& folder, const char* name)
{
    if (folder.empty())
        return {};
    // "kept" and "kept/" both give one slash before the name; back() needs the empty folder turned
    // away above.
    return folder + (folder.back() == '/' ? "" : "/") + name;
}

} // namespace

source_dispatch::source_dispatch(extraction_host& host, extraction_pauses pauses,
                                 const std::string& kept_folder)
    : prices_(host, pauses, kept_file(kept_folder, source_last_prices_file)),
      news_(host, pauses, kept_file(kept_folder, put_off_corrections_file))
{
}

capture_yield source_dispatch::handle_captured_text(const captured_text& captured,
                                                    handover_pause& pauses)
{
    switch (captured.source.kind) {
    case source_kind::web_price:
    case source_kind::teletext:
    case source_kind::file_price: {
        // Emptied before the road runs, so an exception from it leaves no earlier news address
        // standing.
        current_page_address_.clear();
        log_activity("Update Price : Begin");
        const capture_yield yield = prices_.update_prices(
            captured.text, captured.source, captured.identifier, captured.market_subgroups,
            captured.post_processing, pauses, captured.origin);
        log_activity("update Price : End");
        return yield;
    }
    case source_kind::web_news:
    case source_kind::file_news: {
        current_page_address_ = captured.identifier;
        log_activity("Update News : Begin");
        const news_pass pass = news_.update_news(captured.identifier, captured.text,
                                                 captured.market_subgroups,
                                                 current_page_address_, pauses);
        log_activity("Update News : End");
        return capture_yield::of_articles(pass.found, pass.fresh, pass.fast_clock);
    }
    case source_kind::unknown:
        break;
    }
    log_error("Update Error : datasource is unknown type");
    return {};
}
