/*
 * Runs the chart's slow data commands as background jobs, one at a time, and words their outcomes
 * for the user. Each command passes start a function that captures the share and its arguments by
 * value; the job runs it and keeps the text it returns. When the job ends, ended clears job_id_,
 * removes the job, runs the follow-up and on_change, and shows the text if there is any. Progress
 * and stop requests pass through the job: report may wait at a pause, note does not. Exporting
 * prices runs directly, outside this scheme.
 */
#include "charts/stock_chart_data.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/time_series_file.h"
#include "charts/chart_data_commands.h"
#include "equity/equity.h"
#include "charts/price_download.h"
#include "platform/dialogs.h"
#include "platform/export_folder.h"
#include "platform/ftp.h"
#include "platform/number_text.h"
#include "runtime/job_owner.h"

namespace {

// Progress of a load: the share of files read, and the points so far in the status line.
load_progress load_reporter(chart_data_job& self, const char* words)
{
    // The callback holds a reference to the job and the bare pointer to the words, so it may be
    // used only while the job runs and with text that lasts, such as a literal. Three of 12 files
    // give 25 percent; no files at all count as done.
    return [&self, words](int files_done, int files, int points) {
        return self.report(files > 0 ? 100.0 * files_done / files : 100.0,
                           words + std::to_string(points));
    };
}

// Load All's bar moves with its work: the day files read, then the time-series file read, then
// written, each its share of the bar by the bytes it handles (a written file is about as long
// as the two read). The status line counts what the load tells at its looks into the file: the
// points read, the points of the new file's text made, then the megabytes of its copy written.
class load_all_bar {
public:
    // The shares are fixed here, before the load changes any file. With 30 MB of day files and a
    // 10 MB time-series file the whole is 30 + 2 x 10 = 50, so the day files get 60 percent, the
    // reading 20 and the writing the remaining 20.
    load_all_bar(chart_data_job& self, const equity& share) : self_(self)
    {
        const std::string folder = share.get_archive_folder();
        std::error_code error;
        // A file whose size cannot be read adds nothing to the total; the error_code form keeps it
        // from throwing.
        if (!folder.empty())
            for (const std::string& path : day_files_in_date_order(folder))
                if (const auto size = std::filesystem::file_size(path, error); !error)
                    day_bytes_ += static_cast<double>(size);
        file_bytes_ = static_cast<double>(chart_time_series_bytes(share));
        const double all = day_bytes_ + 2.0 * file_bytes_;
        // With no bytes to count the day files take the whole bar, which also avoids dividing by
        // zero.
        day_share_ = all > 0 ? 100.0 * day_bytes_ / all : 100.0;
        read_share_ = all > 0 ? 100.0 * file_bytes_ / all : 0.0;
    }

    // This callback and the ones below capture this, so the bar must outlive the load that uses
    // them. This one goes through report, so a pause can hold the load between day files.
    load_progress files()
    {
        return [this](int files_done, int files, int points) {
            return self_.report(day_share_ * (files > 0 ? 1.0 * files_done / files : 1.0),
                                "Loading Price Data ... " + std::to_string(points));
        };
    }
    // Asked while the load waits for the share, reads the file, merges and writes it; it
    // never waits (the folder's lock may be held).
    std::function<bool()> stop_asked()
    {
        return [this] { return self_.stop_requested(); };
    }
    // Once the time-series file is read.
    std::function<bool()> file_read()
    {
        return [this] {
            // The result of note is dropped here: hold_if_paused gives the answer that goes back
            // to the load.
            self_.note(day_share_ + read_share_, "Writing the time-series file ...");
            return self_.hold_if_paused();
        };
    }
    // Told at the load's looks into the file; never waits.
    load_steps steps()
    {
        return [this](const load_step& step) {
            if (step.phase == load_phase::time_series_file) {
                // The bytes read are estimated from the points. In a file of 2,000,000 bytes,
                // 50,000 points count as 1,000,000 bytes, which is half of the reading share.
                self_.note(day_share_ + read_share_ * fraction(static_cast<double>(step.done) *
                                                                   bytes_per_point,
                                                               file_bytes_),
                           "Reading the time-series file: " + std::to_string(step.done) +
                               " points");
                return;
            }
            // The text is about as long to make as its copy is to write.
            const double written_share = 100.0 - day_share_ - read_share_;
            const double done = fraction(static_cast<double>(step.done),
                                         static_cast<double>(step.all));
            // Making the text fills the first half of the writing share, and copying it the
            // second. With shares of 60, 20 and 20, a text half made stands at 80 + 20 x 0.25 =
            // 85, and a copy half written at 80 + 20 x 0.75 = 95.
            self_.note(day_share_ + read_share_ + written_share * (step.bytes ? 0.5 + done / 2
                                                                             : done / 2),
                       step.bytes ? "Writing the time-series file: " + megabytes(step.done) +
                                        " of " + megabytes(step.all) + " MB"
                                  : "Writing the time-series file: " +
                                        std::to_string(step.done) + " of " +
                                        std::to_string(step.all) + " points");
        };
    }

private:
    // About 20 bytes a line of the file.
    static constexpr double bytes_per_point = 20.0;

    static double fraction(double done, double all)
    {
        // The cap keeps a low estimate from running past the end of its phase, since the next
        // phase starts exactly there. A whole of zero gives 0 instead of a division by zero.
        return all > 0 ? std::min(0.99, done / all) : 0.0;
    }
    // "48.3": megabytes of 2^20 bytes, to a tenth.
    static std::string megabytes(std::size_t bytes)
    {
        // Counts tenths in whole numbers; adding 2^19, half the divisor, before the shift rounds
        // to the nearest. For 1,572,864 bytes this is (15,728,640 + 524,288) >> 20 = 15, shown as
        // "1.5".
        const std::size_t tenths = (bytes * 10 + (std::size_t{1} << 19)) >> 20;
        return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    }

    chart_data_job& self_;
    double day_bytes_ = 0.0;
    double file_bytes_ = 0.0;
    double day_share_ = 100.0;
    double read_share_ = 0.0;
};

// Progress of a walk over the visible day files: the share of files done, and which. Told with
// the share folder's lock held, it never waits.
upkeep_progress day_file_reporter(chart_data_job& self, const char* words)
{
    return [&self, words](int files_done, int files) {
        // The answer goes back to the walk and turns false once a stop is requested.
        return self.note(files > 0 ? 100.0 * files_done / files : 100.0,
                           words + std::to_string(files_done) + " of " + std::to_string(files) +
                               " day files");
    };
}

// The view the data commands worked in: "from 09:17 to 13:20 on 11 Mar 2024", the dates
// written out when it spans days.
std::string view_range_text(platform::TDateTime left, platform::TDateTime right)
{
    const std::string first_day = platform::FormatDateTime("dd mmm yyyy", left);
    const std::string last_day = platform::FormatDateTime("dd mmm yyyy", right);
    // The days are compared as formatted text, so the time of day plays no part. In these formats
    // nn is the minutes and mmm the month. A view over two days reads "from 11 Mar 2024 15:50 to
    // 12 Mar 2024 09:10".
    return first_day == last_day
               ? "from " + platform::FormatDateTime("hh:nn", left) + " to " +
                     platform::FormatDateTime("hh:nn", right) + " on " + first_day
               : "from " + platform::FormatDateTime("dd mmm yyyy hh:nn", left) + " to " +
                     platform::FormatDateTime("dd mmm yyyy hh:nn", right);
}

// What a stopped command left.
constexpr const char* nothing_changed = "the chart and the share's files are as they were";

} // namespace

std::string deletions_made_message(int count)
{
    return "Deletions made : " + std::to_string(count);
}

std::string unwritten_files_message(const char* command, const unwritten_files& files)
{
    // An empty text means no failures, and the callers test for it. It also keeps front() below
    // from being called on an empty list.
    if (files.empty())
        return {};
    // Only the first file is named, with its reason. Three files give "3 files could not be
    // written and keep their prices as they were", then the first path and reason, then "and 2
    // more".
    std::string text = std::string(command) + " : " +
                       (files.size() == 1
                            ? std::string("a file could not be written and keeps its prices")
                            : std::to_string(files.size()) +
                                  " files could not be written and keep their prices") +
                       " as they were: " + files.front().path + " (" + files.front().reason +
                       ")";
    if (files.size() > 1)
        text += " and " + std::to_string(files.size() - 1) + " more";
    return text + "; the error log names each";
}

std::string make_deletions_message(const deletion_outcome& outcome, bool above,
                                   double threshold, platform::TDateTime left,
                                   platform::TDateTime right)
{
    const std::string unwritten = unwritten_files_message("Make Deletions", outcome.unwritten);
    // Deletions and failures can occur in one command, so the count comes first and the unwritten
    // files follow on a second line.
    if (outcome.total() > 0)
        return deletions_made_message(outcome.total()) +
               (unwritten.empty() ? std::string() : "\n" + unwritten);
    if (!unwritten.empty())
        return unwritten;
    // Reached only when nothing was deleted and no file failed; otherwise the sentence would hide
    // a failed write.
    return std::string("Make Deletions : nothing deleted, no prices ") +
           (above ? "at or above " : "at or below ") + platform::format_g12(threshold) +
           " in the day files or the time-series file " + view_range_text(left, right);
}

std::string clean_visible_message(const clean_outcome& outcome, platform::TDateTime left,
                                  platform::TDateTime right)
{
    std::string message;
    // Puts the line break before each line but the first, so the message neither starts nor ends
    // with an empty line.
    const auto add_line = [&message](const std::string& line) {
        if (!message.empty())
            message += "\n";
        message += line;
    };
    // The tests are independent, not alternatives: one cleaning may remove prices from some files
    // and fail on others, and each part gets its line.
    if (outcome.removed > 0)
        add_line(deletions_made_message(outcome.removed));
    if (outcome.day_files_failed)
        add_line("Clean Visible Data : the day files could not be filtered (the error log "
                 "tells more)");
    if (outcome.time_series_failed)
        add_line("Clean Visible Data : the time-series file could not be filtered (the error "
                 "log tells more)");
    if (!outcome.unwritten.empty())
        add_line(unwritten_files_message("Clean Visible Data", outcome.unwritten));
    // An empty message proves that none of the cases above applied, so only then may it say there
    // was nothing to clean.
    if (message.empty())
        add_line("Clean Visible Data : nothing to clean, no bad prices in the day files or the "
                 "time-series file " +
                 view_range_text(left, right));
    return message;
}

std::string end_of_day_updated_message(int count)
{
    return "End of Day Updated : " + std::to_string(count);
}

std::string reset_time_series_message(const equity& share, const reset_outcome& outcome)
{
    // The order of the tests matters. If the old file could not be kept, nothing was rebuilt, so
    // this must be told before the load's own result is looked at.
    if (outcome.not_kept)
        return "Reset default TS file : the old time-series file of " + share.log_identity() +
               " could not be kept aside, so it was left as it was and nothing was rebuilt";
    if (!outcome.load.written)
        return unwritten_time_series_message(share, outcome.load);
    const std::string now = "Reset default TS file : the new time-series file holds " +
                            std::to_string(outcome.load.file_points) + " points";
    if (!outcome.had_file)
        return now + "; there was none before";
    // There was a file but no copy was kept: the rebuilt contents matched it, so it stayed in
    // place. The test for had_file has to come first, because without an old file the path says
    // nothing about a match.
    if (outcome.kept_path.empty())
        return now + ", as the old one did: it was left as it was";
    return now + " where the old one held " + std::to_string(outcome.old_points) +
           "; the old file is kept as " + outcome.kept_path;
}

chart_data_job::chart_data_job(std::string title, body work, std::function<void()> stop_hook)
    : job(std::move(title)), work_(std::move(work)), stop_hook_(std::move(stop_hook))
{
}

// Use this only where the job may wait, not while a lock is held: pause_point can hold the job
// here. Its answer tells the caller whether to go on.
bool chart_data_job::report(double percent, std::string status)
{
    set_progress(percent);
    set_status(std::move(status));
    return pause_point();
}

// The form for callbacks that run under a lock: it sets the same progress but only looks at the
// stop request, and returns false once there is one.
bool chart_data_job::note(double percent, std::string status)
{
    set_progress(percent);
    set_status(std::move(status));
    return !stop_requested();
}

void chart_data_job::run()
{
    // Set before the work starts, so a job stopped while still waiting for its turn can be
    // recognised in ended. The message is assigned only if the work returns.
    began_ = true;
    message_ = work_(*this);
}

void chart_data_job::on_stop()
{
    // The hook may be empty. Of the commands here only download gives one, to break off its
    // transfer.
    if (stop_hook_)
        stop_hook_();
}

stock_chart_data::stock_chart_data(equity& share, job_owner& jobs) : share_(share), jobs_(jobs) {}

stock_chart_data::~stock_chart_data()
{
    // The end callback given to the job owner captures this object, so a running job must be let
    // go before the object is gone.
    stop();
}

bool stock_chart_data::start(const std::string& title, chart_data_job::body work,
                             std::function<void()> stop_hook, std::function<void()> after_end)
{
    if (busy())
        return false;
    // Cleared only once the new command is accepted, so a refused start leaves the note about the
    // last stop in place.
    stopped_note_.clear();
    title_ = title;
    auto command = std::make_unique<chart_data_job>(share_.get_symbol() + " : " + title,
                                                    std::move(work), std::move(stop_hook));
    // Must be set before the next line, which gives the job away and leaves command empty.
    command->after_end = std::move(after_end);
    job_id_ = jobs_.start(std::move(command), [this](job& finished) { ended(finished); });
    // An id of 0 means that no job was started, and the same value marks the idle state in
    // job_id_.
    if (job_id_ == 0)
        return false;
    if (on_change)
        on_change();
    return true;
}

void stock_chart_data::ended(job& finished)
{
    const int id = job_id_;
    // Cleared before the callbacks below, so that they find the chart idle. The id is kept in a
    // local because the job still has to be removed.
    job_id_ = 0;
    std::string message;
    std::function<void()> after_end;
    // A failed job gives its title and error as the message. Its follow-up is not taken over, so
    // it does not run.
    if (finished.state() == job_state::failed) {
        message = finished.title() + " failed : " + finished.error();
    } else if (auto* command = dynamic_cast<chart_data_job*>(&finished)) {
        message = command->message();
        // Moved out while the job still exists; finished is not touched again once the job is
        // removed below.
        after_end = std::move(command->after_end);
        // What the command itself recorded comes first. A job that never began had no chance to
        // record anything, but it cannot have changed anything either.
        if (!command->left_as().empty())
            stopped_note_ = title_ + " stopped : " + command->left_as();
        else if (!command->began())
            stopped_note_ = title_ + " stopped : " + nothing_changed;
    }
    // The owner keeps an ended job listed; this chart shows only its own running one.
    jobs_.remove(id);
    // The follow-up runs before on_change, so listeners see the chart with the new data in place.
    // The message comes last, when the state is settled.
    if (after_end)
        after_end();
    if (on_change)
        on_change();
    if (!message.empty())
        platform::show_message(message);
}

void stock_chart_data::cancel()
{
    // The id is left alone: the job still ends through ended, which clears it and sets the note.
    if (busy())
        jobs_.cancel(job_id_);
}

void stock_chart_data::stop()
{
    if (!busy())
        return;
    const int id = job_id_;
    // Unlike cancel, this forgets the job at once instead of leaving the id for ended to clear.
    job_id_ = 0;
    jobs_.discard(id);
}

bool stock_chart_data::load_more(platform::TDateTime left, platform::TDateTime right)
{
    // The job gets the share's address rather than this object, so the work does not depend on the
    // chart's members. The share has to outlive the job.
    equity* share = &share_;
    return start("Load More Prices", [share, left, right](chart_data_job& self) {
        self.report(0, "Loading intra-day prices for window ... please wait");
        load_more_prices(*share, left, right, load_reporter(self, "Loading Tick Data ... "),
                         [&self] { return self.stop_requested(); });
        if (self.stop_requested())
            self.set_left_as(nothing_changed);
        // An empty text shows no dialog; the note about a stop reaches the chart by way of
        // left_as.
        return std::string();
    });
}

bool stock_chart_data::load_all()
{
    equity* share = &share_;
    return start("Load All Prices", [share](chart_data_job& self) {
        self.report(0, "Loading all available data ... please wait");
        load_all_bar bar(self, *share);
        const auto outcome =
            load_all_prices(*share, bar.files(), bar.stop_asked(), bar.file_read(), bar.steps());
        // Asked before written, so that a load the user stopped is not reported as a failure to
        // write.
        if (outcome.stopped)
            self.set_left_as(nothing_changed);
        else if (!outcome.written)
            return unwritten_time_series_message(*share, outcome);
        return std::string();
    });
}

bool stock_chart_data::load_chart(std::function<void(const chart_load_result& result)> loaded)
{
    equity* share = &share_;
    // Written by the job before its end is handed over, read on the window thread after.
    struct outcome {
        chart_load_result result;
        bool complete = false;
    };
    // Shared by the work and the follow-up, which both run after this function has returned.
    auto done = std::make_shared<outcome>();
    return start(
        "Load Chart Prices",
        [share, done](chart_data_job& self) {
            self.report(0, "Loading the chart's prices ... please wait");
            // At least 1, because the callback divides by it and there may be no file yet. With
            // 2,000,000 bytes, 50,000 points give 2000 x 50,000 / 2,000,000 = 50 percent, and the
            // cap of 99 leaves room for a low estimate.
            const std::uintmax_t bytes = std::max<std::uintmax_t>(chart_time_series_bytes(*share), 1);
            bool stopped = false;
            done->result = load_chart_prices_taking_lock(
                *share,
                [&self, bytes](int points, bool file_read) {
                    // About 20 bytes a point.
                    const double percent = std::min(99.0, 2000.0 * points / bytes);
                    std::string status = "Loading Price Data ... " + std::to_string(points);
                    // A pause holds the load once the file is read, when it holds no lock.
                    return file_read ? self.report(percent, std::move(status))
                                     : self.note(percent, std::move(status));
                },
                stopped);
            done->complete = !stopped;
            if (stopped)
                self.set_left_as(nothing_changed);
            return std::string();
        },
        {},
        [done, loaded = std::move(loaded)] {
            // The follow-up also runs after a stop, so this test keeps a partial result from
            // reaching the chart.
            if (done->complete && loaded)
                loaded(done->result);
        });
}

bool stock_chart_data::reset_time_series()
{
    equity* share = &share_;
    return start("Reset default TS file", [share](chart_data_job& self) {
        self.report(0, "Loading all available data ... please wait");
        // The file is made afresh and the old one kept aside, in one command of the share's
        // turn: a load beside it reads the old file or the new one, never none.
        load_all_bar bar(self, *share);
        const reset_outcome outcome =
            reset_time_series_file(*share, bar.files(), bar.stop_asked(), bar.file_read(),
                                   bar.steps());
        // A stop is settled here, because reset_time_series_message does not look at stopped and
        // would word the outcome as something else.
        if (outcome.load.stopped) {
            self.set_left_as(nothing_changed);
            return std::string();
        }
        return reset_time_series_message(*share, outcome);
    });
}

bool stock_chart_data::clean_visible(platform::TDateTime left, platform::TDateTime right)
{
    equity* share = &share_;
    return start("Clean Visible Data", [share, left, right](chart_data_job& self) {
        self.report(0, "Filtering Bad Data ... please wait");
        const clean_outcome outcome =
            clean_visible_data(*share, left, right, [&self] { return self.stop_requested(); },
                               day_file_reporter(self, "Filtering Bad Data ... "));
        // After a stop the chart gets only the note and no dialog, even if the outcome holds
        // counts.
        if (outcome.stopped)
            self.set_left_as(nothing_changed);
        return outcome.stopped ? std::string() : clean_visible_message(outcome, left, right);
    });
}

bool stock_chart_data::make_deletions(bool above, double threshold, platform::TDateTime left,
                                      platform::TDateTime right)
{
    equity* share = &share_;
    return start("Make Deletions", [share, above, threshold, left, right](chart_data_job& self) {
        self.report(0, "Deleting Corrupted Data ... please wait");
        // A standard exception is turned into the command's own message, so the job ends normally
        // and ended does not show its general "failed" text.
        try {
            const deletion_outcome outcome = delete_visible_data(
                *share, above, threshold, left, right, [&self] { return self.stop_requested(); },
                day_file_reporter(self, "Deleting Corrupted Data ... "));
            if (outcome.stopped)
                self.set_left_as(nothing_changed);
            return outcome.stopped
                       ? std::string()
                       : make_deletions_message(outcome, above, threshold, left, right);
        } catch (const std::exception&) {
            return std::string(deletion_failed_message);
        }
    });
}

bool stock_chart_data::update_end_of_day(platform::TDateTime left, platform::TDateTime right)
{
    equity* share = &share_;
    return start("Update End-of-Day", [share, left, right](chart_data_job& self) {
        self.report(0, "Updating End-of-Day files ... please wait");
        unwritten_files unwritten;
        const int count = update_visible_end_of_day(
            *share, left, right, [&self] { return self.stop_requested(); }, &unwritten);
        // The note is given only if the stop came before any effect: nothing updated and no write
        // failed. With a count above zero the message below tells what was done despite the stop.
        if (self.stop_requested() && count == 0 && unwritten.empty())
            self.set_left_as("the end-of-day file and the chart are as they were");
        // Failed writes take precedence over the count. With neither, the command ends without a
        // dialog.
        if (!unwritten.empty())
            return unwritten_files_message("Update End-of-Day", unwritten);
        return count > 0 ? end_of_day_updated_message(count) : std::string();
    });
}

bool stock_chart_data::download(const price_server_settings& server)
{
    if (!server.configured()) {
        platform::show_message("Download Intra-Day Prices from Web : no price server is "
                               "configured (settings \"Price Server\", \"Price Server User\" "
                               "and \"Price Server Password\")");
        return false;
    }
    // Start makes the same test; asking here avoids creating a client for a command that would be
    // refused.
    if (busy())
        return false;
    equity* share = &share_;
    // Shared by the job and its stop hook, so the hook can abort the client while the job is
    // inside the transfer.
    auto client = std::make_shared<platform::ftp_client>();
    return start(
        "Download Intra-Day Prices from Web",
        [share, server, client](chart_data_job& self) {
            self.report(0, "Connecting to Server ...");
            // The bar and the status line follow the bytes as they come in, a step each whole
            // percent (each mebibyte while the size is unknown).
            bool shown = false;
            std::uint64_t shown_step = 0;
            auto progress = [&](std::uint64_t received, std::uint64_t total) {
                // With 3,500,000 of 10,000,000 bytes the step is 35. Without a total, 5,242,880
                // bytes >> 20 give step 5.
                const std::uint64_t step = total > 0 ? received * 100 / total : received >> 20;
                // Drops calls within the same step, so the status line is not rewritten for every
                // block. The flag lets the first call through even though its step may be 0.
                if (shown && step == shown_step)
                    return;
                shown = true;
                shown_step = step;
                self.note(total > 0 ? static_cast<double>(step) : 0.0,
                          "Downloaded " + std::to_string(received) +
                              (total > 0 ? " of " + std::to_string(total) : std::string()) +
                              " bytes");
            };
            const auto outcome = download_time_series(
                *share, server, *client, [&self] { return self.stop_requested(); }, progress);
            // Tested before the outcome, because a transfer broken off by the hook would otherwise
            // be told as a download failure.
            if (self.stop_requested()) {
                self.set_left_as(nothing_changed);
                return std::string();
            }
            self.report(100, outcome.succeeded ? "Download Success" : "Download Failure");
            if (!outcome.succeeded)
                return "Download Failure : " + outcome.failure;
            // A dialog appears only if an older file was put aside, since the user needs its path.
            // Otherwise the success shows in the status line alone.
            return outcome.kept_path.empty()
                       ? std::string()
                       : "Download Success : the server's time-series file replaced the local "
                         "one, which is kept as " + outcome.kept_path;
        },
        [client] { client->abort(); });
}

std::string stock_chart_data::export_proposal(const std::string& user_folder) const
{
    const std::string name = time_series_file_name(share_.get_symbol(), share_.get_market());
    std::string folder = platform::export_start_folder(last_export_folder_, user_folder);
    // With no folder to start from, the bare file name is the proposal; this also keeps back()
    // below from being called on an empty string.
    if (folder.empty())
        return name;
    // Exactly one slash joins folder and name: "/data/out" and "/data/out/" give the same
    // proposal.
    if (folder.back() != '/')
        folder.push_back('/');
    return folder + name;
}

bool stock_chart_data::export_prices(const std::string& path)
{
    const bool written = export_chart_prices(share_, path);
    // The folder is remembered only after a successful write, so a path that failed does not steer
    // the next proposal.
    if (written)
        last_export_folder_ = platform::folder_of_file(path);
    return written;
}
