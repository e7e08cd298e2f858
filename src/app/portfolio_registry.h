#pragma once
// The main window's portfolio map: every loaded portfolio under its user name, the current
// portfolio, the portfolios-loaded flag, and the hand-over of finished analysers to the
// portfolio they were made for.
//
// Written over the portfolio and analyser types, which the portfolio and analysis folders
// define; the main window holds a portfolio_registry<portfolio, task, analyzer> beside its
// other registries. An Analyzer, a kind of Task, offers get_owner_name() and get_unique_id().
// A Portfolio offers get_user_name(), unsaved_reason() (why a change could not be saved; ""
// when it can), last_save_failure() (why its last save failed) and
//     void add_analyzer(std::unique_ptr<Analyzer>& analyzer);
// which takes the analyser (leaving the pointer null) and may then fail, for example while
// it loads the analyser's icons: when it throws, the pointer tells who owns the analyser, so
// an analyser can never be both kept by a portfolio and destroyed here.
//
// Locking: portfolio_map_lock (portfolio_services') guards the map, the current portfolio and
// the loaded flag, which the loading job's worker and the window thread share.
// add_analyzer_to_portfolio takes it itself; the callers of the other operations hold it. A
// portfolio in the map is the window thread's only (portfolio/portfolio.h) and has no lock.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/locks.h"
#include "runtime/logs.h"

template <class Portfolio, class Task, class Analyzer>
class portfolio_registry {
public:
    // Told "Current User : <name>" or "Current User : Anonymous" when the current portfolio
    // changes (the main window's status panel 4).
    using current_user_listener = std::function<void(const std::string& text)>;

    portfolio_registry(platform::critical_section& portfolio_map_lock,
                       current_user_listener on_current_user = {})
        : lock_(portfolio_map_lock), on_current_user_(std::move(on_current_user))
    {
    }
    portfolio_registry(const portfolio_registry&) = delete;
    portfolio_registry& operator=(const portfolio_registry&) = delete;

    // Caller holds the lock. A portfolio whose user name is new is taken (the pointer is left
    // null, true); otherwise the map keeps the one it has and the new one stays the caller's.
    bool add_portfolio(std::unique_ptr<Portfolio>& entry)
    {
        if (!entry)
            return false;
        const auto [at, inserted] = portfolios_.try_emplace(entry->get_user_name());
        if (inserted)
            at->second = std::move(entry);
        return inserted;
    }

    // Caller holds the lock. Texts for the user about portfolio files the loading passed over.
    void add_load_notice(std::string text) { load_notices_.push_back(std::move(text)); }
    const std::vector<std::string>& load_notices() const { return load_notices_; }

    // Caller holds the lock.
    void portfolio_load_finished() { loaded_ = true; }
    bool portfolios_loaded() const { return loaded_; }

    // Caller holds the lock. The user names in ascending order.
    std::vector<std::string> get_portfolio_names() const
    {
        std::vector<std::string> names;
        names.reserve(portfolios_.size());
        for (const auto& [name, entry] : portfolios_)
            if (entry)
                names.push_back(entry->get_user_name());
        return names;
    }

    // Caller holds the lock; null when absent.
    Portfolio* find_portfolio(const std::string& user_name) const
    {
        const auto found = portfolios_.find(user_name);
        return found == portfolios_.end() ? nullptr : found->second.get();
    }

    // Caller holds the lock. Each portfolio in ascending order of user name.
    template <class Visit>
    void for_each_portfolio(Visit visit) const
    {
        for (const auto& [name, entry] : portfolios_)
            if (entry)
                visit(*entry);
    }

    // Caller holds the lock; null allowed.
    void set_current_portfolio(Portfolio* entry)
    {
        current_ = entry;
        if (on_current_user_)
            on_current_user_(entry ? "Current User : " + entry->get_user_name()
                                   : std::string("Current User : Anonymous"));
    }
    Portfolio* get_current_portfolio() const { return current_; }

    // Why a finished job of this owner could not be filed now: no portfolio of that name is
    // loaded, or the portfolio refuses changes; "" when it could. Takes the lock.
    std::string filing_refusal(const std::string& owner) const
    {
        std::lock_guard guard(lock_);
        const auto found = portfolios_.find(owner);
        if (found == portfolios_.end() || !found->second)
            return "no portfolio of " + owner + " is loaded";
        return found->second->unsaved_reason();
    }

    // A finished job goes to the portfolio whose user name equals its owner name (compared
    // whole and case-sensitively), portfolios visited in user-name order. Window thread. ""
    // when a portfolio took it (the pointer is left null); otherwise why none did, and the
    // job stays the caller's: no portfolio of its owner is loaded, the portfolio refuses
    // changes (asked first, so it shows nothing), or taking it failed. A job that is no
    // analyser is destroyed here: no portfolio keeps anything else.
    std::string add_analyzer_to_portfolio(std::unique_ptr<Task>& job)
    {
        if (!job)
            return {};
        std::unique_ptr<Analyzer> analyzer;
        if (auto* view = dynamic_cast<Analyzer*>(job.get())) {
            job.release();
            analyzer.reset(view);
        }
        if (!analyzer) {
            job.reset();
            return {};
        }
        const std::string owner = analyzer->get_owner_name();
        std::string why = "no portfolio of " + owner + " is loaded";
        {
            std::lock_guard guard(lock_);
            for (auto& [name, entry] : portfolios_) {
                if (!entry || owner != entry->get_user_name())
                    continue;
                why = entry->unsaved_reason();
                if (!why.empty())
                    break;
                try {
                    entry->add_analyzer(analyzer);
                    why = analyzer ? "writing its file failed: " + entry->last_save_failure()
                                   : std::string();
                } catch (const std::exception& e) {
                    log_error("Cannot add analyzer to portfolio");
                    why = std::string("it could not be taken: ") + e.what();
                }
                if (!analyzer)
                    return {};  // the portfolio keeps it, also when taking it failed half-way
                break;
            }
        }
        job.reset(analyzer.release());
        return why;
    }

    // Shutdown: destroys every portfolio (each saving itself) under the lock.
    void destroy_all()
    {
        std::lock_guard guard(lock_);
        current_ = nullptr;
        portfolios_.clear();
    }

    std::size_t size() const { return portfolios_.size(); }

private:
    platform::critical_section& lock_;
    current_user_listener on_current_user_;
    std::map<std::string, std::unique_ptr<Portfolio>> portfolios_;
    Portfolio* current_ = nullptr;
    bool loaded_ = false;
    std::vector<std::string> load_notices_;
};
