/*
 * Runs the external program that exports teletext pages to files, and keeps it supplied with a
 * script of the pages wanted. The script is built from the teletext sources and remembered in
 * script_lines_, so that the files on disk can later be compared with it and written again. A
 * restart stops the old process, writes the script and launches, in that order. watch_exporter
 * then looks after the result at each call: it keeps the files current while the process runs,
 * leaves the pages to another installation's exporter that holds the folder, or starts its own
 * again.
 */
#include "capture/decoder_control.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "capture/page_exporter.h"
#include "capture/teletext_source.h"
#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "runtime/hardware.h"
#include "runtime/logs.h"
#include "runtime/processes.h"
#include "text/conversions.h"
#include "text/file_text.h"

std::string default_decoder_path()
{
    // A configured path is returned without a look at the disk, while the bundled program counts
    // only if its file exists. An empty result means there is no decoder, and launch_decoder then
    // returns false.
    if (global_hardware != nullptr) {
        const std::string configured = global_hardware->get_teletext_viewer_path();
        if (!configured.empty())
            return configured;
    }
    const std::string bundled = platform::program_folder() + "/" + page_exporter_name;
    return platform::file_exists(bundled) ? bundled : std::string();
}

std::vector<std::string> decoder_script_lines(const source_list& sources,
                                              const std::string& temp_folder,
                                              const std::string& script_path)
{
    // For a valid channel ONE and page 100 the script gets GET ONE100, EXPORT ONE100 with its
    // file, and WINDOW CASCADE. The CLOSE lines follow once the pages of the whole list have been
    // asked for.
    std::vector<std::string> lines = {"VTPLUS SCRIPT", "MULTICHANNEL=YES", "", "WINDOW CASCADE"};
    std::vector<std::string> keys;
    for (const auto& source : sources) {
        if (!source || source->kind() != source_kind::teletext)
            continue;
        // The cast is unchecked: it relies on the kind test above, so a class that answers
        // teletext has to be a teletext_source.
        const auto* teletext = static_cast<const teletext_source*>(source.get());
        const std::string channel = teletext->get_channel();
        const int page = teletext->get_page();
        const std::string export_path = teletext_export_path(temp_folder, channel, page);
        // A page without an export path is logged and left out before its key is stored, so no
        // CLOSE line names it; the other pages keep their place.
        if (export_path.empty()) {
            log_error("created vtplus script : left out : not a valid channel or page : \"" +
                      channel + "\" " + int_to_string(page));
            continue;
        }
        const std::string key = channel + int_to_string(page);
        lines.push_back("GET " + key);
        lines.push_back("EXPORT " + key + " FILE=" + export_path);
        lines.push_back("WINDOW CASCADE");
        keys.push_back(key);
    }
    lines.push_back("WINDOW TILE");
    for (const auto& key : keys) {
        lines.push_back("CLOSE " + key);
        lines.push_back("");
    }
    lines.push_back("SCRIPT FILE=" + script_path);
    return lines;
}

namespace {

// Numbers the controls of this process from 1. Together with the process id, the number gives each
// control a page list name of its own, even when two controls share a folder.
std::atomic<int> page_lists_made{0};

} // namespace

decoder_control::decoder_control(std::string temp_folder, std::string path)
    : temp_folder_(std::move(temp_folder)), decoder_path(std::move(path)),
      list_number_(++page_lists_made)
{
}

decoder_control::~decoder_control()
{
    // Takes the exporter and the page list away with the control; the script file stays.
    stop_decoder();
}

std::string decoder_control::page_list_path() const
{
    if (temp_folder_.empty() || !is_bundled_exporter())
        return {};
    return build_data_path(temp_folder_,
                           {page_list_name(static_cast<long>(::getpid()), list_number_)});
}

bool decoder_control::keep_page_list_written()
{
    // False means only that a write failed. With no list to keep, or one already stored with the
    // same bytes, the answer is true, and an unchanged file is not written again at each watch.
    const std::string path = page_list_path();
    if (path.empty() || script_lines_.empty())
        return true;
    const std::string text = script_text();
    std::string stored;
    if (load_file_bytes(path, stored) && stored == text)
        return true;
    if (platform::replace_file_contents(path, text))
        return true;
    log_error("page exporter : could not write the page list : " + path);
    return false;
}

void decoder_control::set_unwritten(std::vector<std::string> pages)
{
    // An unchanged list returns here, so the log gets a line when the pages change and not at each
    // watch.
    if (pages == unwritten_list_)
        return;
    unwritten_list_ = std::move(pages);
    unwritten_.clear();
    for (const auto& page : unwritten_list_)
        unwritten_ += (unwritten_.empty() ? "" : ", ") + page;
    if (!unwritten_.empty())
        log_error("page exporter : pages of " + temp_folder_ +
                  " not written by another installation's exporter (" +
                  std::to_string(other_holder_) + ") : " + unwritten_);
}

void decoder_control::check_pages_written(bool list_written)
{
    // While the list is written and the grace time since the other exporter was first seen still
    // runs, no page is reported, which gives that exporter time to begin. A list that could not be
    // written skips the wait, and its demo pages are reported at once.
    const bool settled = std::chrono::steady_clock::now() - left_since_ >= page_grace_;
    if (list_written && !settled) {
        set_unwritten({});
        return;
    }
    // Taken from the file clock, because last_write_time() gives its times on that clock and the
    // two are subtracted below.
    const auto now = std::filesystem::file_time_type::clock::now();
    std::vector<std::string> pages;
    for (const auto& request : read_export_requests(script_text(), temp_folder_)) {
        if (request.channel != demo_channel)
            continue;
        std::error_code error;
        const auto written = std::filesystem::last_write_time(request.path, error);
        // With a grace of 60 seconds, a file written 61 seconds ago is listed and one written 59
        // seconds ago is not. The error is tested before the subtraction, since a failed query
        // gives the lowest time there is.
        if (!list_written || error || now - written > page_grace_)
            pages.push_back(request.channel + " " + int_to_string(request.page));
    }
    set_unwritten(std::move(pages));
}

bool decoder_control::page_unwritten(const std::string& channel, int page) const
{
    // Has to be put together exactly as in check_pages_written, channel, space, page, or the
    // search finds nothing.
    const std::string name = channel + " " + int_to_string(page);
    return std::find(unwritten_list_.begin(), unwritten_list_.end(), name) !=
           unwritten_list_.end();
}

void decoder_control::remove_page_list()
{
    const std::string path = page_list_path();
    std::error_code error;
    // The overload with an error code does not throw when the file cannot be removed; the
    // destructor comes through here.
    if (!path.empty())
        std::filesystem::remove(path, error);
}

std::string decoder_control::script_path() const
{
    if (temp_folder_.empty())
        return {};
    return build_data_path(temp_folder_, {script_name});
}

std::vector<std::string> decoder_control::page_list(const source_list& sources) const
{
    return decoder_script_lines(sources, temp_folder_, script_path());
}

void decoder_control::write_decoder_script(const source_list& sources)
{
    write_script_lines(page_list(sources));
}

std::string decoder_control::script_text() const
{
    std::string text;
    // CR LF ends each line, the last one too; the comparisons with the stored files are made byte
    // for byte against this text.
    for (const auto& line : script_lines_)
        text += line + "\r\n";
    return text;
}

void decoder_control::keep_script_written()
{
    const std::string path = script_path();
    if (script_lines_.empty() || path.empty())
        return;
    // Another installation whose temporary folder is this one writes the same script, with
    // its own pages and its own name of the folder: while this control's exporter holds the
    // folder, the script names this installation's pages again.
    if (is_bundled_exporter()) {
        const long holder = page_folder_claim::holder(temp_folder_);
        // A folder held by nobody (0) or by this control's own process goes on to the comparison.
        // Under another holder the script is left alone, and this installation's pages are passed
        // on through the page list.
        if (holder != 0 && holder != static_cast<long>(decoder_process_id))
            return;
    }
    // The file's bytes as stored: a read with the text-mode rule would drop the CRs of the
    // CR LF lines and never match what was written.
    const std::string text = script_text();
    std::string stored;
    if (load_file_bytes(path, stored) && stored == text)
        return;
    if (platform::replace_file_contents(path, text))
        log_activity("page exporter : the script had been changed by another program : "
                     "written again : " + path);
    else
        log_error("page exporter : could not write the script again : " + path);
}

void decoder_control::write_script_lines(std::vector<std::string> lines)
{
    const std::string path = script_path();
    // Kept even if the write below fails, so that keep_script_written can try again at a later
    // watch. The parameter is a copy, which lets watch_exporter pass script_lines_ itself.
    script_lines_ = std::move(lines);
    const std::string text = script_text();
    if (path.empty() || !platform::replace_file_contents(path, text))
        log_error("created vtplus script : could not write " + path);
    decoder_argument = "/s" + path;
    log_activity("created vtplus script : " + decoder_argument);
    keep_page_list_written();
}

bool decoder_control::script_matches(const std::vector<std::string>& lines) const
{
    // Before a first script is written nothing matches, not even an empty list. The order of the
    // lines counts as well.
    return !script_lines_.empty() && lines == script_lines_;
}

bool decoder_control::launch_decoder(const std::string& argument)
{
    decoder_process_id = 0;
    if (decoder_path.empty())
        return false;
    std::vector<std::string> arguments;
    if (!argument.empty())
        arguments.push_back(argument);
    // The bundled exporter is told which process to outlive no longer, so that it ends with
    // this program even when the program ends before the exporter has started up.
    if (is_bundled_exporter())
        arguments.insert(arguments.end(), {"--parent", std::to_string(::getpid())});
    const launch_result launched = launch_program(decoder_path, arguments);
    decoder_process_id = launched.started ? launched.process_id : 0;
    // Raised only by a successful start, and not lowered by a failed one. After a failed
    // restart_with_script the watch therefore answers not_wanted, while a failed start from the
    // watch itself is tried again.
    if (launched.started)
        wanted_ = true;
    // Failed attempts count too, so the watch waits out its pause after them as well.
    last_start_ = std::chrono::steady_clock::now();
    if (!launched.started)
        log_error("page exporter : could not start " + decoder_path);
    else
        log_activity("page exporter : started : " + decoder_path + " : " +
                     std::to_string(decoder_process_id));
    return launched.started;
}

bool decoder_control::stop_decoder()
{
    wanted_ = false;
    // Pages no longer wanted: another installation's exporter leaves them too.
    remove_page_list();
    // Tested only after the page list is removed: a control whose pages are left to another
    // exporter has no process of its own, but its list must still go.
    if (decoder_process_id == 0)
        return false;
    // The id is forgotten before the process is ended, so a later watch does not report this end
    // as one the exporter came to by itself.
    const std::uint32_t id = decoder_process_id;
    decoder_process_id = 0;
    if (!platform::child_running(static_cast<int>(id)))
        return false;
    const bool ended = kill_process(id);
    if (ended)
        log_activity("page exporter : ended : " + std::to_string(id));
    return ended;
}

bool decoder_control::restart_decoder(const source_list& sources)
{
    return restart_with_script(page_list(sources));
}

bool decoder_control::restart_with_script(std::vector<std::string> lines)
{
    // Has to come before the script is written: it removes the page list, which write_script_lines
    // then stores afresh. The other way round, the new list would be deleted.
    stop_decoder();
    write_script_lines(std::move(lines));
    const bool started = launch_decoder(decoder_argument);
    move_decoder_window(0, 0, 400, 365);
    return started;
}

decoder_control::watch_outcome decoder_control::watch_exporter(bool at_once)
{
    // The cases are tested in order: not wanted, running, left to another exporter, still within
    // the restart pause, started again. The order keeps a second exporter from being started
    // beside one that runs or that holds the folder.
    if (!wanted_ || decoder_path.empty()) {
        set_unwritten({});
        return watch_outcome::not_wanted;
    }
    if (running()) {
        set_unwritten({});
        keep_script_written();
        keep_page_list_written();
        return watch_outcome::running;
    }
    // An id still set here belongs to a process that ended without stop_decoder, which would have
    // set it to 0. It is cleared before the wait, so the end is logged once.
    const std::uint32_t ended = decoder_process_id;
    if (ended != 0) {
        decoder_process_id = 0;
        log_error("page exporter : ended by itself : " + std::to_string(ended) + " : exit code " +
                  std::to_string(platform::child_process(static_cast<int>(ended)).wait()));
    }
    if (is_bundled_exporter()) {
        const long holder = page_folder_claim::holder(temp_folder_);
        // A claim that still names the process just ended does not count, nor does one whose
        // process is not a page exporter; in both cases this control goes on to start its own.
        if (holder != 0 && holder != static_cast<long>(ended) && is_page_exporter_process(holder)) {
            // Holder 4711 seen at ten watches in a row is logged once, and the grace time runs
            // from the first. If 4712 takes over, both begin anew.
            if (holder != other_holder_) {
                log_activity("page exporter : the pages of " + temp_folder_ +
                             " are written by another installation's exporter : " +
                             std::to_string(holder));
                left_since_ = std::chrono::steady_clock::now();
            }
            other_holder_ = holder;
            // That exporter writes this installation's pages from its page list; whether
            // it does is looked at.
            check_pages_written(keep_page_list_written());
            return watch_outcome::left_to_other;
        }
    }
    // Forgotten, so that the same holder coming back later is logged and given its grace time
    // again.
    other_holder_ = 0;
    set_unwritten({});
    // With a pause of 30 seconds and the last attempt 12 seconds ago the answer is not_started,
    // unless the caller asks for a start at once.
    if (!at_once && std::chrono::steady_clock::now() - last_start_ < restart_pause_)
        return watch_outcome::not_started;
    // The script may have been written since by another installation on this folder: the
    // exporter started again reads this installation's pages from it.
    if (!script_lines_.empty())
        write_script_lines(script_lines_);
    if (!launch_decoder(decoder_argument))
        return watch_outcome::not_started;
    log_activity("page exporter : started again");
    return watch_outcome::started_again;
}

decoder_state decoder_control::get_decoder_state() const
{
    // The first value says only that a path is set; whether the process runs is for running() to
    // tell.
    return {!decoder_path.empty(), false};
}

bool decoder_control::running() const
{
    return decoder_process_id != 0 && platform::child_running(static_cast<int>(decoder_process_id));
}

bool decoder_control::is_bundled_exporter() const
{
    // Only the last part of the path counts, so a copy of the exporter in another folder is
    // treated as bundled too. A path without a slash is compared whole.
    const std::size_t slash = decoder_path.rfind('/');
    const std::string name = slash == std::string::npos ? decoder_path : decoder_path.substr(slash + 1);
    return name == page_exporter_name;
}

bool decoder_control::serves_channel(const std::string& channel) const
{
    if (decoder_path.empty())
        return false;
    // The bundled exporter serves the demo channel alone, while a viewer of any other name is
    // taken to serve whatever channel is asked for.
    return !is_bundled_exporter() || channel == demo_channel;
}
