#pragma once
// The reference lists the start-up reads from the installation folder: the price hints, the
// endpoints of the web agents, the Web Links menus and the maker's addresses from the setup
// file, and the region of every share of the share list.
//
// Filled on the window thread during the start-up and not changed afterwards, so they are read
// without a lock; two exceptions keep to one thread each: the price hints are read again only
// on the capture thread (or while capture is off), and the research commands reorder the
// endpoint lists on the window thread.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/setup_links.h"
#include "capture/price_hint.h"
#include "market/region.h"
#include "web_agents/endpoints.h"

class program_context;

class reference_lists {
public:
    // The context outlives the lists.
    explicit reference_lists(const program_context& context) : context_(context) {}
    reference_lists(const reference_lists&) = delete;
    reference_lists& operator=(const reference_lists&) = delete;

    // --- Loaders (window thread, during the start-up) -----------------------------------------
    // "price_hint.info": every block, in file order; a missing file leaves the list empty.
    void load_price_hints();
    // Reads "price_hint.info" again when it has changed since it was last read (a source
    // dialog's "Create Hint" appends to it). Only on the capture thread, which alone reads
    // the hints while capture runs, or while capture is off.
    void refresh_price_hints();
    // "velmora.setup": the three link lists of the Web Links menus and the maker's addresses.
    void load_setup_links();
    // "aux_datasource.info": the five endpoint lists.
    void load_aux_data_sources();

    // --- The lists --------------------------------------------------------------------------
    const std::vector<price_hint>& price_hints() const { return price_hints_; }
    // The endpoint lists; the research commands shuffle a kind's list in place.
    web_agent_endpoints& endpoints() { return endpoints_; }
    const web_agent_endpoints& endpoints() const { return endpoints_; }
    // A research query goes to list positions 0 up to and including these.
    static constexpr int search_engine_last_index = 2;
    static constexpr int news_archive_last_index = 2;
    static constexpr int report_server_last_index = 2;

    const setup_links& links() const { return links_; }
    const maker_addresses& maker() const { return maker_; }
    // Where the update check asks for the latest version (a test's local server).
    void set_update_check_url(std::string url) { maker_.update_check_url = std::move(url); }

    // --- Regions of the share list ----------------------------------------------------------
    void set_share_region(const std::string& key, market_region region);
    // The share list's region of the share; unknown for a share it does not name.
    market_region share_region(const std::string& symbol, const std::string& market) const;

private:
    const program_context& context_;
    std::vector<price_hint> price_hints_;
    // What the hint file looked like when it was read: its size and modification time.
    std::pair<std::uintmax_t, std::int64_t> price_hint_stamp_{0, 0};
    web_agent_endpoints endpoints_;
    setup_links links_;  // the Web Links menus
    maker_addresses maker_;
    // Share key to the share list's region.
    std::map<std::string, market_region> share_regions_;
};
