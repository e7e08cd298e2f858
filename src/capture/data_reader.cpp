/*
 * Runs the capture of market data: it owns the list of sources, the capture thread, the HTTP
 * client and the teletext decoder. The list exists twice, as sources_, which owns the objects and
 * may change order during capture, and as listing_, pointers in the order shown to the user. open
 * fills the list, start sets the thread going, stop brings it to rest, at once or by way of a
 * stopping state that finish_stopping ends, and close saves the list. Changes to the list are made
 * under sources_lock_; deleting a source or loading a preset also needs capture to be off.
 */
#include "capture/data_reader.h"

#include "capture/scheduled_source.h"
#include "capture/source_factory.h"
#include "capture/source_grid_row.h"
#include "context/program_context.h"
#include "market/region.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

std::string installation_path(const program_context& context,
                              std::initializer_list<std::string_view> parts)
{
    const std::string& install = context.install_dir();
    return install.empty() ? std::string() : build_data_path(install, parts);
}

// Where teletext is broadcast, and the page exporter runs whatever the sources.
bool broadcasts_teletext(market_region region)
{
    return region == market_region::uk || region == market_region::eu;
}

} // namespace

data_reader::data_reader(const program_context& context, stall_watchdog::clock_function clock,
                         data_reader_waits waits)
    : context_(context), temp_folder_(installation_path(context, {"temp"})), waits_(waits),
      http_(installation_path(context, {"temp", "proxy_server.list"})),
      decoder_(temp_folder_, default_decoder_path()), watchdog_(std::move(clock))
{
    sources_.reserve(200);
    http_.read_proxy_list();
    status_notice_ = std::make_unique<platform::coalesced_notice>(
        status_interval, [this] { show_capture_status(); });
    // Made last, since it is handed this object: the source list, client, decoder and status
    // notice it may reach through it are then in place.
    thread_ = std::make_unique<DataThread>(*this);
}

data_reader::~data_reader()
{
    // The thread goes before the sources, and the listing before the objects its pointers refer
    // to. After close the capture has already ended, and end_capture just returns the thread's
    // value again.
    end_capture();
    thread_.reset();
    std::lock_guard lock(sources_lock_);
    listing_.clear();
    sources_.clear();
}

std::vector<data_source*> data_reader::listed_sources()
{
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    // The pointers handed back stay owned by sources_: they hold until their source is deleted or
    // the list is replaced.
    return listing_;
}

void data_reader::follow_list_with_listing(bool anew)
{
    // The caller holds sources_lock_. Clearing takes the order of sources_ afresh; a reload needs
    // that, as a new source may lie at the address of an old one and would inherit its place.
    if (anew)
        listing_.clear();
    const auto listed = [this](const data_source* source) {
        return std::any_of(sources_.begin(), sources_.end(),
                           [source](const auto& s) { return s.get() == source; });
    };
    // Sources that are gone are dropped, the others keep their place and new ones go to the end: a
    // listing of A, B, C with sources C, D, A becomes A, C, D. Addresses are compared without
    // being followed, so the listing may still hold a pointer to a deleted source at this point.
    std::erase_if(listing_, [&](const data_source* source) { return !listed(source); });
    for (const auto& source : sources_)
        if (std::find(listing_.begin(), listing_.end(), source.get()) == listing_.end())
            listing_.push_back(source.get());
}

std::size_t data_reader::source_count()
{
    std::lock_guard lock(sources_lock_);
    return sources_.size();
}

std::string data_reader::failing_sources()
{
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    const platform::TDateTime now = platform::Now();
    std::string names;
    for (std::size_t i = 0; i < listing_.size(); ++i) {
        const source_grid_row row = describe_source(*listing_[i], decoder_, now);
        if (!row.failed)
            continue;
        const std::string& page = row.cells[source_grid_row::location_column + 1];
        // A line holds the row number counted from 1, the first cell, the address or else the
        // location, the page unless its cell is a single blank, and the last cell.
        names += (names.empty() ? "" : "\n") + std::string("row ") +
                 int_to_string(static_cast<int>(i) + 1) + ": " + row.cells[0] + " " +
                 (row.address.empty() ? row.cells[source_grid_row::location_column] : row.address) +
                 (page == " " ? std::string() : " page " + page) + ": " + row.cells.back();
    }
    return names;
}

void data_reader::add_source(std::unique_ptr<data_source> source)
{
    if (!source)
        return;
    std::lock_guard lock(sources_lock_);
    const bool was_empty = sources_.empty();
    sources_.push_back(std::move(source));
    follow_list_with_listing(false);
    emptied_by_user_ = false;
    // A source file that gave no source is no longer why the list is empty.
    if (was_empty)
        note_source_file_problem({});
    follow_sources_with_page_list();
}

bool data_reader::delete_source(std::size_t index)
{
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    // The index is turned into a pointer and used under one hold of the lock, so the row cannot
    // come to mean another source in between.
    return index < listing_.size() && delete_listed_source(listing_[index]);
}

bool data_reader::delete_listed_source(const data_source* doomed)
{
    // delete_source already holds this lock when it calls here, so sources_lock_ has to admit the
    // same thread a second time; a plain mutex would hang.
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    // doomed is looked up by address before it is used, so a pointer to a source no longer listed
    // is refused. While capture is on or still stopping, the capture thread may be using the
    // source, and nothing is deleted.
    if (doomed == nullptr || std::find(listing_.begin(), listing_.end(), doomed) == listing_.end() ||
        state_ != capture_state::off)
        return false;
    std::erase_if(sources_, [doomed](const auto& s) { return s.get() == doomed; });
    follow_list_with_listing(false);
    // An empty list left by a deletion is the user's wish: close then saves it as empty instead of
    // keeping the file of last time.
    emptied_by_user_ = sources_.empty();
    follow_sources_with_page_list();
    return true;
}

void data_reader::follow_sources_with_page_list()
{
    std::lock_guard lock(sources_lock_);
    // Four cases: decoder idle and no teletext source, nothing to do; running with the same
    // script, left alone; running with another, the script is rewritten; idle with teletext
    // sources, restarted with the script. A running decoder is brought up to date even when the
    // last teletext source has gone.
    const bool running = decoder_.running();
    if (!running && !holds_teletext_source())
        return;
    // The list is made once for the check and the script it leads to, so a source left out
    // of it is logged once.
    std::vector<std::string> lines = decoder_.page_list(sources_);
    if (running && decoder_.script_matches(lines))
        return;
    if (running)
        decoder_.write_script_lines(std::move(lines));
    else
        decoder_.restart_with_script(std::move(lines));
}

void data_reader::create_sources_from_file(const std::string& path, block_order order)
{
    std::string text;
    const bool readable = !path.empty() && append_file_to_string(text, path);
    std::size_t created = 0;
    {
        std::lock_guard lock(sources_lock_);
        sources_.clear();
        sources_ = create_sources_from_text(text, &http_, context_.market(), temp_folder_, order);
        follow_list_with_listing(true);
        emptied_by_user_ = false;
        created = sources_.size();
    }
    // A missing file is no fault: an installation without that configuration starts empty.
    std::error_code error;
    const bool missing = !readable && !std::filesystem::exists(path, error);
    std::string problem = missing ? std::string() : ::source_file_problem(path, readable, text, created);
    // The list is written back over this file or another at the close and on a save: the
    // blocks that could not be read would be gone, so the file as it was is kept beside it.
    if (!problem.empty() && text.find_first_not_of(" \t\r\n") != std::string::npos) {
        const std::string copy = platform::keep_copy_aside(path, text);
        problem = ::source_file_problem(path, readable, text, created,
                                        copy.empty() ? "no copy of the file could be kept"
                                                     : "the file as it was is kept as " + copy);
    }
    note_source_file_problem(problem);
}

void data_reader::note_source_file_problem(const std::string& problem)
{
    // An empty problem clears the stored one without a log line; add_source and a load without
    // trouble rely on that.
    if (!problem.empty())
        log_error("Data Capture : " + problem);
    std::lock_guard lock(problem_mutex_);
    source_file_problem_ = problem;
}

std::string data_reader::source_file_problem() const
{
    std::lock_guard lock(problem_mutex_);
    return source_file_problem_;
}

std::string data_reader::locale_file(const std::string& name) const
{
    const std::string_view region = market_region_code(context_.region());
    if (region.empty())
        return {};
    return installation_path(context_, {"locale", region, name});
}

void data_reader::load_start_sources()
{
    if (context_.region() == market_region::unknown) {
        {
            std::lock_guard lock(sources_lock_);
            sources_.clear();
            follow_list_with_listing(true);
        }
        note_source_file_problem("no market region in " +
                                 installation_path(context_, {"velmora.setup"}) +
                                 ": no source list could be found");
        return;
    }
    std::string path = locale_file("datasource.info");
    std::error_code error;
    // Without datasource.info the region's default list is taken, one of two by whether teletext
    // is broadcast there. If that is missing too, create_sources_from_file leaves the list empty
    // and records no problem.
    if (path.empty() || !std::filesystem::exists(path, error))
        path = locale_file(broadcasts_teletext(context_.region()) ? "ds_default_ttx_dialup.info"
                                                                  : "ds_default_dialup.info");
    create_sources_from_file(path);
}

bool data_reader::write_sources(const std::string& path)
{
    std::string text;
    {
        // As the grid shows them, not in the capture thread's order of the moment, so that
        // the list read back looks as the user left it.
        std::lock_guard lock(sources_lock_);
        follow_list_with_listing(false);
        std::ostringstream out;
        for (const data_source* source : listing_)
            source->write_config(out);
        // The text is finished under the lock and written after its release, so the disk does not
        // hold up other users of the list.
        text = out.str();
    }
    if (path.empty() || !platform::replace_file_contents(path, text)) {
        log_error("Data Capture : could not write the sources to " + path);
        return false;
    }
    return true;
}

void data_reader::set_updating_flag()
{
    std::lock_guard lock(updating_mutex_);
    updating_ = true;
}

void data_reader::clear_updating_flag()
{
    std::lock_guard lock(updating_mutex_);
    updating_ = false;
}

void data_reader::flag_pause::pause(std::chrono::milliseconds duration)
{
    // While the flag is down, try_stop_capture can put the thread to rest in the middle of an
    // update; the flag goes up again before the update carries on.
    reader_.clear_updating_flag();
    handover_pause::pause(duration);
    reader_.set_updating_flag();
}

bool data_reader::flag_pause::stop_requested() const
{
    // A state of stopping counts as well as off, so a paused update can give up on the user's Stop
    // and not just when its thread is to end.
    return reader_.state_ != capture_state::running || reader_.ending_thread_;
}

bool data_reader::is_updating() const
{
    std::lock_guard lock(updating_mutex_);
    return updating_;
}

void data_reader::set_update_handler(source_update_handler* handler)
{
    std::lock_guard lock(handlers_mutex_);
    update_handler_ = handler;
}

void data_reader::set_status_handler(std::function<void()> handler)
{
    std::lock_guard lock(handlers_mutex_);
    status_handler_ = std::move(handler);
}

capture_yield data_reader::pass_update_to_main(const captured_text& captured)
{
    source_update_handler* handler = nullptr;
    {
        std::lock_guard lock(handlers_mutex_);
        handler = update_handler_;
    }
    if (handler == nullptr)
        return {};
    // Called with handlers_mutex_ released: the handler is given a pause to use, and
    // set_update_handler would have to wait that out. The handler is not owned here and must
    // outlive the call.
    const capture_yield yield = handler->handle_captured_text(captured, flag_pause_);
    std::lock_guard lock(status_mutex_);
    status_.buffer_text = captured.text;
    status_.received_bytes += static_cast<std::int64_t>(captured.text.size());
    status_.last_kind = captured.source.kind;
    // A yield in another unit says nothing of unsaved shares, so the last count from a price
    // update stays.
    if (yield.what == capture_yield::unit::prices)
        status_.unsaved_shares = yield.unsaved;
    return yield;
}

void data_reader::make_put_off_work()
{
    source_update_handler* handler = nullptr;
    {
        std::lock_guard lock(handlers_mutex_);
        handler = update_handler_;
    }
    if (handler != nullptr)
        handler->make_put_off_work(flag_pause_);
}

void data_reader::note_left_undone(const std::string& when)
{
    std::string left;
    {
        std::lock_guard lock(handlers_mutex_);
        if (update_handler_ != nullptr)
            left = update_handler_->put_off_work_left();
    }
    if (!left.empty()) {
        left += " put off while another command had its share's files: kept, and made once "
                "capture runs again";
        log_activity("Data Capture : " + when + " : left undone : " + left);
    }
    std::lock_guard lock(status_mutex_);
    status_.left_undone = left;
}

void data_reader::note_update_yield(const data_source* source, const capture_yield& yield)
{
    std::lock_guard lock(sources_lock_);
    // The source is searched for by address and not followed until found; the yield of one no
    // longer in the list is dropped.
    for (const auto& listed : sources_)
        if (listed.get() == source) {
            listed->set_update_yield(yield);
            return;
        }
}

void data_reader::post_capture_status()
{
    status_notice_->notify();
}

void data_reader::show_capture_status()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(handlers_mutex_);
        handler = status_handler_;
    }
    if (handler)
        handler();
}

capture_status data_reader::status() const
{
    std::lock_guard lock(status_mutex_);
    return status_;
}

void data_reader::set_pass_pause(std::chrono::milliseconds pause)
{
    pass_pause_ = pause;
    thread_->set_pause(pause);
}

bool data_reader::replace_capture_thread(std::chrono::milliseconds join_bound)
{
    if (capture_ended_)
        return false;
    ending_thread_ = true;
    thread_->terminate();
    http_.abort();
    const auto deadline = std::chrono::steady_clock::now() + join_bound;
    // An abort that lands just before a request begins is forgotten by the client, so it is
    // repeated until the thread has ended.
    while (!thread_->wait_for(std::chrono::milliseconds(50))) {
        if (std::chrono::steady_clock::now() >= deadline) {
            log_error("datareader : capture thread did not end within " +
                      int_to_string(static_cast<int>(join_bound.count())) + " ms");
            // The old thread keeps its place, and ending_thread_ stays true so that a pause it is
            // in is still told to stop; a later call waits for it afresh.
            return false;
        }
        http_.abort();
    }
    // The old thread has ended by now. It may have left a read or an update marked as going on, so
    // both marks are reset for the new thread, which also gets the pause that was set for the old
    // one.
    thread_ = std::make_unique<DataThread>(*this);
    thread_->set_pause(pass_pause_);
    ending_thread_ = false;
    reading_.reset();
    clear_updating_flag();
    state_ = capture_state::off;
    return true;
}

bool data_reader::any_source_in_time_window(platform::TDateTime now)
{
    std::lock_guard lock(sources_lock_);
    return std::any_of(sources_.begin(), sources_.end(),
                       [now](const auto& source) { return source->in_time_window(now); });
}

void data_reader::start_capture()
{
    {
        std::lock_guard lock(status_mutex_);
        status_.left_undone.clear();
    }
    // The state and the abort flags are set before the thread is let go: released earlier, it
    // could find capture not running or have its first request refused.
    state_ = capture_state::running;
    http_.clear_abort();
    thread_->resume();
}

bool data_reader::try_stop_capture(std::chrono::milliseconds wait)
{
    if (reading_.wait_for(wait))
        return false;
    std::lock_guard lock(sources_lock_);
    log_activity("Stop Btn : locked datathread");
    for (int attempt = 0; attempt < 11; ++attempt) {
        if (!is_updating()) {
            log_activity("Stop Btn : updating off");
            thread_->suspend();
            state_ = capture_state::off;
            return true;
        }
    }
    return false;
}

void data_reader::stop_capture_soon()
{
    log_activity("Stop Btn : aborting the update in progress");
    // The state comes first, so an update in a pause sees stop_requested. The suspend comes before
    // the abort, so the thread is already told to rest when its request fails.
    state_ = capture_state::stopping;
    thread_->suspend();
    http_.abort(capture_http::abort_cause::stopped_by_user);
}

bool data_reader::capture_halted() const
{
    // Being told to suspend is not enough: the thread must also have reached its gate. A thread
    // that was not started counts as halted.
    return !thread_->started() || (thread_->suspended() && thread_->waiting_at_gate());
}

int data_reader::end_capture()
{
    if (!thread_)
        return 0;
    if (capture_ended_)
        return thread_->return_value();
    // Bars replace_capture_thread from making another thread. Unlike there, the wait below has no
    // bound: the sources are destroyed afterwards, and the thread must be gone by then.
    capture_ended_ = true;
    ending_thread_ = true;
    state_ = capture_state::off;
    thread_->terminate();
    http_.abort();
    // An abort that lands just before a request begins is forgotten by the client, so it is
    // repeated until the thread has ended.
    while (!thread_->wait_for(std::chrono::milliseconds(100)))
        http_.abort();
    const int value = thread_->return_value();
    if (value != 0)
        log_activity("Datathread: return value : " + int_to_string(value));
    return value;
}

// ---- the window's commands -------------------------------------------------------------------

bool data_reader::holds_teletext_source()
{
    std::lock_guard lock(sources_lock_);
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const auto& source) { return source->kind() == source_kind::teletext; });
}

bool data_reader::wants_page_exporter()
{
    // The bundled configurations of every region read the demonstration pages.
    return broadcasts_teletext(context_.region()) || holds_teletext_source();
}

void data_reader::open()
{
    load_start_sources();
    if (wants_page_exporter()) {
        std::lock_guard lock(sources_lock_);
        decoder_.restart_decoder(sources_);
    }
}

bool data_reader::start()
{
    if (source_count() == 0)
        return false;
    watch_page_exporter(true);
    start_capture();
    return true;
}

decoder_control::watch_outcome data_reader::watch_page_exporter(bool at_once)
{
    std::lock_guard lock(sources_lock_);
    return decoder_.watch_exporter(at_once);
}

capture_state data_reader::stop()
{
    if (state_ != capture_state::running)
        return state_;
    // When the thread cannot be put to rest now, its request is aborted and the answer is
    // stopping; the caller then has to call finish_stopping until it answers true.
    if (!try_stop_capture(waits_.stop))
        stop_capture_soon();
    if (state_ == capture_state::off)
        note_left_undone("stopped");
    return state_;
}

bool data_reader::finish_stopping()
{
    if (state_ != capture_state::stopping || !capture_halted())
        return false;
    // The thread rests at its gate: the ordinary Stop goes through at once.
    try_stop_capture(std::chrono::milliseconds(0));
    // Set whatever try_stop_capture answered, since capture_halted has already shown the thread at
    // rest.
    state_ = capture_state::off;
    note_left_undone("stopped");
    return true;
}

bool data_reader::restart()
{
    if (state_ == capture_state::stopping)
        return false;  // the thread is coming to rest already
    // A stall may be a page that no longer changes because its exporter has gone.
    watch_page_exporter(true);
    if (state_ == capture_state::off) {
        // Nothing can have stalled: the thread rests at its gate or never ran, so it ends at
        // once and there is no read to wait for.
        log_activity("datacapture : restart datacapture : capture was off : new capture thread");
        return replace_capture_thread(waits_.join);
    }
    log_activity("datacapture : restart datacapture : begin");
    if (!reading_.wait_for(waits_.restart)) {
        log_error("datareader : stalled : could not restart : IsReading not signaled");
        return false;
    }
    bool replaced = false;
    try {
        // On success the state is off and the client still refuses requests, so they are let
        // through again by start_capture, not by this call.
        replaced = replace_capture_thread(waits_.join);
    } catch (...) {
        log_error("datareader : could not terminate");
    }
    if (!replaced) {
        // The old thread stays told to end; capture counts as on, so the next tick tries
        // again once it has.
        log_error("datareader : stalled : could not restart : capture thread did not end");
        return false;
    }
    return true;
}

stall_watchdog::outcome data_reader::check_stall(const std::function<bool()>& restart)
{
    // A capture that is stopping counts as on here. The time windows are checked by the watchdog's
    // own clock, so a clock given to the constructor decides that check too.
    return watchdog_.tick(
        state_ != capture_state::off,
        [this] { return any_source_in_time_window(watchdog_.now()); }, restart);
}

void data_reader::close()
{
    decoder_.stop_decoder();
    const std::string path = locale_file("last_datasource.info");
    // The handler is taken away before the thread is waited for, so a status notice delivered
    // later finds nothing to call.
    set_status_handler({});
    // The thread ends before the list is written and emptied, so neither step meets a capture
    // thread that is still reordering it.
    end_capture();
    note_left_undone("closed");
    if (!path.empty() && !keeps_saved_sources(path))
        write_sources(path);
    {
        std::lock_guard lock(sources_lock_);
        sources_.clear();
        follow_list_with_listing(true);
    }
    log_activity("Datasources Destroyed : OK");
}

bool data_reader::keeps_saved_sources(const std::string& path)
{
    {
        std::lock_guard lock(sources_lock_);
        // The saved file is kept when the list is empty without the user having emptied it and the
        // file has content; a load that gave no sources would otherwise replace it with nothing. A
        // blank or unreadable file does not stop the write.
        if (!sources_.empty() || emptied_by_user_)
            return false;
    }
    std::string saved;
    if (!append_file_to_string(saved, path) ||
        saved.find_first_not_of(" \t\r\n") == std::string::npos)
        return false;
    log_error("Data Capture : no sources to save : " + path + " kept as it was");
    return true;
}

bool data_reader::load_preset(const source_preset& preset, const std::function<void()>& refill_grid)
{
    if (state_ != capture_state::off)
        return false;
    if (!load_source_preset(*this, decoder_, preset, refill_grid))
        return false;
    // A preset that leaves the exporter running would leave it on the old pages.
    if (preset.finish == preset_finish::nothing)
        follow_sources_with_page_list();
    return true;
}

preset_outcome data_reader::choose_preset(const source_preset& preset, const std::string& caption,
                                          const std::function<void()>& refill_grid)
{
    if (state_ != capture_state::off)
        return preset_outcome::busy;
    const std::string path = locale_file(preset.file);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error)) {
        log_activity("Data Capture : preset " + caption + " : no file " + path);
        platform::show_message(missing_preset_message(preset, caption, path));
        return preset_outcome::missing;
    }
    if (const std::size_t count = source_count();
        count > 0 && !platform::ask_yes_no(preset_replace_question(count, caption)))
        return preset_outcome::declined;
    // load_preset checks the state and the file again; a refusal at this point is reported as
    // missing.
    return load_preset(preset, refill_grid) ? preset_outcome::loaded : preset_outcome::missing;
}

bool data_reader::change_update_rate(std::size_t index, int change)
{
    // The capture thread reorders the list while capture runs; the listing stays.
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    return index < listing_.size() && change_source_update_rate(listing_[index], change);
}

bool data_reader::change_source_update_rate(const data_source* listed, int change)
{
    std::lock_guard lock(sources_lock_);
    follow_list_with_listing(false);
    const auto at = std::find(listing_.begin(), listing_.end(), listed);
    if (listed == nullptr || at == listing_.end())
        return false;
    data_source& source = **at;
    const int rate = source.get_update_rate() + change;
    // The floor holds for lowering alone: a rate of 30 lowered by 10 becomes 20, or the minimum if
    // that is larger, while a raise is taken as it is, even when the result is still below the
    // minimum.
    source.set_update_rate(change < 0 ? std::max(minimum_update_rate, rate) : rate);
    return true;
}

bool load_source_preset(data_reader& reader, decoder_control& decoder, const source_preset& preset,
                        const std::function<void()>& refill_grid)
{
    const std::string path = reader.locale_file(preset.file);
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return false;
    // Held over the load, the grid's refill and the decoder's restart, so the three see the same
    // list. refill_grid therefore runs with the lock held, and on this thread it may still call
    // methods that take it.
    std::lock_guard lock(reader.sources_lock());
    // The last configuration is the list as the user left it; the other presets list their
    // sources kind by kind.
    reader.create_sources_from_file(path, is_last_configuration(preset) ? block_order::as_written
                                                                        : block_order::by_kind);
    if (refill_grid)
        refill_grid();
    // Both teletext endings do the same here. With nothing the decoder is left to the caller:
    // load_preset then brings the page list in line.
    switch (preset.finish) {
    case preset_finish::teletext_then_front:
    case preset_finish::teletext:
        decoder.restart_decoder(reader.sources());
        break;
    case preset_finish::end_decoder:
        decoder.stop_decoder();
        break;
    case preset_finish::nothing:
        break;
    }
    return true;
}
