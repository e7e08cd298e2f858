#pragma once
// The main window's core: the objects it owns for the whole run, and the work that spans
// several of them. No widgets: the main window holds the form and delegates here, so threads,
// tests and benchmarks use the same objects without a window. Each object keeps its own data
// and its own lock:
//   shares()      the master map of traded entities, the company database, the selected share
//                 (app/share_registry.h);
//   portfolios()  the portfolio map, its loading at start, New Portfolio and the revaluation
//                 of open trades (app/portfolio_services.h);
//   news()        the news event model, the concept lists, the market movers and the news
//                 road's working text (app/news_services.h);
//   lists()       the reference lists read at start: price hints, endpoints, Web Links menus,
//                 the maker's addresses, the share list's regions (app/reference_lists.h);
//   run()         status bar texts, the capture and processing flags, the start time, the
//                 grid's sort direction, the browsers started for the user (app/run_state.h).
//
// Locks, and the order in which they are taken wherever two are held:
//   the movers list's lock before the entity map's lock; the portfolio map's lock before the
//   entity map's lock; the entity map's lock before one entity's own lock. A portfolio has no
//   lock: it is the window thread's once in the map. Nothing holds two entity locks at
//   once. The map locks are taken only by the object that owns the map: a caller hands it what
//   to run under the lock (portfolio_services::with_map, share_registry::with_entities,
//   with_equity), hands it what to run under one share's lock with the map's lock held only
//   to find the share (share_registry::with_equity_alone), or, on the roads, keeps a
//   share_registry::entity_hold. The status texts' lock, the browser list's lock, the
//   start-up jobs' id locks and the company database's lock are taken alone, and so are the
//   settings and market reference locks, around one accessor call.
//
// What the start-up fills and nothing changes afterwards (the reference lists, the event model,
// the concept lists) is read without a lock.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/news_services.h"
#include "app/portfolio_services.h"
#include "app/reference_lists.h"
#include "app/run_state.h"
#include "app/share_registry.h"
#include "app/stocks_grid.h"
#include "capture/source_update_handler.h"
#include "context/program_context.h"
#include "runtime/job_owner.h"
#include "text/text_tables.h"

class extraction_host;
class source_dispatch;
class stock_initialisation_job;

class main_services : public source_update_handler {
public:
    // On the window thread: the context's job owner delivers its notices there. The context
    // outlives the services.
    explicit main_services(program_context& context);
    // Ends the grid's tick watch, stops and joins every job, destroys the portfolios, then the
    // entities and then the company database, each under its lock.
    ~main_services() override;
    main_services(const main_services&) = delete;
    main_services& operator=(const main_services&) = delete;

    // --- The objects ------------------------------------------------------------------------
    share_registry& shares() { return shares_; }
    portfolio_services& portfolios() { return portfolios_; }
    news_services& news() { return news_; }
    reference_lists& lists() { return lists_; }
    run_state& run() { return run_; }

    // The context's job owner: the long work of every window runs on it. The services shut it
    // down (every job stopped and joined) before their entities go, since the jobs use them.
    job_owner& jobs() { return context_.jobs(); }
    program_context& context() { return context_; }

    // --- Ticks for the stocks grid (window thread) ---------------------------------------------
    // From now on `on_change` hears, on the window thread and at most once per interval, the
    // keys of the equities that recorded ticks (app/stocks_grid.h), and answers those it could
    // not read, which it hears again; an earlier watch ends. The entities must be in the map
    // already.
    void watch_grid_ticks(std::chrono::milliseconds interval,
                          grid_tick_watch::change_handler on_change);
    // Keys whose cells a refresh of the whole grid could not read: `on_change` hears them
    // after the interval. Nothing while no watch runs.
    void read_grid_prices_again(const std::vector<std::string>& keys);
    // Ends the watch: once this returns `on_change` is not called again. The entities' own
    // destruction ends it first.
    void stop_grid_ticks();

    // --- Start-up threads -------------------------------------------------------------------
    // Starts the stock initialisation over a copy of the share table's rows, as a job that
    // the services keep until stop_start_up_threads (or their destruction) joins it. Once a run.
    // on_loaded runs on the window thread once the job has read every row (not when it was
    // stopped), so that what shows the prices can show them at once.
    void start_stock_initialisation(const string_matrix& rows, int days,
                                    std::function<void()> on_loaded = {});
    // The start-up's loads, one after the other: the stock initialisation as above, then,
    // once it has read every row, the portfolio folder of the installation. The portfolio
    // loading starts on the stock initialisation's thread as that ends, so the two loads
    // never share the processors and the portfolios come to prices already read. A stock
    // initialisation that is stopped loads no portfolio.
    void start_up_loads(const string_matrix& rows, int days, std::function<void()> on_loaded = {});
    // Window thread. True once the stock initialisation has read every row and its on_loaded
    // has run; from then on the shares hold their last days' prices.
    bool prices_in() const { return prices_in_; }
    // Window thread. `listener` hears, on the window thread, when prices_in() turns true
    // (right after on_loaded); never when it is true already.
    void listen_for_prices_in(std::function<void()> listener);
    // The stock initialisation reports that it ran out of rows. The job stays kept here until
    // it is joined, so shutdown never waits on a freed object.
    void stock_initialisation_finished();
    // True from the start of the job until it reports that it ran out of rows or is stopped.
    bool stock_initialisation_running();
    // Whether the running job reported that it read every row.
    bool stock_initialisation_read_all();
    // The stock initialisation job while the services keep it; null before and after.
    stock_initialisation_job* stock_initialisation();
    // Tells the start-up work that still runs (the stock initialisation, the portfolio
    // loading) to stop after the item it is on, waits for it and destroys it. Takes no map
    // lock while it waits. Window thread.
    void stop_start_up_threads();

    // --- Work over several objects ----------------------------------------------------------
    // The portfolio timer's pass: while capture is on, every open trade of every portfolio is
    // revalued at the last price of its share (portfolio_services::revalue_open_trades). The
    // number of trades revalued; 0 with capture off, when nothing is written or logged.
    int update_all_trade_positions();
    // The pass after a capture read that stored prices: every open trade of every portfolio
    // revalued at the last price of its share, with capture on or off (the last read before
    // Stop ends after it). The number of trades revalued. Window thread.
    int revalue_after_prices();
    // Told on the capture thread each time a captured text gave prices (none for a read that
    // found none); the window thread coalesces and revalues. Cleared with {}: once the call
    // returns, the old listener is not called again.
    void set_prices_captured_listener(std::function<void()> listener);
    // The market movers rebuilt from every equity of the shares.
    void update_market_movers();

    // --- Captured texts (capture thread) -------------------------------------------------------
    // The source dispatch of the price and news extraction: a captured text goes down the
    // price or the news road by its source's kind (extraction/source_dispatch.h). Exceptions
    // pass on to the capture thread.
    capture_yield handle_captured_text(const captured_text& captured,
                                       handover_pause& pauses) override;
    // The news corrections the road put off while another command had a share's files, kept
    // in the temporary folder until made, across runs too, as each price source's last price
    // of each share is (source_dispatch).
    void make_put_off_work(handover_pause& pauses) override;
    std::string put_off_work_left() const override;

private:
    program_context& context_;
    share_registry shares_;
    reference_lists lists_;
    news_services news_;
    run_state run_;
    portfolio_services portfolios_;
    // The roads' view of the shares, the hints and the event model, and the dispatch over it
    // (app/source_updates.h).
    std::unique_ptr<extraction_host> extraction_host_;
    std::unique_ptr<source_dispatch> dispatch_;
    // Listens to the entities of the map; ended before they go.
    std::unique_ptr<grid_tick_watch> grid_ticks_;

    // The stock initialisation job's id on jobs() (0 for none), kept until it is joined, with
    // the flag that it reported its end; both under stock_init_lock_.
    std::mutex stock_init_lock_;
    int stock_init_job_ = 0;
    bool stock_init_finished_ = false;
    // The listener of set_prices_captured_listener, under its lock.
    std::mutex prices_captured_lock_;
    std::function<void()> prices_captured_;
    // Window thread.
    bool prices_in_ = false;
    std::vector<std::function<void()>> prices_in_listeners_;

    void start_stock_initialisation(const string_matrix& rows, int days,
                                    std::function<void()> on_loaded, bool then_portfolios);
};
