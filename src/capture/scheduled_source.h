#pragma once
// What every kind of source keeps: the common fields of source_fields.h (its name and
// identifier, its schedule, post-processing, market subgroups and text format), read from and
// written to its configuration block in the kind's form; the moments of the next and the last
// update, the on/off flag and the text of the last update, with the due factor and the common
// steps of an update. A kind adds only the place it reads from and its own ways of reading.
//
// A source is due while the clock is at or past its next update, the time of day lies inside
// its window (both ends included) and, unless it is due at weekends, the day is not a
// Saturday or a Sunday. Its due factor is then how late it is measured in update periods.
// An update goes ahead only when it is enabled, the clock is strictly past the next update
// and the time of day strictly inside the window (and the weekend rule allows); once the
// fetch has ended, failed or not, the next update is one period after that moment.
//
// A rate below one second (a block without a rate reads as 0) would divide by zero and put a
// non-number into the order of the sources: the schedule then counts the minimum rate of 60
// seconds. The stored rate is kept as it is, so it is written back unchanged.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "capture/capture_http.h"
#include "capture/data_source.h"
#include "capture/source_fields.h"

// The rate the schedule counts with: the stored rate, or the minimum when it is below 1 s.
int effective_update_rate(int seconds);

// The due factor of the rule above at the moment `now`.
double due_factor_at(platform::TDateTime now, platform::TDateTime next_update, double start,
                     double stop, int update_rate, bool due_at_weekends);

class scheduled_source : public data_source {
public:
    std::string get_identifier() const override { return common.identifier; }
    std::string get_market_subgroups() const override { return common.market_subgroups; }
    std::string get_post_processing() const override { return common.post_processing; }
    std::string get_name() const { return common.name; }
    const text_format& get_text_format() const { return common.format; }

    // Kept as the kind's block stores it (stored_text_format).
    void set_text_format(const text_format& v);

    // All the common fields at once; the format is kept as set_text_format keeps it.
    source_fields fields() const;
    void set_fields(const source_fields& fields);

    std::string get_text() const override { return text; }
    bool is_enabled() const override { return enabled; }
    void enable() override { enabled = true; }
    void disable() override { enabled = false; }
    double get_start_time() const override { return common.start; }
    double get_stop_time() const override { return common.stop; }
    int get_update_rate() const override { return update_rate; }
    void set_update_rate(int seconds) override { update_rate = seconds; }
    platform::TDateTime get_next_update() const override { return next_update; }
    platform::TDateTime get_last_update() const override { return last_update; }
    double get_due_factor() const override;
    update_report get_update_report() const override;
    void set_update_yield(const capture_yield& yield) override;
    std::string resting_reason(platform::TDateTime now) const override;
    bool in_time_window(platform::TDateTime now) const override;

protected:
    // Both update times are the moment of construction. `form`: how the kind's block holds
    // the common fields; it must outlive the source.
    scheduled_source(bool due_at_weekends, const block_form& form);

    // Takes the common fields from the content of one of the kind's blocks.
    void read_fields(std::string_view block);
    // The kind's whole block, with its own elements.
    void write_block(std::ostream& out, std::initializer_list<own_element> own) const;

    // The common update: empties the text; when the source may update now, runs fetch and
    // then moves the schedule on. The schedule moves also when fetch throws, so that a
    // failing source waits its period like any other failure; the exception goes on.
    void run_update(const std::function<void()>& fetch);
    bool may_update_now() const;
    // last_update := now; next_update := now + one period, or the shorter step a fetch asked
    // for with look_again_after.
    void advance_schedule();
    // Asks that the update ending now be followed by another one `seconds` later (at most one
    // period), not a whole period later.
    void look_again_after(int seconds) { look_again_seconds_ = seconds; }
    // Called by a fetch that brought nothing, with the reason the window shows; a fetch that
    // returns without either call counts as OK. An exception from the fetch is a failure too,
    // and a failure is one even where the user's Stop came after it.
    void report_failure(std::string reason);
    void report_unchanged();
    // Called by a fetch that brought text but not all it asked for: the read stays OK and the
    // window shows the note beside it.
    void report_partial(std::string note);
    // Called by a fetch the user's Stop cut short (update_report::stop): before it brought
    // anything, or after some of its requests, the rest left unread.
    void report_stopped(update_report::stop when);
    // Called by a fetch whose request for `address` failed for `failure`
    // (capture_http::get_lines): a failure, which the error log says in `error_line`, or, when
    // the user's Stop ended the request, a read stopped before it brought anything, which the
    // activity log says (log_stopped_request).
    void report_request_failure(const std::string& failure, const std::string& address,
                                const std::string& error_line);
    static void log_stopped_request(const std::string& address);
    // True, with the failure reported, when the file is larger than a page may be
    // (page_size_limit): it is then not read at all.
    bool refuse_oversize_file(const std::string& path);

    // The common fields but the update rate, which is update_rate below.
    struct common_fields {
        std::string name;
        std::string identifier;
        double start = default_start_time;
        double stop = default_stop_time;
        std::string post_processing;
        std::string market_subgroups;
        text_format format;
    };

    std::string text;
    common_fields common;
    // Written by the window's rate menu while the capture thread reads it.
    std::atomic<int> update_rate{default_update_rate};
    std::atomic<platform::TDateTime> next_update{0.0};
    std::atomic<platform::TDateTime> last_update{0.0};
    std::atomic<bool> enabled{true};

private:
    const block_form& form_;
    bool due_at_weekends_;
    // Set by the fetch on the capture thread, published when the update ends.
    update_report::state fetch_state_ = update_report::state::ok;
    update_report::stop fetch_stopped_ = update_report::stop::none;
    int look_again_seconds_ = 0;
    std::string fetch_reason_;
    mutable std::mutex report_mutex_;
    update_report report_;
};
