#include "runtime/program_settings.h"

#include "platform/data_path.h"
#include "platform/files.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

#include "text/file_text.h"
#include "runtime/registry_search.h"
#include "text/tagged_text.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/registry.h"

program_settings* global_settings = nullptr;

namespace {

constexpr double one_minute = 1.0 / 1440.0;
constexpr std::size_t error_lines_kept = 50;
constexpr std::size_t activity_lines_kept = 100;

std::string start_file_path()
{
    return windows_directory() + "/velmora_free.start";
}

std::string element_of_file(const std::string& path, const std::string& tag)
{
    const std::string text = read_file_to_string(path);
    const element_offsets where = find_tagged_element(text, tag, 0);
    return tagged_element_content(text, where, tag);
}

// Why the start file gave no installation folder, for the user who has to mend it.
std::string start_file_problem(const std::string& path)
{
    std::string text;
    if (!append_file_to_string(text, path))
        return "it could not be read";
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        return "it is empty";
    const element_offsets where = find_tagged_element(text, "install_dir", 0);
    if (!where.found())
        return "it holds no <install_dir> element";
    return "its <install_dir> element is empty";
}

} // namespace

std::string windows_directory()
{
    return platform::config_folder();
}

std::string system_drive()
{
    return {};
}

std::string program_files_folder()
{
    return platform::program_files_folder();
}

std::string find_install_dir()
{
    std::string folder = read_registry_string(settings_registry_key, "Path");
    if (!folder.empty())
        return folder;
    const std::string start_file = start_file_path();
    if (platform::file_exists(start_file))
        return element_of_file(start_file, "install_dir");
    return platform::program_folder() + "/";
}

std::string install_dir_origin()
{
    if (!read_registry_string(settings_registry_key, "Path").empty())
        return "the value Path under [" + std::string(settings_registry_key) + "] in " +
               platform::registry_file();
    const std::string start_file = start_file_path();
    if (platform::file_exists(start_file))
        return "the start file " + start_file;
    return {};
}

program_settings::program_settings()
{
    install_dir = find_install_dir();
    if (install_dir.empty()) {
        // No log folder can be formed yet, so the message box is the only report: it says
        // which file to mend and how, as nothing else will.
        const std::string start_file = start_file_path();
        platform::show_message(
            "Could not initialize : VelmoraFree\n\nThe start file " + start_file +
            " names no installation folder: " + start_file_problem(start_file) +
            ".\nIt should hold one line such as\n <install_dir> /home/me/.local/share/velmora/ "
            "</install_dir>\n\nThe file was left as it is and nothing was written; VelmoraFree "
            "will now close.");
        termination_requested_ = true;
    }
    if (!install_dir.empty())
        region = element_of_file(path_under(install_dir, "velmora.setup"), "region");
    // The folder may be written with a trailing "/" (the start file's own example has one);
    // the temporary folder's paths reach the user's eyes, so no "//" is formed here.
    std::string folder = install_dir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    temp_folder = (folder == "/" ? std::string() : folder) + "/temp/";
    logging_on = true;
    const platform::TDateTime now = platform::Now();
    last_news_update = now;
    last_price_update = now;
    last_read_start = now;
    last_read_ok = now;
}

program_settings::~program_settings()
{
    std::lock_guard guard(lock_);
    flush_held_activity();
}

void program_settings::write_error_log(const std::string& message)
{
    write_log_line("error_", message, error_lines, error_lines_kept, false);
}

void program_settings::write_activity_log(const std::string& message)
{
    if (!logging_on)
        return;
    std::lock_guard guard(lock_);
    write_log_line("activity_", message, activity_lines, activity_lines_kept, true);
    // The phrases hold no pattern characters, so a plain substring test is the same search.
    if (message.find("News Update") != std::string::npos)
        last_news_update = platform::Now();
    if (message.find("Price Update") != std::string::npos)
        last_price_update = platform::Now();
    if (message.find("Start Read") != std::string::npos)
        last_read_start = platform::Now();
    if (message.find("Read OK") != std::string::npos)
        last_read_ok = platform::Now();
}

void program_settings::write_log_line(const char* prefix, const std::string& message,
                                      std::deque<std::string>& lines, std::size_t keep,
                                      bool may_hold)
{
    if (!logging_on)
        return;
    std::lock_guard guard(lock_);
    const platform::TDateTime now = platform::Now();
    std::string line = platform::FormatDateTime("dd mmm yyyy hh:nn:ss.zzz", now);
    line += " \t";
    line += message;

    // Without an installation folder the path would point at the file-system root.
    if (!install_dir.empty()) {
        const std::string& path = log_path(prefix, now);
        line.push_back('\n');
        if (may_hold && activity_batches > 0) {
            if (path != held_activity_path) {
                flush_held_activity();
                held_activity_path = path;
            }
            held_activity += line;
            if (held_activity.size() >= activity_batch_limit)
                flush_held_activity();
        } else {
            flush_held_activity();
            // One open, append and close per line, so that no handle outlives the call and a
            // reader always sees whole lines. Created readable by all, writable by the owner.
            append_log_text(path, line);
        }
        line.pop_back();
    }

    while (lines.size() > keep)
        lines.pop_front();
    lines.push_back(std::move(line));
}

const std::string& program_settings::log_path(const char* prefix, platform::TDateTime now)
{
    day_path& last = prefix[0] == 'e' ? error_path : activity_path;
    // Days before the epoch count their time backwards, so only later days are reused.
    const double day = std::floor(now);
    if (now < 0 || day != last.day) {
        // No "//" when the folder was written with a trailing "/": the path may reach the
        // user's eyes when a line cannot be written.
        std::string folder = install_dir;
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        last.path = (folder == "/" ? std::string() : folder) + "/log/" + prefix +
                    platform::FormatDateTime("dd-mm-yyyy", now) + ".log";
        last.day = now < 0 ? -1e300 : day;
    }
    return last.path;
}

void program_settings::flush_held_activity()
{
    if (held_activity.empty())
        return;
    append_log_text(held_activity_path, held_activity);
    held_activity.clear();
}

void program_settings::append_log_text(const std::string& path, const std::string& text)
{
    bool written = platform::append_to_file(path, text, 0644);
    int error = written ? 0 : errno;
    if (!written && error == ENOENT) {
        // The log folder was never there or was removed while the program ran: make it
        // again, so that no line is lost for want of it.
        const std::string folder = path.substr(0, path.rfind('/'));
        if (platform::force_folders(folder)) {
            written = platform::append_to_file(path, text, 0644);
            error = written ? 0 : errno;
        } else {
            error = errno != 0 ? errno : ENOENT;
        }
    }
    if (written) {
        if (!log_problem_.empty())
            std::fprintf(stderr, "VelmoraFree: log lines are written to %s again\n", path.c_str());
        log_problem_.clear();
        return;
    }
    // The log cannot say that it cannot be written, so standard error does, once for each new
    // cause rather than once a line; log_write_problem() keeps the text for a status line.
    std::string problem =
        "log lines could not be written to " + path + ": " + platform::system_reason(error);
    if (problem != log_problem_)
        std::fprintf(stderr, "VelmoraFree: %s\n", problem.c_str());
    log_problem_ = std::move(problem);
}

std::string program_settings::log_write_problem() const
{
    std::lock_guard guard(lock_);
    return log_problem_;
}

void program_settings::begin_activity_batch()
{
    std::lock_guard guard(lock_);
    ++activity_batches;
}

void program_settings::end_activity_batch()
{
    std::lock_guard guard(lock_);
    if (activity_batches > 0 && --activity_batches == 0)
        flush_held_activity();
}

update_stall program_settings::check_update_stall() const
{
    const platform::TDateTime now = platform::Now();
    const platform::TDateTime threshold = now - 20.0 * one_minute;
    update_stall result;
    if (last_news_update < threshold && last_price_update < threshold &&
        last_read_ok < threshold) {
        result.stalled = true;
        const platform::TDateTime latest =
            last_price_update > last_news_update ? last_price_update : last_news_update;
        result.elapsed = now - latest;
    }
    return result;
}

void program_settings::reset_update_times()
{
    const platform::TDateTime now = platform::Now();
    last_news_update = now;
    last_price_update = now;
    last_read_start = now;
    last_read_ok = platform::Now();
}

std::vector<std::string> program_settings::error_log_lines() const
{
    std::lock_guard guard(lock_);
    return {error_lines.begin(), error_lines.end()};
}

std::vector<std::string> program_settings::activity_log_lines() const
{
    std::lock_guard guard(lock_);
    return {activity_lines.begin(), activity_lines.end()};
}
