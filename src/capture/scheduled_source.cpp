#include "capture/scheduled_source.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>

#include "platform/number_text.h"
#include "runtime/logs.h"
#include "web/http_fetch.h"

namespace {

constexpr double seconds_per_day = 86400.0;

// Day 0 of the date-time scale, 30 Dec 1899, was a Saturday.
bool is_weekend(platform::TDateTime when)
{
    const auto day = static_cast<long long>(std::floor(when));
    const long long from_saturday = ((day % 7) + 7) % 7;
    return from_saturday <= 1;  // Saturday or Sunday
}

// Times of day are compared to the millisecond, the clock's resolution, so that a window
// bound read from a block ("1700") and the clock reading the same instant compare equal.
long long millisecond_of_day(double fraction_of_day)
{
    const double ms = fraction_of_day * 86400000.0;
    return static_cast<long long>(ms >= 0 ? ms + 0.5 : ms - 0.5);
}

long long millisecond_of_day_at(platform::TDateTime when)
{
    return millisecond_of_day(when - std::floor(when));
}

} // namespace

int effective_update_rate(int seconds)
{
    return seconds >= 1 ? seconds : minimum_update_rate;
}

double due_factor_at(platform::TDateTime now, platform::TDateTime next_update, double start,
                     double stop, int update_rate, bool due_at_weekends)
{
    if (now < next_update)
        return 0.0;
    const long long tod = millisecond_of_day_at(now);
    if (tod < millisecond_of_day(start) || tod > millisecond_of_day(stop))
        return 0.0;
    if (!due_at_weekends && is_weekend(now))
        return 0.0;
    const double factor =
        (now - next_update) / (effective_update_rate(update_rate) / seconds_per_day);
    return std::isfinite(factor) && factor > 0.0 ? factor : 0.0;
}

scheduled_source::scheduled_source(bool due_at_weekends, const block_form& form)
    : form_(form),
      due_at_weekends_(due_at_weekends)
{
    common.format = stored_text_format({}, form.format_layout);
    const platform::TDateTime now = platform::Now();
    next_update = now;
    last_update = now;
}

void scheduled_source::set_text_format(const text_format& v)
{
    common.format = stored_text_format(v, form_.format_layout);
}

source_fields scheduled_source::fields() const
{
    return {.name = common.name,
            .identifier = common.identifier,
            .update_rate = update_rate,
            .start = common.start,
            .stop = common.stop,
            .post_processing = common.post_processing,
            .market_subgroups = common.market_subgroups,
            .format = common.format};
}

void scheduled_source::set_fields(const source_fields& fields)
{
    common = {.name = fields.name,
              .identifier = fields.identifier,
              .start = fields.start,
              .stop = fields.stop,
              .post_processing = fields.post_processing,
              .market_subgroups = fields.market_subgroups,
              .format = fields.format};
    update_rate = fields.update_rate;
    set_text_format(fields.format);
}

void scheduled_source::read_fields(std::string_view block)
{
    set_fields(read_source_fields(block, form_));
}

void scheduled_source::write_block(std::ostream& out, std::initializer_list<own_element> own) const
{
    write_source_block(out, kind(), form_, fields(), own);
}

double scheduled_source::get_due_factor() const
{
    return due_factor_at(platform::Now(), next_update, common.start, common.stop, update_rate,
                         due_at_weekends_);
}

update_report scheduled_source::get_update_report() const
{
    std::lock_guard lock(report_mutex_);
    return report_;
}

void scheduled_source::set_update_yield(const capture_yield& yield)
{
    std::lock_guard lock(report_mutex_);
    // A read stopped before it brought anything gave no text: the yield noted for it is not
    // the read's before it.
    if (report_.outcome == update_report::state::ok &&
        report_.stopped != update_report::stop::nothing_read)
        report_.yield = yield;
}

std::string scheduled_source::resting_reason(platform::TDateTime now) const
{
    if (!enabled)
        return {};
    if (!due_at_weekends_ && is_weekend(now))
        return "weekend";
    const long long tod = millisecond_of_day_at(now);
    if (tod < millisecond_of_day(common.start) || tod > millisecond_of_day(common.stop))
        return "outside hours";
    return {};
}

bool scheduled_source::in_time_window(platform::TDateTime now) const
{
    if (!enabled)
        return false;
    const long long tod = millisecond_of_day_at(now);
    if (tod < millisecond_of_day(common.start) || tod > millisecond_of_day(common.stop))
        return false;
    return due_at_weekends_ || !is_weekend(now);
}

void scheduled_source::report_failure(std::string reason)
{
    fetch_state_ = update_report::state::failed;
    fetch_stopped_ = update_report::stop::none;
    fetch_reason_ = std::move(reason);
}

void scheduled_source::report_partial(std::string note)
{
    fetch_reason_ = std::move(note);
}

void scheduled_source::report_stopped(update_report::stop when)
{
    fetch_stopped_ = when;
}

void scheduled_source::report_request_failure(const std::string& failure,
                                              const std::string& address,
                                              const std::string& error_line)
{
    if (failure == capture_http::stopped_text) {
        log_stopped_request(address);
        report_stopped(update_report::stop::nothing_read);
        return;
    }
    log_error(error_line);
    report_failure(failure);
}

void scheduled_source::log_stopped_request(const std::string& address)
{
    log_activity("Data Capture : " + std::string(capture_http::stopped_text) + " : " + address);
}

void scheduled_source::report_unchanged()
{
    fetch_state_ = update_report::state::unchanged;
    fetch_reason_.clear();
}

bool scheduled_source::refuse_oversize_file(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size <= platform::page_size_limit)
        return false;
    const std::string reason =
        "file too large (over " + platform::byte_size_text(platform::page_size_limit) + ")";
    log_error("Data Capture : " + reason + " : " + path);
    report_failure(reason);
    return true;
}

bool scheduled_source::may_update_now() const
{
    if (!enabled)
        return false;
    const platform::TDateTime now = platform::Now();
    if (!(now > next_update))
        return false;
    const long long tod = millisecond_of_day_at(now);
    if (!(tod > millisecond_of_day(common.start)) || !(tod < millisecond_of_day(common.stop)))
        return false;
    return due_at_weekends_ || !is_weekend(now);
}

void scheduled_source::advance_schedule()
{
    const platform::TDateTime now = platform::Now();
    last_update = now;
    const int period = effective_update_rate(update_rate);
    const int step = look_again_seconds_ > 0 ? std::min(look_again_seconds_, period) : period;
    look_again_seconds_ = 0;
    next_update = now + step / seconds_per_day;
}

void scheduled_source::run_update(const std::function<void()>& fetch)
{
    text.clear();
    if (!may_update_now())
        return;
    fetch_state_ = update_report::state::ok;
    fetch_stopped_ = update_report::stop::none;
    fetch_reason_.clear();
    const auto publish = [this] {
        std::lock_guard lock(report_mutex_);
        const platform::TDateTime now = platform::Now();
        report_.stopped = fetch_stopped_;
        report_.stopped_when = fetch_stopped_ == update_report::stop::none ? 0.0 : now;
        // The user stopped the read before it brought anything: it tells nothing of the source,
        // and the report stays what the read before it made it.
        if (fetch_stopped_ == update_report::stop::nothing_read)
            return;
        // A page read again unchanged stores nothing, so the prices that the last read could
        // not write to the archive still wait: the report goes on saying so.
        const int still_unsaved =
            fetch_state_ == update_report::state::unchanged ? report_.yield.unsaved : 0;
        report_.outcome = fetch_state_;
        report_.reason = fetch_reason_;
        report_.when = now;
        report_.yield = {};
        report_.yield.unsaved = still_unsaved;
    };
    try {
        fetch();
    } catch (const std::exception& e) {
        text.clear();
        advance_schedule();
        report_failure(e.what());
        publish();
        throw;
    } catch (...) {
        text.clear();
        advance_schedule();
        report_failure("unknown error");
        publish();
        throw;
    }
    advance_schedule();
    publish();
}
