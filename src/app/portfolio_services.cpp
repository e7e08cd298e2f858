/*
 * Keeps the portfolio registry behind a map lock and runs the job that fills it. The job hands
 * over portfolios and notices one at a time, each under that lock; when it finishes, the registry
 * is marked loaded and the listeners are called. The job's id has a separate lock. A listener must
 * be added before loading ends, since a later one misses that call.
 */
#include "app/portfolio_services.h"

#include <utility>

#include "app/reference_lists.h"
#include "app/share_registry.h"
#include "platform/data_path.h"
#include "portfolio/load_portfolio_job.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"

portfolio_services::portfolio_services(job_owner& jobs, share_registry& shares,
                                       const reference_lists& lists)
    : jobs_(jobs), shares_(shares), lists_(lists)
{
}

bool portfolio_services::name_taken(const std::string& user_name)
{
    std::lock_guard map(portfolio_map_lock_);
    return portfolios_.find_portfolio(user_name) != nullptr;
}

std::string portfolio_services::current_user()
{
    std::lock_guard map(portfolio_map_lock_);
    const portfolio* entry = portfolios_.get_current_portfolio();
    // The name is copied while the lock is still held; the result is empty when no portfolio is
    // current.
    return entry != nullptr ? entry->get_user_name() : std::string();
}

std::string portfolio_services::add_analyzer(std::unique_ptr<task>& job)
{
    // The registry takes the map lock itself here, so the caller does not.
    return portfolios_.add_analyzer_to_portfolio(job);
}

std::string portfolio_services::filing_refusal(const std::string& owner)
{
    return portfolios_.filing_refusal(owner);
}

bool portfolio_services::add_new_portfolio(const std::string& path, const std::string& install_dir)
{
    auto made = std::make_unique<portfolio>(make_context(install_dir));
    // Read before the lock is taken, so the map is not blocked by file work. If the user name is
    // already in the map, the result is false and the new portfolio is destroyed on return.
    made->load_from_file(path);
    std::lock_guard map(portfolio_map_lock_);
    return portfolios_.add_portfolio(made);
}

int portfolio_services::revalue_open_trades()
{
    log_activity("update trade position : all trades, all pfolio");
    const auto price_of = [this](const std::string& key) { return shares_.last_price(key); };
    int revalued = 0;
    std::lock_guard map(portfolio_map_lock_);
    portfolios_.for_each_portfolio(
        [&](portfolio& entry) {
            revalued += entry.revalue_open_trades(price_of, portfolio_notice::posted);
        });
    return revalued;
}

portfolio_context portfolio_services::make_context(const std::string& install_dir) const
{
    return {install_dir, [this](const std::string& symbol, const std::string& market) {
                return lists_.share_region(symbol, market);
            }};
}

void portfolio_services::start_loading(const std::string& install_dir)
{
    // Held until the id is stored, so two calls cannot both see 0 and start two jobs.
    std::lock_guard guard(load_job_lock_);
    if (load_job_ != 0)
        return;  // one per run
    auto work = std::make_unique<load_portfolio_job>(
        build_data_path(install_dir, {"portfolio"}), make_context(install_dir),
        [this](std::unique_ptr<portfolio>& loaded) {
            // For a name already in the map the pointer stays set, and the portfolio remains the
            // job's.
            std::lock_guard map(portfolio_map_lock_);
            portfolios_.add_portfolio(loaded);
        },
        [this](const std::string& notice) {
            std::lock_guard map(portfolio_map_lock_);
            portfolios_.add_load_notice(notice);
        });
    load_job_ = jobs_.start(std::move(work), [this](job& ended) {
        if (ended.state() != job_state::finished)
            return;  // stopped: the loading never ended
        {
            // Released before the listeners run, so they can call functions here that take it.
            std::lock_guard map(portfolio_map_lock_);
            portfolios_.portfolio_load_finished();
        }
        const auto listeners = loaded_listeners_;  // a listener may add one
        for (const auto& listener : listeners)
            listener();
    });
}

void portfolio_services::listen_for_loaded(std::function<void()> listener)
{
    loaded_listeners_.push_back(std::move(listener));
}

bool portfolio_services::loading_running()
{
    int id = 0;
    {
        std::lock_guard guard(load_job_lock_);
        id = load_job_;
    }
    job_info state;
    return id != 0 && jobs_.info(id, state) && !job_ended(state.state);
}

void portfolio_services::stop_loading()
{
    int id = 0;
    {
        std::lock_guard guard(load_job_lock_);
        // Taking the id and zeroing it in one step means a second call finds 0 and discards
        // nothing.
        id = std::exchange(load_job_, 0);
    }
    if (id != 0)
        jobs_.discard(id);
}
