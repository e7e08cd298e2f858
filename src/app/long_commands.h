#pragma once
// The main window's long commands, one run of each at a time: "Refresh TS Files", "Build
// Concept Lists" and "Check for Update" run as jobs of the program's job owner; "Process All
// News Stats" is a walk over the shares that the window takes one step of per turn of its
// event loop. Here are each run's state, its start, its stop and its end; what the user sees
// of a run (the caption, the progress bar, the menu items, the messages) is the window's
// (ui/app/long_commands_control.h). Window thread only, unless said otherwise; no widgets.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/update_check_job.h"

class program_context;
class reference_lists;
class share_registry;

class long_commands {
public:
    // On the window thread, once a run has ended and left the job owner.
    using finished_notice = std::function<void()>;

    // The context, the shares and the lists outlive this object.
    long_commands(program_context& context, share_registry& shares, const reference_lists& lists)
        : context_(context), shares_(shares), lists_(lists)
    {
    }
    // close().
    ~long_commands();
    long_commands(const long_commands&) = delete;
    long_commands& operator=(const long_commands&) = delete;

    // --- Refresh TS Files ---------------------------------------------------------------------
    // Starts the run over ts_refresh_keys(); false while one runs, once closed or when the job
    // owner refuses it. `on_share` is called on the worker with each share's key before its
    // refresh. Neither notice comes after stop_ts_refresh() or close().
    bool start_ts_refresh(std::function<void(const std::string& key)> on_share,
                          finished_notice on_finished);
    // The run's job on the job owner; 0 when none runs.
    int ts_refresh_job_id() const { return ts_refresh_id_; }
    // Ends the run after the share in hand.
    void stop_ts_refresh();

    // --- Build Concept Lists ------------------------------------------------------------------
    // Starts the build over the installation's "data_archive" folder; false while one runs,
    // once closed, or without an installation folder. `on_finished` comes once it has ended,
    // at once when the job owner refuses it.
    bool start_concept_build(finished_notice on_finished);
    bool concept_build_running() const { return concept_build_id_ != 0; }

    // --- Check for Update ---------------------------------------------------------------------
    // The time limit of the whole fetch.
    std::chrono::milliseconds update_check_timeout{60000};
    // Fetches the maker's version file; false while a check runs or once closed. `on_finished`
    // has the answer, "could not check" for a check that ended without one.
    bool start_update_check(std::function<void(const update_check_result&)> on_finished);
    bool update_check_running() const { return update_check_id_ != 0; }

    // --- Process All News Stats ---------------------------------------------------------------
    // Starts the walk over every share of the market tables, the last share of their list
    // first; false while a walk goes on or once closed.
    bool start_news_stats();
    // The next share's key, taken off the walk; nullopt once the walk is through (it ends
    // there) or stopped.
    std::optional<std::string> next_news_stats_key();
    bool news_stats_running() const { return news_stats_running_; }

    // Every run stopped (a job discarded: it is waited for); none starts and no notice comes
    // afterwards.
    void close();
    bool closed() const { return closed_; }

private:
    program_context& context_;
    share_registry& shares_;
    const reference_lists& lists_;
    bool closed_ = false;
    int ts_refresh_id_ = 0;
    int concept_build_id_ = 0;
    int update_check_id_ = 0;
    // The share keys still to go, last first.
    std::vector<std::string> news_stats_keys_;
    bool news_stats_running_ = false;
};
