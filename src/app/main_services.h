#pragma once
// The main window's core: the process-wide registries it owns for the whole run, their
// locks, and the services that other windows, the capture thread and the start-up threads
// call. No widgets: the main window holds the form and delegates here, so threads, tests and
// benchmarks use the same object without a window.
//
// Locks, and the order in which they are taken wherever two are held:
//   the movers list's lock before the shares' entity map lock (app/share_registry.h);
//   portfolio_map_lock before the entity map lock; the entity map lock before one entity's own
//   lock; portfolio_map_lock before one portfolio's.
// Nothing holds two entity locks or two portfolio locks at once. The settings and market
// reference locks are taken alone, around one accessor call.
//
// What the start-up fills and nothing changes afterwards (the endpoint lists, the price hints,
// the link lists, the maker's addresses) is read without a lock.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyzer.h"
#include "analysis/task.h"
#include "app/portfolio_registry.h"
#include "app/setup_links.h"
#include "app/share_registry.h"
#include "context/program_context.h"
#include "capture/price_hint.h"
#include "capture/source_update_handler.h"
#include "equity/traded_entity.h"
#include "market/company_database.h"
#include "news/concept_lists.h"
#include "news/market_movers.h"
#include "news/mfi_scale.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "platform/locks.h"
#include "portfolio/portfolio.h"
#include "runtime/job_owner.h"
#include "text/text_tables.h"
#include "web_agents/endpoints.h"

class data_reader;
class equity;
class extraction_host;
class grid_tick_watch;
class source_dispatch;
class stock_initialisation_job;

class main_services : public source_update_handler {
public:
    // On the window thread: the context's job owner delivers its notices there. The context
    // outlives the services.
    explicit main_services(program_context& context);
    // Ends the grid's tick watch, stops and joins every job, then destroys the entities and
    // then the company database, each under its lock.
    ~main_services() override;
    main_services(const main_services&) = delete;
    main_services& operator=(const main_services&) = delete;

    // --- Status bar texts -------------------------------------------------------------------
    // Panels: 0 data capture, 1 processing, 2 system health, 3 uptime, 4 current user.
    static constexpr int status_panels = 5;
    // Called on the thread that changed a panel, without a lock held.
    using status_listener = std::function<void(int panel, const std::string& text)>;
    void set_status_listener(status_listener listener);
    std::string status_text(int panel) const;
    void set_status_text(int panel, const std::string& text);

    // --- Start-up loaders (window thread, during construction) --------------------------------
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
    // The news event model "data_archive/velmora.mfi_scale", when the file exists.
    void load_news_event_model();
    // "data_archive/all_concept.list" and "all_name.list" into the concept and name counts,
    // each term with the count 1; a missing file leaves its map empty.
    void load_concept_lists();

    // --- Status flags (Part of the window thread's work; read from any thread) ---------------
    void set_data_capture_on();
    void set_data_capture_off();
    void set_processing_on();
    void set_processing_off();
    bool data_capture_is_on() const { return data_capture_on.load(); }
    bool processing_is_on() const { return processing_on.load(); }

    // --- The shares: the master map, the company database, the selected share -------------
    share_registry& shares() { return shares_; }

    // --- Ticks for the stocks grid (window thread) ---------------------------------------------
    // From now on `on_change` hears, on the window thread and at most once per interval, the
    // keys of the equities that recorded ticks (app/stocks_grid.h); an earlier watch ends.
    // The entities must be in the map already.
    void watch_grid_ticks(std::chrono::milliseconds interval,
                          std::function<void(const std::vector<std::string>& keys)> on_change);
    // Ends the watch: once this returns `on_change` is not called again. The entities' own
    // destruction ends it first.
    void stop_grid_ticks();

    // --- Endpoints --------------------------------------------------------------------------
    // The list itself, filled at start and never changed afterwards.
    std::vector<historical_downloader>& get_historical_downloaders()
    {
        return endpoints.historical_downloaders;
    }

    // --- Jobs ---------------------------------------------------------------------------------
    // The context's job owner: the long work of every window runs on it. The services shut it
    // down (every job stopped and joined) before their entities go, since the jobs use them.
    job_owner& jobs() { return context_.jobs(); }
    program_context& context() { return context_; }

    // --- Start-up threads -------------------------------------------------------------------
    // Starts the stock initialisation over a copy of the share table's rows, as a job that
    // the services keep until stop_start_up_threads (or their destruction) joins it. Once a run.
    // on_loaded runs on the window thread once the job has read every row (not when it was
    // stopped), so that what shows the prices can show them at once.
    void start_stock_initialisation(const string_matrix& rows, int days,
                                    std::function<void()> on_loaded = {});
    // The stock initialisation reports that it ran out of rows. The job stays kept here until
    // it is joined, so shutdown never waits on a freed object.
    void stock_initialisation_finished();
    // True from the start of the job until it reports that it ran out of rows or is stopped.
    bool stock_initialisation_running();
    // The stock initialisation job while the services keep it; null before and after.
    stock_initialisation_job* stock_initialisation();
    // Loads every portfolio file of the installation's portfolio folder into the portfolio
    // map, as a job kept here until stop_start_up_threads joins it; the map's loaded flag is
    // set when the whole folder has been walked. Once a run.
    void start_portfolio_loading(const std::string& install_dir);
    bool portfolio_loading_running();
    // What a portfolio needs of the surroundings: the installation folder and the share list's
    // region of a share (share_regions).
    portfolio_context make_portfolio_context(const std::string& install_dir) const;
    // New Portfolio: the portfolio of the file just written at `path` joins the map under its
    // user name. False when a portfolio of that name is there already (the map keeps it; the
    // new one is dropped without writing). Raises portfolio_file_error when the file cannot be
    // read.
    bool add_new_portfolio(const std::string& path, const std::string& install_dir);
    // Whether a portfolio of the map has the user name; takes portfolio_map_lock.
    bool portfolio_name_taken(const std::string& user_name);
    // The user name of the current portfolio; empty when none is current. Takes
    // portfolio_map_lock.
    std::string current_portfolio_user();
    // The portfolio timer's pass: while capture is on, every open trade of every portfolio is
    // revalued at the last price of its share (get_last_price; a share without a price is
    // passed over), under portfolio_map_lock and each portfolio's lock. The number of trades
    // revalued; 0 with capture off, when nothing is written or logged.
    int update_all_trade_positions();
    // Tells the start-up work that still runs to stop after the item it is on, waits for it
    // and destroys it. Takes no map lock while it waits. Window thread.
    void stop_start_up_threads();

    // --- Browser processes started for the user ---------------------------------------------
    void add_child_process(std::uint32_t process_id);
    std::vector<std::uint32_t> child_process_ids() const;
    // The list, emptied.
    std::vector<std::uint32_t> take_child_processes();

    // --- Captured texts (capture thread) -------------------------------------------------------
    // The source dispatch of the price and news extraction: a captured text goes down the
    // price or the news road by its source's kind (extraction/source_dispatch.h). Exceptions
    // pass on to the capture thread.
    capture_yield handle_captured_text(const captured_text& captured,
                                       handover_pause& pauses) override;

    // --- Market movers ----------------------------------------------------------------------
    // Rebuilt from every equity of the master map under the movers lock and the map lock;
    // a failure propagates.
    void update_market_movers();
    // The list and its lock; the Market Summary takes the list over.
    market_movers& get_market_movers() { return movers; }
    void clear_market_movers() { movers.replace({}); }

    // --- Members, in the order the main window declares them --------------------------------
    platform::TDateTime start_time = 0.0;

    web_agent_endpoints endpoints;
    // A research query goes to list positions 0 up to and including these.
    std::int32_t search_engine_last_index = 2;
    std::int32_t news_archive_last_index = 2;
    std::int32_t report_server_last_index = 2;

    // Working texts of the news update (capture thread): the site root of the news page being
    // processed, and the identifier of the news source whose text is being processed (the
    // dispatch's current page address; emptied for a price text).
    std::string news_site_root;
    std::string news_source_id;

    std::vector<price_hint> price_hints;
    // What the hint file looked like when it was read: its size and modification time.
    std::pair<std::uintmax_t, std::int64_t> price_hint_stamp{0, 0};
    setup_links links;  // the Web Links menus
    maker_addresses maker;

    std::vector<news_article> news_articles;  // appended under news_update_lock
    // The news event model; null when its file is missing (its users test for null).
    std::unique_ptr<MFI_scale> mfi_scale;
    market_movers movers;  // guarded by its own lock, movers.section()

    bool sort_ascending = true;

    // The concept list and the proper-name list of the news statistics.
    concept_lists concepts;
    std::vector<std::string> news_concepts;  // working list of the news update

    // The stock initialisation job's id on jobs() (0 for none), kept until it is joined;
    // guarded by thread_reference_lock, with the flag that it reported its end.
    int stock_init_job = 0;
    bool stock_init_finished = false;
    // The portfolio loading job's id on jobs() (0 for none), kept until it is joined; guarded
    // by thread_reference_lock.
    int portfolio_load_job = 0;
    // Share key to the share list's region; filled at start, then read only.
    std::map<std::string, market_region> share_regions;

    platform::critical_section news_update_lock;
    platform::critical_section portfolio_map_lock;
    std::mutex thread_reference_lock;
    // The portfolio map, the current portfolio and the hand-over of finished analysers, under
    // portfolio_map_lock. Emptied (each portfolio ending) after the jobs are joined.
    portfolio_registry<portfolio, task, analyzer> portfolios{portfolio_map_lock};

    std::atomic<bool> data_capture_on{false};
    std::atomic<bool> processing_on{false};

private:
    share_registry shares_;
    // The roads' view of this hub and the dispatch over it (app/source_updates.cpp).
    std::unique_ptr<extraction_host> extraction_host_;
    std::unique_ptr<source_dispatch> dispatch_;
    // Listens to the entities of the map; ended before they go.
    std::unique_ptr<grid_tick_watch> grid_ticks_;

    mutable std::mutex status_lock_;
    std::array<std::string, status_panels> status_texts_;
    status_listener status_listener_;
    // Browser processes started for the user.
    mutable std::mutex child_process_lock_;
    std::vector<std::uint32_t> child_processes_;

    program_context& context_;
};

