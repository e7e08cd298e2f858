#pragma once
// The Data Capture window's core object: the list of data sources with its lock, the capture
// thread, the update-in-progress flag, the "IsReading" event, the shared HTTP client with the
// proxy list, the page exporter's control, the stall watchdog, whether capture runs, and the
// last handed-over text. The window (TDataReader) forwards its commands here and draws what
// this says; the main window's dispatch receives the captured texts through
// source_update_handler.
//
// Locks: the sources lock guards the list (the capture thread takes it to choose and sort,
// the window to show, change, load and save); the flag has a lock of its own, taken alone
// or inside the sources lock, never the other way round. The list is replaced and sources
// are deleted only while capture is off.
//
// The installation folder and the region come from the program context; the region is read
// each time a file of its locale folder is wanted, since the user may change it at any time.
#include <atomic>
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
#include "capture/decoder_control.h"
#include "capture/source_factory.h"
#include "capture/source_presets.h"
#include "capture/source_update_handler.h"
#include "capture/stall_watchdog.h"
#include "platform/coalesced_notice.h"
#include "platform/locks.h"

class program_context;

// What the window shows after each pass.
struct capture_status {
    std::string buffer_text;          // the last text handed over
    std::int64_t received_bytes = 0;  // characters of all handed-over texts
    source_kind last_kind = source_kind::unknown;  // kind of the last text handed over
    // Shares of the last price text whose prices could not be stored in the archive.
    int unsaved_shares = 0;
    // What capture left undone when it last stopped or ended (work the receiver put off while
    // another command had a share's files), as the window and the log say it; "" for nothing,
    // and while capture runs.
    std::string left_undone;
};

// Whether capture runs, as the window's Start and Stop show it.
enum class capture_state {
    off,       // the thread rests (or never ran): Start may be pressed, the sources changed
    running,   // the thread runs its passes: Stop may be pressed
    stopping,  // Stop aborted the update in hand; the thread is coming to rest
};

// How long the commands wait for the capture thread (tests shorten them).
struct data_reader_waits {
    std::chrono::milliseconds stop{2000};     // Stop: for the "IsReading" event
    std::chrono::milliseconds restart{5000};  // restart: for the "IsReading" event
    std::chrono::milliseconds join{10000};    // restart: for the old thread to end
};

class data_reader final : public capture_loop_host {
public:
    // The proxy list "<install>/temp/proxy_server.list" is read now; the capture thread is
    // created suspended; the page exporter is the configured one (default_decoder_path). The
    // clock serves the stall watchdog. The context outlives the reader.
    explicit data_reader(const program_context& context,
                         stall_watchdog::clock_function clock = &platform::Now,
                         data_reader_waits waits = {});
    // Ends capture (as end_capture()) and destroys the sources.
    ~data_reader();
    data_reader(const data_reader&) = delete;
    data_reader& operator=(const data_reader&) = delete;

    const program_context& context() const { return context_; }
    // "<install>/temp": where the exporter writes the teletext pages and its script.
    const std::string& temp_folder() const { return temp_folder_; }

    // ---- the window's commands (window thread) ----
    capture_state state() const { return state_; }
    // The window's start: the start configuration (load_start_sources), then the page
    // exporter when the region broadcasts teletext (UK, EU) or a source reads its pages.
    void open();
    bool wants_page_exporter();
    // Start: the capture thread runs. False, and nothing starts, without sources.
    bool start();
    // Stop: when the thread is past its selection with no update in progress, capture is off
    // at once (try_stop_capture). Otherwise the update in hand is aborted and capture is
    // stopping until the thread has come to rest (finish_stopping). The state afterwards;
    // nothing happens unless capture is running.
    capture_state stop();
    // While stopping: true, and capture is off, once the thread rests at its gate.
    bool finish_stopping();
    // The restart after a stall ("Reset Data Capture"): waits for the "IsReading" event,
    // then puts a new thread in place of the old one (replace_capture_thread); capture is
    // then off, and start() runs the new thread. False, with the cause logged, when the event
    // did not come, the old thread did not end, or capture is stopping. While capture is off
    // nothing has stalled: the resting thread is replaced at once, without the wait, and the
    // log says that capture was off.
    bool restart();
    // The stall watchdog's tick: capture counts as on unless it is off; restart is called
    // on a stall (the window's restart, which starts capture again).
    stall_watchdog::outcome check_stall(const std::function<bool()>& restart);
    // The shutdown, in this order: the exporter is ended, the capture thread ended, the
    // sources written to "last_datasource.info" of the region's locale folder and destroyed,
    // "Datasources Destroyed : OK" logged. The status handler is no longer called. An empty
    // list never replaces a file that holds sources unless the user deleted the last source
    // (a source file that could not be read leaves the list empty too): the file is then
    // kept, and the log says so.
    void close();
    // A preset of the "Preset Configurations" menu (load_source_preset); false when its file
    // does not exist or capture is not off. The page list follows the new sources
    // (follow_sources_with_page_list).
    bool load_preset(const source_preset& preset, const std::function<void()>& refill_grid);
    // The user's choice of a preset, named by its menu caption: says so when its file is
    // missing (for "Last Configuration": that none has been saved yet) and asks before the
    // sources in use are replaced; then load_preset.
    preset_outcome choose_preset(const source_preset& preset, const std::string& caption,
                                 const std::function<void()>& refill_grid);
    // The interval of the source at the index of listed_sources(), changed by `change`
    // seconds: a shorter one never below the minimum of 60 s, a longer one without limit. The
    // new rate acts from the source's next update on. False when there is no such source.
    bool change_update_rate(std::size_t index, int change);
    // The same for the source itself, while it is listed (the address is only compared,
    // never followed, before it is found in the list).
    bool change_source_update_rate(const data_source* source, int change);

    decoder_control& decoder() { return decoder_; }
    // The window's watch over the page exporter (decoder_control::watch_exporter): one that
    // ended by itself is started again. Start and the stall restart ask for it at once.
    decoder_control::watch_outcome watch_page_exporter(bool at_once = false);

    // ---- sources ----
    platform::critical_section& sources_lock() override { return sources_lock_; }
    // The list, in the order the capture thread keeps it (it puts the most overdue source
    // first at every pass); the caller holds the sources lock.
    source_list& sources() override { return sources_; }
    // The sources in the order they were listed, whatever order the capture thread keeps
    // them in: a loaded file's sources in their order, each added source after them. The
    // window shows them so. The caller holds the sources lock.
    std::vector<data_source*> listed_sources();
    std::size_t source_count();
    // The sources whose rows the grid shows as failed (source_grid_row::failed), one a line,
    // each named so that it can be found in the grid, where several may share a location:
    // "row <n>: <Type> <the whole address or location>[ page <page>]: <Last Update>"; "" when
    // none. Takes the sources lock.
    std::string failing_sources();
    // Appends the source; the page list follows (follow_sources_with_page_list). The first
    // source of an empty list clears the source file problem: the file no longer explains
    // the list.
    void add_source(std::unique_ptr<data_source> source);
    // Removes and destroys the source at the index of listed_sources(); false when there is
    // none or capture is not off (the capture thread may be updating it). The page list
    // follows.
    bool delete_source(std::size_t index);
    // The same for the source itself, while it is listed.
    bool delete_listed_source(const data_source* source);
    // After the list changed: the exporter's script names the pages of the teletext sources
    // now listed. A running exporter reads the rewritten script at its next round; when none
    // runs and a teletext source is listed, the exporter is started with it. Nothing happens
    // when the script already names these pages, nor without a teletext source and a
    // running exporter.
    void follow_sources_with_page_list();
    // Destroys every source, then creates those of the configuration file (an unreadable
    // file gives none). By kind: first all web price sources, then the teletext, web news,
    // file price and file news sources, each kind in file order; as written: in the order of
    // the file's blocks. A file that is there but gives fewer sources than it holds blocks
    // (unreadable, empty, damaged) is logged and noted as the source file problem; a missing
    // one is not. A file with text that read so is copied aside first (the problem names the
    // copy), since the list is later written back with fewer blocks.
    void create_sources_from_file(const std::string& path,
                                  block_order order = block_order::by_kind);
    // "datasource.info" of the locale folder when it exists, else the region's default
    // preset ("ds_default_ttx_dialup.info" in the UK and EU, "ds_default_dialup.info" in the
    // US). Without a region (a damaged "velmora.setup") there is no locale folder: no source,
    // and the problem names the setup file.
    void load_start_sources();
    // Why the last source file loaded gave fewer sources than it should, naming the file
    // (source_file_problem); "" when it read whole.
    std::string source_file_problem() const;
    // Writes every source's block in the order the sources were listed (listed_sources),
    // replacing the file atomically. False when the file cannot be written (the old one then
    // stays).
    bool write_sources(const std::string& path);
    // A file of the locale folder of the region as it stands now
    // ("<install>/locale/<region>/<name>"); "" for an unknown region or when the name is not
    // a plain file name.
    std::string locale_file(const std::string& name) const;

    // ---- what the capture thread uses ----
    bool is_updating() const;
    platform::event& reading_event() override { return reading_; }
    // Held by a capture thread while it updates a source, so that a thread that replaced
    // another never updates a source at the same time as the one it replaced.
    std::mutex& update_mutex() override { return update_mutex_; }
    capture_http& http() { return http_; }

    // The receiver of captured texts (the main window's dispatch); null drops them.
    void set_update_handler(source_update_handler* handler);
    // Run on the window thread after passes (the window's status refresh): at most one call
    // waits at a time and the calls come no closer than status_interval, so a window busy
    // for a while finds one call, which reads the latest status.
    void set_status_handler(std::function<void()> handler);
    static constexpr std::chrono::milliseconds status_interval{100};
    // On the capture thread: hands the text to the receiver, with the pause at which the
    // receiver lets Stop in between items; then keeps the text as the buffer text, counts its
    // characters and keeps the kind. Answers what the receiver says the text yielded; without
    // a receiver, nothing happens and the yield is unknown.
    capture_yield pass_update_to_main(const captured_text& captured) override;
    // On the capture thread: the receiver tries the work it put off at an earlier text.
    void make_put_off_work() override;
    // On the capture thread: notes the yield on the source, when it is still listed.
    void note_update_yield(const data_source* source, const capture_yield& yield) override;
    // On the capture thread after each pass: the status handler is called on the window
    // thread (show_capture_status), and the thread goes on at once.
    void post_capture_status() override;
    // On the window thread: runs the status handler.
    void show_capture_status();
    capture_status status() const;

    // ---- the capture thread ----
    DataThread& capture_thread() { return *thread_; }
    // The pause between the steps of a pass (10 ms).
    void set_pass_pause(std::chrono::milliseconds pause);
    // Starts the thread or opens its gate again; capture is running.
    void start_capture();
    // The core of Stop: waits up to `wait` for the "IsReading" event and gives up when it
    // comes (the thread is choosing or updating a source); otherwise, under the sources lock,
    // makes up to 11 checks of the update-in-progress flag and closes the thread's gate at the
    // first that finds it clear. True (capture off) when the gate was closed.
    bool try_stop_capture(std::chrono::milliseconds wait = std::chrono::milliseconds(2000));
    // Stop for a thread that is busy with a source (try_stop_capture gave up): closes the
    // thread's gate and aborts the request in hand, so that the pass ends soon and the
    // thread then waits at the gate; capture is stopping. capture_halted() tells when it does.
    void stop_capture_soon();
    // True when the thread's gate is closed and the thread waits at it (or never started).
    bool capture_halted() const;
    // Tells the thread to end, aborts the HTTP request in progress (again until the thread
    // has ended) and waits for it, running the window thread's synchronised calls meanwhile.
    // Logs "Datathread: return value : " and the value when it is not 0. The return value.
    // Capture is off and cannot start again afterwards.
    int end_capture();
    // For the stall restart: tells the current thread to end, aborts its request (again
    // until the thread has ended) and waits up to join_bound for it, running the window
    // thread's synchronised calls meanwhile; then puts a new thread, suspended, in its place,
    // resets the "IsReading" event and clears the update-in-progress flag: capture is off.
    // The old thread and its successor never run side by side: when the old one has not
    // ended within the bound, nothing is replaced and the answer is false (the old thread
    // stays told to end; a later call waits for it again).
    bool replace_capture_thread(std::chrono::milliseconds join_bound = std::chrono::seconds(10));

    // True when some source may update at `now` by its time window (whether due or not);
    // false for an empty list.
    bool any_source_in_time_window(platform::TDateTime now);

private:
    // The pause the capture thread offers with each text: the flag is down while it lasts.
    class flag_pause final : public handover_pause {
    public:
        explicit flag_pause(data_reader& reader) : reader_(reader) {}
        void pause(std::chrono::milliseconds duration) override;
        // Once Stop was pressed, or the thread is being ended or replaced.
        bool stop_requested() const override;

    private:
        data_reader& reader_;
    };

    // The capture thread's own: raised around each hand-over, lowered for its pauses.
    void set_updating_flag() override;
    void clear_updating_flag() override;
    bool holds_teletext_source();
    // Once capture is off or ended: what the receiver left undone, logged when there is
    // something, kept for the status (capture_status::left_undone).
    void note_left_undone(const std::string& when);
    // Logs a problem that is not "" and keeps it as the source file problem.
    void note_source_file_problem(const std::string& problem);
    // Under the sources lock: the listing order follows the list (sources gone are dropped,
    // new ones put last); after the list was replaced, `anew` starts it again from the list.
    void follow_list_with_listing(bool anew);
    // At the close: true when the list is empty without the user having emptied it and the
    // file at path holds something, which is then kept.
    bool keeps_saved_sources(const std::string& path);

    const program_context& context_;
    std::string temp_folder_;
    data_reader_waits waits_;
    std::atomic<capture_state> state_{capture_state::off};
    platform::critical_section sources_lock_;
    source_list sources_;
    // Under the sources lock: the sources in the order they were listed.
    std::vector<data_source*> listing_;
    // Under the sources lock: the user's Delete took the last source.
    bool emptied_by_user_ = false;
    mutable std::mutex problem_mutex_;
    std::string source_file_problem_;

    mutable std::mutex updating_mutex_;
    bool updating_ = false;
    flag_pause flag_pause_{*this};
    platform::event reading_{true, false};

    capture_http http_;
    decoder_control decoder_;
    stall_watchdog watchdog_;

    mutable std::mutex handlers_mutex_;
    source_update_handler* update_handler_ = nullptr;
    std::function<void()> status_handler_;

    mutable std::mutex status_mutex_;
    capture_status status_;
    // Made before the thread and destroyed after it has ended.
    std::unique_ptr<platform::coalesced_notice> status_notice_;

    std::mutex update_mutex_;
    std::chrono::milliseconds pass_pause_{DataThread::default_pause};
    std::unique_ptr<DataThread> thread_;
    // Set while the capture thread is told to end (at the close, or to be replaced), so that
    // the extraction in hand leaves its text.
    std::atomic<bool> ending_thread_{false};
    bool capture_ended_ = false;
};

// Loads the preset file of the region's locale folder: nothing at all when the file does not
// exist (false). Otherwise, under the sources lock: the sources of the file replace the list,
// refill_grid runs, and the exporter is restarted, ended or left as the preset says (true).
bool load_source_preset(data_reader& reader, decoder_control& decoder, const source_preset& preset,
                        const std::function<void()>& refill_grid);
