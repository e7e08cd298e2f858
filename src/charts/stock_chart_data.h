#pragma once
// The stock chart's data commands as jobs of the program's job owner: each runs on a worker
// with its progress, status line and cancel, one at a time per chart, and ends on the window
// thread with its message to the user and a notice to the window (which disables its data
// commands while one runs and repaints when it ends). Export is quick and runs at once.
//
// The chart's share must outlive this object; destroying it (or stop()) cancels the running
// command and waits for its end, so nothing of it runs afterwards. Window thread only.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "charts/stock_chart_prices.h"
#include "equity/history_loads.h"
#include "platform/datetime.h"
#include "runtime/job.h"

class equity;
class job_owner;
struct price_server_settings;

// One command's work on a worker. The body returns the text to show the user at the end ("" for
// none); an exception fails the job.
class chart_data_job : public job {
public:
    using body = std::function<std::string(chart_data_job& self)>;
    chart_data_job(std::string title, body work, std::function<void()> stop_hook = {});

    const std::string& message() const { return message_; }
    // Runs on the window thread once the job has ended, unless it ended failed; the chart's
    // data commands call it before they tell the window.
    std::function<void()> after_end;
    // For the body: progress and status line; false once a stop is asked. report() waits
    // while the job is paused; note() never waits, for a body that holds a lock.
    bool report(double percent, std::string status);
    bool note(double percent, std::string status);
    // A pause point that leaves progress and status as they are; false once a stop is asked.
    bool hold_if_paused() { return pause_point(); }
    // For the body of a command a stop ended: what it left, for the window to show.
    void set_left_as(std::string text) { left_as_ = std::move(text); }
    const std::string& left_as() const { return left_as_; }
    // Whether the body began: a job cancelled while queued never runs it.
    bool began() const { return began_; }

protected:
    void run() override;
    void on_stop() override;

private:
    body work_;
    std::function<void()> stop_hook_;
    std::string message_;
    std::string left_as_;
    std::atomic<bool> began_{false};
};

class stock_chart_data {
public:
    stock_chart_data(equity& share, job_owner& jobs);
    ~stock_chart_data();
    stock_chart_data(const stock_chart_data&) = delete;
    stock_chart_data& operator=(const stock_chart_data&) = delete;

    // A command is running.
    bool busy() const { return job_id_ != 0; }
    // Its id in the job owner (0 when none), for a progress display.
    int job_id() const { return job_id_; }
    job_owner& jobs() const { return jobs_; }

    // Window thread: a command began or ended.
    std::function<void()> on_change;

    // Each starts its job; false (and nothing started) while another runs.
    bool load_more(platform::TDateTime left, platform::TDateTime right);
    bool load_all();
    bool clean_visible(platform::TDateTime left, platform::TDateTime right);
    bool make_deletions(bool above, double threshold, platform::TDateTime left,
                        platform::TDateTime right);
    bool update_end_of_day(platform::TDateTime left, platform::TDateTime right);
    // Removes the time-series file, then loads all prices, which writes it afresh.
    bool reset_time_series();
    // Says so, and starts nothing, when no price server is configured.
    bool download(const price_server_settings& server);
    // Where Export Prices proposes to write: "<symbol>_<market>.ts" in the folder of this
    // chart's last export while it is there, else in user_folder; never the share's own
    // time-series file, which the export would cut down to what the chart has loaded.
    std::string export_proposal(const std::string& user_folder) const;
    // At once; false (with a message and a log line) when the file could not be written or
    // is a file of the data archive.
    bool export_prices(const std::string& path);

    // The prices of a chart opening on a long history (charts/stock_chart_prices), read as
    // a job. `loaded` runs on the window thread once they are in the share; a stopped load
    // leaves the share as it was and calls nothing.
    bool load_chart(std::function<void(const chart_load_result& result)> loaded);

    // What the last command a stop ended left ("Load All Prices stopped : ..."), until the
    // next command starts; "" when the last one was not stopped.
    const std::string& stopped_note() const { return stopped_note_; }

    // Asks the running command to stop.
    void cancel();
    // Cancels the running command and waits for its end; its message is dropped.
    void stop();

private:
    bool start(const std::string& title, chart_data_job::body work,
               std::function<void()> stop_hook = {}, std::function<void()> after_end = {});
    void ended(job& finished);

    equity& share_;
    job_owner& jobs_;
    int job_id_ = 0;
    std::string last_export_folder_;
    std::string title_;  // of the running or last command
    std::string stopped_note_;
};

struct clean_outcome;
struct deletion_outcome;

// The messages the commands end with.
std::string deletions_made_message(int count);       // "Deletions made : N"
// What Make Deletions did: the rows deleted from the day files and the time-series file
// together, the files it could not write and why, or that nothing was at or above (above) or
// at or below the threshold in the view from left to right.
std::string make_deletions_message(const deletion_outcome& outcome, bool above,
                                   double threshold, platform::TDateTime left,
                                   platform::TDateTime right);
// What Clean Visible Data did in the view from left to right: the rows removed, or that there
// was nothing to clean there, each filter that could not run and the files it could not
// write.
std::string clean_visible_message(const clean_outcome& outcome, platform::TDateTime left,
                                  platform::TDateTime right);
std::string end_of_day_updated_message(int count);   // "End of Day Updated : N"
// What Reset default TS file did: the points of the new file against the old one's, and where
// the old one is kept; or why nothing was replaced.
std::string reset_time_series_message(const equity& share, const reset_outcome& outcome);
inline constexpr const char* deletion_failed_message =
    "Deletion has failed : try manually editing the file";
