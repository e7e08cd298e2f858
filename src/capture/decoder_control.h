#pragma once
// The control of the page exporter, the outside program that writes the teletext pages the
// teletext sources read. The Data Capture window writes a script naming the pages to fetch
// and the files to export them to, starts the exporter with it, and ends it again.
//
// The exporter is a configurable program: the "Teletext Viewer" setting of the host probe
// when it names a program, else the page exporter installed beside this program
// ("velmora_page_exporter", which writes demonstration pages; it is also given
// "--parent <this program's process id>", so that it never outlives the program). It starts
// from an argument vector and is tracked as our own child process: ending it reaches only that child, only
// while it runs, and the record is cleared so a later stop can never reach a process whose
// id was handed on.
//
// The script: every line ends with CR LF; channel and page of each teletext source are
// checked (letters, digits, "_" and "-"; a page from 100 to 899) before they go into a line,
// and a source that fails the check is left out and logged, once each time the page list is
// made.
//
//   VTPLUS SCRIPT
//   MULTICHANNEL=YES
//   (empty)
//   WINDOW CASCADE
//   GET <key> / EXPORT <key> FILE=<temp>/<channel>_<page>.txt / WINDOW CASCADE   per source
//   WINDOW TILE
//   CLOSE <key> / (empty)                                                       per source
//   SCRIPT FILE=<script path>
//
// where key is the channel followed directly by the page number.
//
// This platform reaches another program's window only through the process that owns it and
// the exporter has no window to place, so the window operations (show, hide, move) do
// nothing and the state reports no window.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/data_source.h"

// The file name of the bundled exporter, installed beside the program.
inline constexpr const char* page_exporter_name = "velmora_page_exporter";

// The exporter the program uses: the configured teletext viewer, else the bundled exporter
// beside the program when it is there, else "".
std::string default_decoder_path();

// The script's lines (without line ends) for the teletext sources of the list, in list order;
// each source left out goes to the error log once.
std::vector<std::string> decoder_script_lines(const source_list& sources,
                                              const std::string& temp_folder,
                                              const std::string& script_path);

struct decoder_state {
    bool has_decoder = false;  // a program is configured
    bool has_window = false;   // always false here
};

class decoder_control {
public:
    static constexpr const char* script_name = "Velmora.vts";

    // temp_folder: where the script and the exported pages go (no trailing "/");
    // decoder_path: the exporter, "" for none.
    decoder_control(std::string temp_folder, std::string decoder_path);
    // Ends an exporter still running, so that none outlives the window that started it.
    ~decoder_control();
    decoder_control(const decoder_control&) = delete;
    decoder_control& operator=(const decoder_control&) = delete;

    // The script's lines for the list, with this control's folder and script path: one check
    // of the page list, which logs each source left out once.
    std::vector<std::string> page_list(const source_list& sources) const;
    // Writes the script for the list (replacing the file), sets the argument to "/s" and the
    // script path, and logs "created vtplus script : " and the argument.
    void write_decoder_script(const source_list& sources);
    // The same with the lines of a page list already made.
    void write_script_lines(std::vector<std::string> lines);
    // True when the script last written has exactly these lines.
    bool script_matches(const std::vector<std::string>& lines) const;
    // Starts the exporter with the argument; true when it started. The process id is kept
    // (0 on failure).
    bool launch_decoder(const std::string& argument);
    // Ends the exporter this control started, when it still runs; the id is cleared either
    // way. True when a running exporter was ended.
    bool stop_decoder();
    // Ends a running exporter (when there is one), writes the script and starts the exporter.
    // The window placement that followed a start has nothing to act on here.
    bool restart_decoder(const source_list& sources);
    // The same with the lines of a page list already made.
    bool restart_with_script(std::vector<std::string> lines);

    decoder_state get_decoder_state() const;
    // Whether the configured exporter writes the channel's pages: none without an exporter,
    // only the demonstration channel for the bundled one, every channel for another program.
    bool serves_channel(const std::string& channel) const;
    void show_decoder_window() const {}
    void hide_decoder_window() const {}
    void move_decoder_window(double /*top*/, double /*left*/, double /*width*/,
                           double /*height*/) const {}

    // What watch_exporter found.
    enum class watch_outcome {
        not_wanted,      // no exporter was started, or it was ended on purpose
        running,
        started_again,   // it had ended by itself, and runs again
        left_to_other,   // the bundled exporter of another installation writes the folder's
                         // pages, this installation's among them (its claim ended ours): none
                         // is started while it runs
        not_started,     // it ended and could not be started again (or not yet: see below)
    };
    // An exporter this control started that has ended by itself (a crash, a kill, a newer
    // exporter's claim) is started again with the script last written (written again first:
    // another installation on the same folder may have written its own since), unless another
    // installation's bundled exporter now holds the folder: the newest claim keeps it, and
    // ours starts again only once that one has gone. One that keeps ending is started again
    // at most once every `restart_pause`, unless `at_once` (a command of the user's). While
    // this control's exporter runs and holds the folder, a script that another program has
    // changed is written again with this control's lines.
    watch_outcome watch_exporter(bool at_once = false);
    void set_restart_pause(std::chrono::milliseconds pause) { restart_pause_ = pause; }

    // While another installation's exporter holds the folder (left_to_other), the pages of
    // this installation's demonstration channel that it has not written within `page_grace`
    // (two of its rounds and a half by default), or all of them when this installation's
    // page list cannot be written: what watch_exporter last found, "" when it writes them
    // all. Each change is logged as an error.
    const std::string& unwritten_pages() const { return unwritten_; }
    // Whether the page is among them.
    bool page_unwritten(const std::string& channel, int page) const;
    void set_page_grace(std::chrono::milliseconds grace) { page_grace_ = grace; }

    bool running() const;
    std::uint32_t process_id() const { return decoder_process_id; }
    const std::string& argument() const { return decoder_argument; }
    const std::string& path() const { return decoder_path; }
    const std::string& temp_folder() const { return temp_folder_; }
    std::string script_path() const;
    void set_path(const std::string& path) { decoder_path = path; }

private:
    // The configured exporter is the bundled one (by its file name).
    bool is_bundled_exporter() const;
    // The text of the script last written (lines ended by CR LF).
    std::string script_text() const;
    // The script file holds the lines last written again, when this control's exporter holds
    // the folder and another program has changed the file.
    void keep_script_written();
    // This installation's own page list beside the script (page_list_name): for the bundled
    // exporter, written with the script's text whenever the file does not hold it as
    // written, so that the exporter of another installation on the folder writes these
    // pages too; "" for another exporter.
    std::string page_list_path() const;
    // False when the list should be written and cannot be.
    bool keep_page_list_written();
    void remove_page_list();
    // Sets unwritten_ for the folder held by another installation's exporter.
    void check_pages_written(bool list_written);
    void set_unwritten(std::vector<std::string> pages);

    std::string temp_folder_;
    std::string decoder_path;
    std::string decoder_argument;
    std::uint32_t decoder_process_id = 0;
    std::vector<std::string> script_lines_;  // of the last script written
    // An exporter was started and not ended on purpose since.
    bool wanted_ = false;
    // Said once for each exporter of another installation that holds the folder.
    long other_holder_ = 0;
    // Tells this control's page list from those of other controls of this program.
    int list_number_;
    // Since when the folder is held by other_holder_.
    std::chrono::steady_clock::time_point left_since_{};
    std::chrono::milliseconds page_grace_{std::chrono::seconds(150)};
    std::vector<std::string> unwritten_list_;  // "<channel> <page>" each
    std::string unwritten_;
    std::chrono::steady_clock::time_point last_start_{};
    std::chrono::milliseconds restart_pause_{std::chrono::seconds(30)};
};
