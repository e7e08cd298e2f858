#pragma once
// The Data Capture window's model: the list of data sources with its lock, the capture
// thread, the update-in-progress flag, the "IsReading" event, the shared HTTP client with
// the proxy list, and the last handed-over text. The window (TDataReader) shows it and
// drives it; the main window's dispatch receives the captured texts through
// source_update_handler.
//
// Locks: the sources lock guards the list (the capture thread takes it to choose and sort,
// the window to show, change, load and save); the flag has a lock of its own, taken alone
// or inside the sources lock, never the other way round. The list is changed only while
// capture is off.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "capture/capture_http.h"
#include "capture/data_source.h"
#include "capture/data_thread.h"
#include "capture/source_update_handler.h"
#include "platform/locks.h"

// What the window shows after each pass.
struct capture_status {
    std::string buffer_text;          // the last text handed over
    std::int64_t received_bytes = 0;  // characters of all handed-over texts
    std::string last_kind;            // kind name of the last text handed over
};

class data_reader {
public:
    // The folders come from the program settings: the locale folder of the region
    // ("<install>/locale/<region>") and the proxy list "<install>/temp/proxy_server.list",
    // which is read now. The capture thread is created suspended.
    data_reader();
    // Ends capture (as end_capture()) and destroys the sources.
    ~data_reader();
    data_reader(const data_reader&) = delete;
    data_reader& operator=(const data_reader&) = delete;

    // ---- sources ----
    platform::critical_section& sources_lock() { return sources_lock_; }
    // The list; the caller holds the sources lock.
    source_list& sources() { return sources_; }
    std::size_t source_count();
    void add_source(std::unique_ptr<data_source> source);
    // Removes and destroys the source at the index; false when there is none.
    bool delete_source(std::size_t index);
    // Destroys every source, then creates those of the configuration file (an unreadable
    // file gives none). The list is first all web price sources, then the teletext, web news,
    // file price and file news sources, each kind in file order.
    void create_sources_from_file(const std::string& path);
    // At start: "datasource.info" of the locale folder when it exists, else the region's
    // default preset ("ds_default_ttx_dialup.info" in the UK and EU, "ds_default_dialup.info"
    // in the US).
    void load_start_sources();
    // Writes every source's block, in list order, replacing the file atomically. False when
    // the file cannot be written (the old one then stays).
    bool write_sources(const std::string& path);
    // "<install>/locale/<region>" (no trailing "/"); "" without settings.
    const std::string& locale_folder() const { return locale_folder_; }
    // A file of the locale folder of the region as it stands now (the region may change while
    // the program runs); "" when the name is not a plain file name.
    std::string locale_file(const std::string& name) const;

    // ---- what the capture thread and the extraction use ----
    void set_updating_flag();
    void clear_updating_flag();
    bool is_updating() const;
    platform::event& reading_event() { return reading_; }
    // Held by a capture thread while it updates a source, so that a thread that replaced
    // another never updates a source at the same time as the one it replaced.
    std::mutex& update_mutex() { return update_mutex_; }
    capture_http& http() { return http_; }

    // The receiver of captured texts (the main window's dispatch); null drops them.
    void set_update_handler(source_update_handler* handler);
    // Run on the window thread after every pass (the window's status refresh).
    void set_status_handler(std::function<void()> handler);
    // On the capture thread: hands the text to the receiver, then keeps the text as the
    // buffer text, counts its characters and keeps the kind. Answers what the receiver says
    // the text yielded; without a receiver, nothing happens and the yield is unknown.
    capture_yield pass_update_to_main(const captured_text& captured);
    // On the capture thread: notes the yield on the source, when it is still listed.
    void note_update_yield(const data_source* source, const capture_yield& yield);
    // On the window thread, through the thread's synchronised call.
    void show_capture_status();
    capture_status status() const;

    // ---- the capture thread ----
    DataThread& capture_thread() { return *thread_; }
    // The pause between the steps of a pass (10 ms).
    void set_pass_pause(std::chrono::milliseconds pause);
    // Starts the thread or opens its gate again.
    void start_capture();
    // The core of the window's Stop: waits up to `wait` for the "IsReading" event and gives up
    // when it comes (the thread is choosing or updating a source); otherwise, under the
    // sources lock, makes up to 11 checks of the update-in-progress flag and closes the
    // thread's gate at the first that finds it clear. True when the gate was closed.
    bool try_stop_capture(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));
    // Stop for a thread that is busy with a source (try_stop_capture gave up): closes the
    // thread's gate and aborts the request in hand, so that the pass ends soon and the
    // thread then waits at the gate. capture_halted() tells when it does.
    void stop_capture_soon();
    // True when the thread's gate is closed and the thread waits at it (or never started).
    bool capture_halted() const;
    // Tells the thread to end, aborts the HTTP request in progress (again until the thread
    // has ended) and waits for it, running the window thread's synchronised calls meanwhile.
    // Logs "Datathread: return value : " and the value when it is not 0. The return value.
    // Capture cannot start again afterwards.
    int end_capture();
    // For the stall restart: tells the current thread to end, aborts its request (again
    // until the thread has ended) and waits up to join_bound for it, running the window
    // thread's synchronised calls meanwhile; then puts a new thread, suspended, in its place,
    // resets the "IsReading" event and clears the update-in-progress flag. start_capture()
    // then runs the new thread. The old thread and its successor never run side by side:
    // when the old one has not ended within the bound, nothing is replaced and the answer is
    // false (the old thread stays told to end; a later call waits for it again).
    bool replace_capture_thread(std::chrono::milliseconds join_bound = std::chrono::seconds(10));

    // True when some source may update at `now` by its time window (whether due or not);
    // false for an empty list.
    bool any_source_in_time_window(platform::TDateTime now);

private:
    std::string locale_folder_;
    platform::critical_section sources_lock_;
    source_list sources_;

    mutable std::mutex updating_mutex_;
    bool updating_ = false;
    platform::event reading_{true, false};

    capture_http http_;

    mutable std::mutex handlers_mutex_;
    source_update_handler* update_handler_ = nullptr;
    std::function<void()> status_handler_;

    mutable std::mutex status_mutex_;
    capture_status status_;

    std::mutex update_mutex_;
    std::chrono::milliseconds pass_pause_{DataThread::default_pause};
    std::unique_ptr<DataThread> thread_;
    bool capture_ended_ = false;
};
