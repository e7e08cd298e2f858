#include "charts/price_download.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "archive/time_series_file.h"
#include "equity/equity.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"

namespace {

// "connection failed" and the like for the step that failed, in the words of the log.
std::string failure_line(platform::ftp_step step)
{
    switch (step) {
    case platform::ftp_step::connect:
        return "chart::prices download::connection failed";
    case platform::ftp_step::login:
        return "chart::prices download::authentication failed";
    case platform::ftp_step::change_dir:
        return "chart::price download::ChangeDir Failure";
    default:
        return "chart::price download::Download Failure";
    }
}

// A new, empty file of a name no one else has, beside the share's file, named as the program
// names its temporary files (so that a start after a kill removes it); "" when none could be
// made.
std::string make_temporary_file(const std::string& folder, const std::string& name)
{
    const std::string path = platform::own_temporary_path(folder + name);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    ::close(fd);
    return path;
}

} // namespace

price_server_settings price_server_from_settings()
{
    price_server_settings server;
    auto value = [](const char* name) {
        return platform::read_registry_string(settings_registry_key, name);
    };
    server.account.host = value("Price Server");
    server.account.user = value("Price Server User");
    server.account.password = value("Price Server Password");
    const std::string port = value("Price Server Port");
    if (!port.empty()) {
        char* end = nullptr;
        const long number = std::strtol(port.c_str(), &end, 10);
        if (end && *end == '\0' && number > 0 && number < 65536)
            server.account.port = static_cast<int>(number);
    }
    return server;
}

namespace {

// The server's file into the temporary file, the client's lines logged after the transfer (the
// log takes the settings lock, which the transfer's thread need not hold up for). False, with
// the outcome's failure saying why, when it could not be fetched or is no time-series file.
bool fetch_time_series(const price_server_settings& server, platform::ftp_client& client,
                       const std::string& name, const std::string& temporary,
                       const std::function<void(std::uint64_t, std::uint64_t)>& progress,
                       price_download_outcome& outcome)
{
    std::vector<std::string> lines;
    std::uint64_t logged_tenth = 0;
    client.on_status = [&](const std::string& line) { lines.push_back(line); };
    client.on_received = [&](std::uint64_t received, std::uint64_t total) {
        if (progress)
            progress(received, total);
        const std::uint64_t tenth = total > 0 ? received * 10 / total : 0;
        if (total > 0 && tenth == logged_tenth)
            return;
        logged_tenth = tenth;
        lines.push_back(std::to_string(received) + " bytes of " + std::to_string(total) +
                        " received");
    };
    bool fetched = false;
    try {
        log_activity("chart::prices download::connecting");
        client.download(server.account, server.folder, name, temporary);
        fetched = true;
    } catch (const platform::ftp_error& e) {
        outcome.failure = e.what();
        lines.push_back(failure_line(e.step()));
    }
    client.on_status = nullptr;
    client.on_received = nullptr;
    for (const auto& line : lines)
        log_activity(line);
    if (fetched && !is_time_series_file(temporary)) {
        outcome.failure = "the server's file " + name + " is no time-series file";
        log_activity("chart::price download::Download Failure : not a time-series file");
        return false;
    }
    return fetched;
}

// The command's copy takes the file's place, the old file kept aside just before (the server's
// file may hold less than the local one): its path in `kept`. False when it was not renamed (a
// stop heard at the last looks, the old file not kept: `not_kept`, or the rename failed); a
// file kept then goes again.
bool rename_keeping_old_file(share_file_writes& writes, const std::string& path,
                             std::string& kept, bool& not_kept)
{
    const bool renamed = static_cast<bool>(writes.commit([&] {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec))
            return true;
        kept = platform::keep_file_aside(path);
        not_kept = kept.empty();
        return !not_kept;
    }));
    if (!renamed && !kept.empty()) {
        std::error_code ec;
        std::filesystem::remove(kept, ec);
        kept.clear();
    }
    return renamed;
}

// The downloaded file takes the share's file's place through the command's writes
// (archive/share_file_writes.h), the old file kept aside just before, and its points go into
// the share's series, in the share's rebuild turn: a Load All or a refresh reading and
// rewriting the file meanwhile comes wholly before or after. A server's file may hold years
// of ticks: merged into a copy of the share's series, which the chart and capture go on with
// until the merge is whole. A stop heard up to the rename leaves the file as it was.
bool put_time_series_in_place(equity& share, const std::string& folder, const std::string& name,
                              const std::string& temporary,
                              const std::function<bool()>& stop_asked,
                              price_download_outcome& outcome)
{
    const std::string path = folder + name;
    // Once the file is in place the command is done: a stop asked after that puts its
    // points in the series all the same.
    bool renamed = false;
    bool not_kept = false;
    const auto merge = [&](series_editor& aside) {
        std::vector<vector2D> points;
        {
            share_file_writes writes(
                [&](const file_write_step&) { return stop_asked && stop_asked(); });
            std::lock_guard guard(instrument_folder_lock(folder));
            renamed = writes.adopt(path, temporary) &&
                      rename_keeping_old_file(writes, path, outcome.kept_path, not_kept);
            if (!renamed)
                return false;
            outcome.imported = read_time_series_file(path, points);
        }
        std::stable_sort(points.begin(), points.end());
        merge_price_points(aside, points);
        return true;
    };
    const bool merged = share.rebuild_series(equity::series_start::current, merge, [&] {
        return !renamed && stop_asked && stop_asked();
    });
    if (!merged)
        outcome.failure = !renamed && stop_asked && stop_asked()
                              ? "stopped before the file was put in place"
                          : not_kept ? "the old file " + name +
                                           " could not be kept aside, so it was left as it was"
                                     : "the file could not be put in place in " + folder;
    return merged;
}

} // namespace

price_download_outcome download_time_series(
    equity& share, const price_server_settings& server, platform::ftp_client& client,
    const std::function<bool()>& stop_asked,
    const std::function<void(std::uint64_t received, std::uint64_t total)>& progress)
{
    price_download_outcome outcome;
    if (!server.configured()) {
        outcome.failure = "no price server is configured";
        return outcome;
    }
    const std::string folder = share.get_archive_folder();
    const std::string name = time_series_file_name(share.get_symbol(), share.get_market());
    if (folder.empty() || !make_instrument_folder(folder)) {
        outcome.failure = "the share has no archive folder";
        log_error("chart::price download::no folder : " + share.log_identity());
        return outcome;
    }
    const std::string temporary = make_temporary_file(folder, name);
    if (temporary.empty()) {
        outcome.failure = "no temporary file could be made in " + folder;
        log_error("chart::price download::no temporary file : " + folder);
        return outcome;
    }
    if (!fetch_time_series(server, client, name, temporary, progress, outcome) ||
        !put_time_series_in_place(share, folder, name, temporary, stop_asked, outcome)) {
        // Gone already when the command's writes took it.
        std::remove(temporary.c_str());
        log_error("chart::price download::failed : " + share.log_identity() + " : " +
                  outcome.failure);
        return outcome;
    }
    log_activity("chart::price download::Download Success");
    outcome.succeeded = true;
    return outcome;
}
