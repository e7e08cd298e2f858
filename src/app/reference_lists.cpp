/*
 * Fills the lists from files of the installation folder, whose paths the context gives, and keeps
 * the share regions set from outside under a key that the lookup builds again. The price hints
 * alone can be reloaded: the first load and the refresh share a stamp of the file, and an
 * unchanged stamp makes the refresh return without reading.
 */
#include "app/reference_lists.h"

#include <filesystem>

#include "app/share_registry.h"
#include "context/program_context.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"

namespace {

// A missing file gives {0, 0}, the same as the stamp's starting value, so a refresh does nothing
// until the file appears.
std::pair<std::uintmax_t, std::int64_t> file_stamp(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return {0, 0};
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return {size, 0};
    return {size, static_cast<std::int64_t>(written.time_since_epoch().count())};
}

} // namespace

void reference_lists::load_price_hints()
{
    const std::string path = context_.installation_file("price_hint.info");
    // The stamp is taken before the read: if the file grows in between, the older stamp stays and
    // the next refresh reads again.
    price_hint_stamp_ = file_stamp(path);
    // This appends, while the refresh replaces the list. The leading :: is needed because the
    // member of the same name hides the free function.
    for (auto& hint : ::load_price_hints(path))
        price_hints_.push_back(std::move(hint));
}

void reference_lists::refresh_price_hints()
{
    const std::string path = context_.installation_file("price_hint.info");
    const auto stamp = file_stamp(path);
    if (stamp == price_hint_stamp_)
        return;
    price_hint_stamp_ = stamp;
    price_hints_ = ::load_price_hints(path);
    log_activity("Price Hints : read again : " +
                 int_to_string(static_cast<int>(price_hints_.size())));
}

void reference_lists::load_setup_links()
{
    std::string text;
    if (!append_file_to_string(text, context_.installation_file("velmora.setup")))
        return;
    links_ = read_setup_links(text);
    maker_ = read_maker_addresses(text);
}

void reference_lists::load_aux_data_sources()
{
    load_web_agent_endpoints(context_.installation_file("aux_datasource.info"), endpoints_);
}

void reference_lists::set_share_region(const std::string& key, market_region region)
{
    share_regions_[key] = region;
}

market_region reference_lists::share_region(const std::string& symbol,
                                            const std::string& market) const
{
    const auto at = share_regions_.find(share_key(symbol, market));
    return at == share_regions_.end() ? market_region::unknown : at->second;
}
