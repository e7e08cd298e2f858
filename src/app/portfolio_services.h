#pragma once
// The portfolios of the run: the portfolio map with the current portfolio and the hand-over of
// finished analysers (portfolio_registry), the job that loads the portfolio folder at start,
// New Portfolio, and the pass that revalues every open trade at the last prices of the shares.
//
// Locks: the portfolio map's lock guards the map, the current portfolio, the loaded flag and
// the load notices, which the loading job's worker and the window thread share. Take it before
// the shares' entity map lock (the revaluation holds it while it asks the shares for prices).
// A portfolio itself has none: once in the map it is the window thread's only
// (portfolio/portfolio.h). Callers reach the map only through with_map, which holds the lock
// for that run and hands them a held_portfolio_map, and through the operations below that take
// the lock themselves; nothing else takes the map's lock. The loading job's id has a lock of
// its own, taken alone.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analysis/analyzer.h"
#include "analysis/task.h"
#include "app/portfolio_registry.h"
#include "platform/locks.h"
#include "portfolio/portfolio.h"

class job_owner;
class reference_lists;
class share_registry;

// The portfolio map as a caller reaches it: only inside portfolio_services::with_map (or
// try_with_map), which holds the map's lock while the view lives. Only the services make one.
class held_portfolio_map {
public:
    using registry = portfolio_registry<portfolio, task, analyzer>;

    held_portfolio_map(const held_portfolio_map&) = delete;
    held_portfolio_map& operator=(const held_portfolio_map&) = delete;

    // The user names in ascending order.
    std::vector<std::string> names() const { return map_.get_portfolio_names(); }
    // Null when absent.
    portfolio* find(const std::string& user_name) const { return map_.find_portfolio(user_name); }
    portfolio* current() const { return map_.get_current_portfolio(); }
    // Null allowed.
    void set_current(portfolio* entry) { map_.set_current_portfolio(entry); }
    // Whether the loading walked the whole folder.
    bool loaded() const { return map_.portfolios_loaded(); }
    // Texts for the user about portfolio files the loading passed over.
    const std::vector<std::string>& load_notices() const { return map_.load_notices(); }
    std::size_t size() const { return map_.size(); }

private:
    friend class portfolio_services;
    explicit held_portfolio_map(registry& map) : map_(map) {}
    registry& map_;
};

class portfolio_services {
public:
    // Everything given outlives the object. The jobs are shut down before it goes.
    portfolio_services(job_owner& jobs, share_registry& shares, const reference_lists& lists);
    portfolio_services(const portfolio_services&) = delete;
    portfolio_services& operator=(const portfolio_services&) = delete;

    // --- The map's lock ---------------------------------------------------------------------
    // Runs use(map) under the map's lock, `map` being the held_portfolio_map below, and gives
    // what it returns; what `use` raises passes on, the lock released.
    template <class Use>
    decltype(auto) with_map(Use&& use)
    {
        std::lock_guard hold(portfolio_map_lock_);
        held_portfolio_map map(portfolios_);
        return use(map);
    }
    // The same when the lock is free at once; false, without running `use`, when it is held
    // (a paint must not wait for the map).
    template <class Use>
    bool try_with_map(Use&& use)
    {
        std::unique_lock hold(portfolio_map_lock_, std::try_to_lock);
        if (!hold.owns_lock())
            return false;
        held_portfolio_map map(portfolios_);
        use(map);
        return true;
    }

    // --- Each under the map's lock ----------------------------------------------------------
    // Whether a portfolio of the map has the user name.
    bool name_taken(const std::string& user_name);
    // The user name of the current portfolio; empty when none is current.
    std::string current_user();
    // A finished job goes to the portfolio of its owner (portfolio_registry): "" when it
    // did; otherwise why not, the job left with the caller.
    std::string add_analyzer(std::unique_ptr<task>& job);
    // Why the result of a job of this owner could not be filed now; "" when it could.
    std::string filing_refusal(const std::string& owner);
    // New Portfolio: the portfolio of the file just written at `path` joins the map under its
    // user name. False when a portfolio of that name is there already (the map keeps it; the
    // new one is dropped without writing). Raises portfolio_file_error when the file cannot be
    // read.
    bool add_new_portfolio(const std::string& path, const std::string& install_dir);
    // The portfolio timer's pass: every open trade of every portfolio is revalued at the last
    // price of its share (a share without a price is passed over), under the map's lock.
    // Window thread. What the pass finds in a file (changed outside, an edit kept aside at its
    // save) is posted to the user, never waited on under the lock. The number of trades
    // revalued.
    int revalue_open_trades();
    // Shutdown: every portfolio destroyed (each saving itself once more when its last save
    // failed); the current portfolio none.
    void destroy_all() { portfolios_.destroy_all(); }

    // --- The loading at start ---------------------------------------------------------------
    // Loads every portfolio file of the installation's portfolio folder into the map, as a job
    // kept here until stop_loading joins it; the loaded flag is set when the whole folder has
    // been walked. Once a run.
    void start_loading(const std::string& install_dir);
    bool loading_running();
    // Window thread. `listener` hears, on the window thread, when the loading has walked the
    // whole folder (not when it was stopped).
    void listen_for_loaded(std::function<void()> listener);
    // Tells the loading to stop after the file it is on, waits for it and destroys it. Takes
    // no map lock while it waits. Window thread.
    void stop_loading();

    // What a portfolio needs of the surroundings: the installation folder and the share list's
    // region of a share.
    portfolio_context make_context(const std::string& install_dir) const;

private:
    job_owner& jobs_;
    share_registry& shares_;
    const reference_lists& lists_;
    platform::critical_section portfolio_map_lock_;
    // Emptied (each portfolio ending) by destroy_all, after the jobs are joined.
    held_portfolio_map::registry portfolios_{portfolio_map_lock_};
    // The loading job's id on the job owner (0 for none), kept until it is joined.
    std::mutex load_job_lock_;
    int load_job_ = 0;
    // Window thread.
    std::vector<std::function<void()>> loaded_listeners_;
};
