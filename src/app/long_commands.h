#pragma once
// The main window's long commands. Each is one record (long_command): its name, the job of a
// run and the caption the window shows while it runs; one runner (long_commands) runs them as
// jobs of the program's job owner, one run of each name at a time, and tells its caller when a
// run has ended. What the user sees of a run beyond its caption (the menu item, a progress
// bar, the messages) is the window's (ui/app/long_commands_control.h). Window thread only,
// unless said otherwise; no widgets.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/update_check_job.h"

class job;
class job_owner;
class program_context;
class reference_lists;
class share_registry;

struct long_command {
    // The menu item's text; one run of each name at a time.
    std::string name;
    // The window's caption while the run lasts; "" leaves the caption to the run.
    std::string caption;
    // The job of one run; null when there is nothing to run.
    std::function<std::unique_ptr<job>()> make_job;
};

class long_commands {
public:
    // The job owner outlives this object.
    explicit long_commands(job_owner& jobs) : jobs_(jobs) {}
    // close().
    ~long_commands();
    long_commands(const long_commands&) = delete;
    long_commands& operator=(const long_commands&) = delete;

    // Starts a run of the command; false while one of its name runs, once closed, without a
    // job to run, or when the job owner refuses it. `finished` is called on the window thread
    // once the run has ended and left the job owner.
    bool start(const long_command& command, std::function<void()> finished = {});
    bool running(const std::string& name) const { return runs_.count(name) != 0; }
    // The run's job on the job owner; 0 when none runs.
    int job_id(const std::string& name) const;
    // Ends the run where its job can stop; its notices come to nothing.
    void stop(const std::string& name);
    // Every run stopped (a job discarded: it is waited for); none starts and no notice comes
    // afterwards.
    void close();
    bool closed() const { return closed_; }

private:
    job_owner& jobs_;
    std::map<std::string, int> runs_;
    bool closed_ = false;
};

// The records of the main window's commands, the window's notices left to it. Each `on_share`
// is called on the window thread with a share's key before that share's turn.

// "Refresh TS Files": every share's time-series files, one share at a time; `on_share` is
// called on the worker here.
long_command ts_refresh_command(program_context& context, share_registry& shares,
                                std::function<void(const std::string& key)> on_share);
// "Build Concept Lists" over the installation's "data_archive" folder; nothing to run without
// an installation folder.
long_command concept_build_command(const program_context& context);
// "Check for Update": the maker's version file, fetched within `timeout`; `answer` has the
// reply once the run has ended ("could not check" for a check that ended without one).
long_command update_check_command(const reference_lists& lists, std::chrono::milliseconds timeout,
                                  std::shared_ptr<update_check_result> answer);
// "Process All News Stats": every share of the market tables, the last share of their list
// first.
long_command news_stats_command(const program_context& context,
                                std::function<void(const std::string& key)> on_share);
