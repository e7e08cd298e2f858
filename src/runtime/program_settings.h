#pragma once
// The one process-wide settings object: installation and temporary folders, market region,
// the two daily logs with their recent lines, and the capture activity times.
//
// main() builds it (after the exception reporter, before the host probe and the market
// reference data) and destroys it after every window and thread has ended; tests build
// their own over a temporary installation folder and point global_settings at it.
#include <deque>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/locks.h"

// The stand-in for the platform's Windows folder: the user's configuration folder, where the
// start file "velmora_free.start" lives. No trailing "/".
std::string windows_directory();
// Linux has a single root, so the "drive" is the empty prefix: system_drive() + "/opt" is
// "/opt".
std::string system_drive();
// Where outside programs are looked for ("/opt" unless the platform layer is told otherwise).
std::string program_files_folder();

// The registry key under which the installation folder is kept (value "Path").
inline constexpr const char* settings_registry_key = "Software/VelmoraFree";

// The installation folder, found the one way the whole program finds it:
//   1. the registry stand-in's value "Path" under settings_registry_key, when not empty;
//   2. else, when the start file exists, its element install_dir (trimmed; "" when the
//      element is missing or empty);
//   3. else the program's own folder, with a trailing "/".
// Reads two small files and nothing else; it never shows a message and never throws.
// "" means the start file exists but names no folder: the caller decides what that means.
std::string find_install_dir();
// What named the folder find_install_dir() gives, in words for a message that tells the user
// which file to mend: "the start file <path>" or "the value Path under
// [Software/VelmoraFree] in <registry file>"; "" when the folder is the program's own.
std::string install_dir_origin();

// Result of the capture-stall test.
struct update_stall {
    bool stalled = false;
    double elapsed = 0.0;  // days since the later of the last news and price updates
};

class program_settings {
public:
    // Finds the installation folder and reads the region from "velmora.setup". When no
    // folder can be found it shows "Could not initialize : VelmoraFree" and asks the
    // application to end (termination_requested()).
    program_settings();
    ~program_settings();
    program_settings(const program_settings&) = delete;
    program_settings& operator=(const program_settings&) = delete;

    // The settings lock (re-entrant). Callers hold it around each accessor call below, for
    // example std::lock_guard guard(*global_settings); the log writers take it themselves.
    void lock() { lock_.enter(); }
    void unlock() { lock_.leave(); }
    bool try_lock() { return lock_.try_enter(); }

    // Without a trailing "/" unless the folder was taken from the program's own path or the
    // start file wrote one; callers append "/name", a doubled "/" is harmless.
    std::string get_install_dir() const { return install_dir; }
    // The installation folder's "temp/", one "/" between them; ends with "/".
    std::string get_temp_folder() const { return temp_folder; }
    // The region as velmora.setup gives it at start. The running program's region is the
    // program context's, which start-up makes from this and Regional Settings changes.
    std::string get_region() const { return region; }

    // One time-stamped line to the day's log file "log/error_dd-mm-yyyy.log" or
    // "log/activity_dd-mm-yyyy.log"; the most recent 51 / 101 lines stay in memory. Both
    // take the lock themselves, may be called from any thread (also while holding the lock)
    // and never throw on file errors.
    void write_error_log(const std::string& message);
    void write_activity_log(const std::string& message);

    // While a batch is open, activity lines (from any thread) are held and reach the day's
    // file together: in one append when the last open batch closes, before any error line is
    // written (so the file shows what led to the error), when the held text passes
    // activity_batch_limit bytes, and when the day's file changes. The recent lines in memory
    // and the update times change at once as before; error lines are never held. Batches
    // nest. A crash loses at most the held lines.
    void begin_activity_batch();
    void end_activity_batch();
    static constexpr std::size_t activity_batch_limit = 64 * 1024;

    // Caller holds the lock. Stalled when the last news update, price update and read
    // completion are all older than 20 minutes.
    update_stall check_update_stall() const;
    void reset_update_times();

    // True when construction found no installation folder; main() then ends the program
    // before any window opens.
    bool termination_requested() const { return termination_requested_; }

    // Copies of the recent lines, oldest first (for diagnostics and tests).
    std::vector<std::string> error_log_lines() const;
    std::vector<std::string> activity_log_lines() const;
    // Why the last log line could not reach its file (the file and the system's reason),
    // "" while lines are written. A missing log folder is made again before a line is lost.
    std::string log_write_problem() const;

    platform::TDateTime get_last_news_update() const { return last_news_update; }
    platform::TDateTime get_last_price_update() const { return last_price_update; }
    platform::TDateTime get_last_read_start() const { return last_read_start; }
    platform::TDateTime get_last_read_ok() const { return last_read_ok; }

private:
    void write_log_line(const char* prefix, const std::string& message,
                        std::deque<std::string>& lines, std::size_t keep, bool may_hold);
    // The day's file of a log; caller holds the lock.
    const std::string& log_path(const char* prefix, platform::TDateTime now);
    // Appends the held activity lines to their file; caller holds the lock.
    void flush_held_activity();
    // Appends to a log file, making its folder when it is missing; a failure goes to
    // standard error and to log_problem_. Caller holds the lock.
    void append_log_text(const std::string& path, const std::string& text);

    mutable platform::critical_section lock_;
    std::string install_dir;
    std::string temp_folder;
    std::string region;
    std::deque<std::string> activity_lines;
    std::deque<std::string> error_lines;
    bool logging_on = false;
    int activity_batches = 0;
    std::string held_activity;
    std::string held_activity_path;
    // The last path formed for each log, and the day it was formed for.
    struct day_path {
        double day = -1e300;
        std::string path;
    };
    day_path error_path;
    day_path activity_path;
    platform::TDateTime last_news_update = 0.0;
    platform::TDateTime last_price_update = 0.0;
    platform::TDateTime last_read_start = 0.0;
    platform::TDateTime last_read_ok = 0.0;
    bool termination_requested_ = false;
    std::string log_problem_;
};

// The process-wide settings object; null before main() builds it and after it is destroyed.
extern program_settings* global_settings;
