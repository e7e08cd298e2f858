/*
 * Drives capture as a loop of passes: run_pass decides how the loop goes on, and execute turns an
 * exception that escapes a pass into a log line and another pass. select_and_update copies what it
 * needs from the chosen source into the thread's own fields under the sources lock, and
 * pass_update later reads those copies without the lock. The host's event, lock and flag show the
 * window how far a pass has come.
 */
#include "capture/data_thread.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/errors.h"
#include "runtime/logs.h"

DataThread::DataThread(capture_loop_host& reader) : reader_(reader)
{
    log_activity("datathread created");
}

DataThread::~DataThread()
{
    // The thread is ended and joined here, while the strings and the host reference that execute()
    // uses still exist; a base class destructor would run after they are gone.
    terminate();
    wait_for();
}

void DataThread::execute()
{
    log_activity("Data Capture : thread starting");
    for (;;) {
        pass_end end = pass_end::leave;
        try {
            end = run_pass();
        } catch (const std::exception& e) {
            // An exception can leave select_and_update before it resets the event, and an event
            // left set would tell the window that a source is still being chosen.
            reader_.reading_event().reset();
            log_error(std::string("datathread : pass error : ") + e.what());
            end = pass_end::next_pass;
        } catch (...) {
            reader_.reading_event().reset();
            log_error("datathread : pass error : unknown error");
            end = pass_end::next_pass;
        }
        if (end == pass_end::end_now)
            return;
        if (end == pass_end::leave)
            break;
    }
    log_activity("DataCapture : thread terminating");
}

void DataThread::pause()
{
    // Read once, so the test and the sleep use one value even if set_pause() runs in between.
    const std::chrono::milliseconds pause = pause_;
    if (pause.count() > 0)
        sleep_for(pause);
    else
        std::this_thread::yield();
}

DataThread::pass_end DataThread::run_pass()
{
    if (terminated() || !pause_point()) {
        if (passes_ > 0)
            set_return_value(1);
        return pass_end::leave;
    }
    ++passes_;
    pause();

    if (!select_and_update()) {
        set_return_value(5);
        return pass_end::end_now;
    }
    if (terminated()) {
        set_return_value(2);
        return pass_end::leave;
    }

    pause();
    reader_.set_updating_flag();
    make_put_off_work();
    // A text can be empty because nothing was due (updated_ is null), because the update did not
    // move the source's last-update time (read_in_pass_ is false), or because a read brought
    // nothing. Only the last is noted, as a yield of 0.
    if (!text_.empty()) {
        pass_update();
    } else if (updated_ != nullptr && read_in_pass_) {
        // An empty page or file goes to no extraction: it still gave nothing, which the row
        // says rather than a bare "OK".
        const bool news =
            source_.kind == source_kind::web_news || source_.kind == source_kind::file_news;
        reader_.note_update_yield(updated_, news ? capture_yield::of_articles(0)
                                                 : capture_yield::of_prices({}));
    }
    reader_.clear_updating_flag();
    if (terminated()) {
        set_return_value(3);
        return pass_end::leave;
    }

    pause();
    post_status();
    if (terminated()) {
        set_return_value(4);
        return pass_end::leave;
    }
    pause();
    return pass_end::next_pass;
}

bool DataThread::select_and_update()
{
    // Cleared first, so a pass that chooses nothing does not hand over the text of the pass
    // before. origin_ keeps its old value, which does no harm: it is read only with a non-empty
    // text, and is set whenever the text is.
    text_.clear();
    identifier_.clear();
    source_ = {};
    market_subgroups_.clear();
    post_processing_.clear();
    updated_ = nullptr;
    read_in_pass_ = false;
    platform::event& reading = reader_.reading_event();
    reading.set();
    std::unique_lock lock(reader_.sources_lock());
    if (suspended()) {
        // Stop closed the gate while this pass waited for the lock: choose nothing.
        lock.unlock();
        reading.reset();
        return true;
    }

    source_list& sources = reader_.sources();
    if (!sources.empty()) {
        data_source* head = sources.front().get();
        if (head->get_due_factor() > 0.0) {
            lock.unlock();
            const source_kind kind = head->kind();
            const std::string kind_name = source_kind_name(kind);
            const platform::TDateTime read_before = head->get_last_update();
            // A throw does not end the selection: the source's strings are still copied and the
            // list is still sorted below.
            try {
                std::lock_guard one_update(reader_.update_mutex());
                head->update();
            } catch (const std::exception& e) {
                log_error("datathread update : source update failed : " + kind_name + " : " +
                          e.what());
            } catch (...) {
                log_error("datathread update : source update failed : " + kind_name +
                          " : unknown error");
            }
            if (terminated())
                return false;
            lock.lock();
            // The list is changed only while capture is off; look the source up all the same
            // rather than read through a pointer that may have gone.
            const bool still_listed = std::any_of(sources.begin(), sources.end(),
                                                  [head](const auto& s) { return s.get() == head; });
            if (still_listed) {
                text_ = head->get_text();
                identifier_ = head->get_identifier();
                source_ = head->identity();
                market_subgroups_ = head->get_market_subgroups();
                post_processing_ = head->get_post_processing();
                origin_ = head->prices_origin();
                updated_ = head;
                read_in_pass_ = head->get_last_update() != read_before;
            }
        }
        // Sorted even when the head was not due: a source whose factor has since risen from 0 to
        // 0.2 moves to the front and is read in the next pass.
        sort_sources_by_due_factor(sources);
    }
    lock.unlock();
    reading.reset();
    return true;
}

void DataThread::pass_update()
{
    // Exceptions stop here rather than in execute(), so that run_pass still lowers the updating
    // flag and posts the status.
    try {
        const capture_yield yield = reader_.pass_update_to_main(
            {text_, source_, identifier_, market_subgroups_, post_processing_, origin_});
        if (yield.what != capture_yield::unit::unknown)
            reader_.note_update_yield(updated_, yield);
    } catch (const platform::EConvertError&) {
        log_error("datathread update : convert error");
    } catch (const std::exception& e) {
        log_error(std::string("datathread update : std::exception : ") + e.what());
    } catch (...) {
        log_error("datathread update : unknown error");
    }
}

void DataThread::make_put_off_work()
{
    // Caught here so that a failure of older work does not cost this pass its own text, which is
    // handed over next.
    try {
        reader_.make_put_off_work();
    } catch (const std::exception& e) {
        log_error(std::string("datathread : put-off work : ") + e.what());
    } catch (...) {
        log_error("datathread : put-off work : unknown error");
    }
}

void DataThread::post_status()
{
    // If an exception escaped, a thread terminated at this point would go round once more and
    // return 1 instead of 4.
    try {
        reader_.post_capture_status();
    } catch (const std::exception& e) {
        log_error(std::string("datathread status : ") + e.what());
    } catch (...) {
        log_error("datathread status : unknown error");
    }
}
