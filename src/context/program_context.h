#pragma once
// What the parts of the running program need of their surroundings, made once at start-up and
// handed down to the windows, their owners and the core objects: the one job owner, the
// installation and temporary folders, the market region the user chose and the market
// reference tables. Nothing below the start-up reads the settings object for a folder or the
// region; it is given this, or the values taken from it.
//
// The folders never change while the program runs. The region changes only through Regional
// Settings, on the window thread, and may be read from any thread.
#include <atomic>
#include <memory>
#include <string>
#include <string_view>

#include "market/region.h"

class job_owner;
class market_info;
class program_settings;

class program_context {
public:
    // `market` may be null (tests and tools that need no reference tables). The job owner is
    // made here, so the context must be made on the window thread (job_owner.h).
    program_context(std::string install_dir, std::string temp_folder, market_region region,
                    market_info* market = nullptr);
    // What the settings found at start: their installation and temporary folders and region.
    static std::unique_ptr<program_context> from_settings(const program_settings& settings,
                                                          market_info* market);
    ~program_context();
    program_context(const program_context&) = delete;
    program_context& operator=(const program_context&) = delete;

    // The installation folder as it was found, without a trailing "/" unless it was found
    // with one (callers append "/name").
    const std::string& install_dir() const { return install_dir_; }
    // The temporary folder; ends with "/".
    const std::string& temp_folder() const { return temp_folder_; }
    // A file of the installation folder: the folder, one "/" and the relative path
    // ("price_hint.info", "doc/faqs.html").
    std::string installation_file(std::string_view relative_path) const;

    market_region region() const { return region_.load(); }
    // The region's stored code ("UK", "US", "EU"; "" for unknown).
    std::string region_code() const;
    // Window thread. An unknown region is ignored.
    void set_region(market_region region);
    // The region the context was made with: at start, the one the setup file names. A region
    // chosen later, or brought back from the saved layout, does not change it.
    market_region setup_region() const { return setup_region_; }
    // What the status line says of the region: "Region : US (setup : UK)" while the region
    // in force is not the setup's, "" while it is (an unknown region counts as the UK).
    std::string region_notice() const;

    // The reference tables; null when the context was made without them. Readers are handed
    // them as a market_tables (market/market_tables.h), which holds their lock around each
    // look-up.
    market_info* market() const { return market_; }
    // For a context made before the tables were read (tests whose services are made first).
    void set_market(market_info* market) { market_ = market; }

    // The program's one owner of long work. Shut down (every job stopped and joined) before
    // anything the jobs use goes.
    job_owner& jobs() const { return *jobs_; }

private:
    std::string install_dir_;
    std::string temp_folder_;
    std::atomic<market_region> region_;
    market_region setup_region_ = market_region::unknown;
    market_info* market_ = nullptr;
    std::unique_ptr<job_owner> jobs_;
};
