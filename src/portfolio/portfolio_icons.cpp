/*
 * Finds the calendar and trading pictures kept for an analyser, places them on its output
 * histogram, and answers which pictures belong to a share. Loading starts from the analyser's
 * identifier and its output's geometry, and hands the result to the caller without storing it in
 * the portfolio. The lookups join symbol and market into a target key, match analysers by that
 * key, then look for their identifiers in one of two maps, one for each kind of picture.
 */
#include <filesystem>

#include "analysis/analyzer.h"
#include "analysis/stochastic_analyzer.h"
#include "plotting/histo2d.h"
#include "portfolio/portfolio.h"

namespace {

// The error_code overload makes a failed lookup answer false instead of throwing.
bool file_exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

} // namespace

// "BT.A.L" splits into symbol "BT.A" and market "L". The context's answer for the share comes
// first; when no such function is set, or it answers unknown, the market text alone decides. A key
// without a dot counts as uk.
market_region portfolio::icon_region(const std::string& target_key) const
{
    // Symbols may hold dots themselves ("BT.A"): the market is after the last one.
    const std::size_t dot = target_key.rfind('.');
    if (dot == std::string::npos)
        return market_region::uk;
    const std::string symbol = target_key.substr(0, dot);
    const std::string market = target_key.substr(dot + 1);
    if (context.share_region) {
        const market_region region = context.share_region(symbol, market);
        if (region != market_region::unknown)
            return region;
    }
    return region_of_exchange(market);
}

// The icons come back empty when the analyser has no output, no install folder is set or neither
// picture exists. With one picture present, only that one is filled in.
portfolio::loaded_icons portfolio::load_icons(const analyzer& item) const
{
    loaded_icons icons;
    const histo2D* output = item.get_output();
    if (!output || context.install_dir.empty())
        return icons;
    const std::string id = item.get_unique_id();
    const std::string calendar = stochastic_analyzer::calendar_picture_path(context.install_dir, id);
    const std::string trading = stochastic_analyzer::trading_picture_path(context.install_dir, id);
    const bool has_calendar = file_exists(calendar);
    const bool has_trading = file_exists(trading);
    if (!has_calendar && !has_trading)
        return icons;

    const market_region region = icon_region(item.get_target_key());
    const double w = output->slice_width();
    // Slices count from 0, so the last is num_slices - 1; adding one width carries the rectangle
    // past that slice's time instead of ending on it.
    const double right = output->market_slice_time(output->num_slices - 1, region) + w;
    // Without an occupied rectangle the histogram's full height is used.
    const std::unique_ptr<rectangle> occupied = output->new_occupied_rectangle();
    const rectangle place(occupied ? occupied->top() : output->top,
                          occupied ? occupied->bottom() : output->bottom, output->left, right);

    // Both pictures are read before either is kept: an unreadable one raises with nothing
    // taken.
    const auto read = [&](const std::string& path) {
        auto entry = std::make_unique<icon_entry>();
        entry->place = place;
        entry->picture = std::make_unique<platform::bitmap>();
        entry->picture->load_from_file(path);
        return entry;
    };
    if (has_calendar)
        icons.calendar = read(calendar);
    if (has_trading)
        icons.trading = read(trading);
    return icons;
}

bool portfolio::has_icon(const icon_map& map, const std::string& key) const
{
    for (const auto& a : analyzers)
        if (a->get_target_key() == key && map.count(a->get_unique_id()))
            return true;
    return false;
}

// The picture pointers are borrowed from the map's entries, so they must not outlive them. An
// analyser on the key without an entry is passed over, and the list may be empty.
std::vector<analyzer_icon> portfolio::icons_of(const icon_map& map, const std::string& key) const
{
    std::vector<analyzer_icon> list;
    for (const auto& a : analyzers) {
        if (a->get_target_key() != key)
            continue;
        const auto at = map.find(a->get_unique_id());
        if (at != map.end())
            list.push_back({at->second.place, at->second.picture.get()});
    }
    return list;
}

bool portfolio::has_analyzer_icon(const std::string& symbol, const std::string& market) const
{
    return has_icon(analyzer_icons, symbol + "." + market);
}

bool portfolio::has_trading_time_icon(const std::string& symbol, const std::string& market) const
{
    return has_icon(trading_time_icons, symbol + "." + market);
}

std::vector<analyzer_icon> portfolio::get_analyzer_icons(const std::string& symbol,
                                                         const std::string& market) const
{
    return icons_of(analyzer_icons, symbol + "." + market);
}

std::vector<analyzer_icon> portfolio::get_trading_time_icons(const std::string& symbol,
                                                             const std::string& market) const
{
    return icons_of(trading_time_icons, symbol + "." + market);
}
