#pragma once
// The share's time-series file fetched from the price server by FTP and merged into its
// series. The server and its account are settings (the registry stand-in's values "Price
// Server", "Price Server Port", "Price Server User" and "Price Server Password" under the
// program's key), so the download is off until someone configures a server; nothing of the
// account is built into the program.
//
// The file goes to a temporary file of its own in the share's folder, is checked to be a
// time-series file, and only then renamed over the share's file, under the folder's lock;
// a failed or refused transfer leaves the share's file and series as they were. Every step
// goes to the activity log, with the credentials scrubbed out.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ftp.h"

class equity;

struct price_server_settings {
    platform::ftp_account account;
    std::string folder = "data";  // the folder of the files, from the account's login folder
    bool configured() const { return !account.host.empty(); }
};

// The settings as configured; an unconfigured server has no host.
price_server_settings price_server_from_settings();

struct price_download_outcome {
    bool succeeded = false;
    int imported = 0;     // points the file gave the series
    std::string failure;  // why it failed, for the user; never holds a credential
    std::string kept_path;  // where the file it replaced was kept; "" when there was none
};

// "<symbol>_<market>.ts" from the server's folder to the share's folder, then into the share's
// series. The file it replaces is kept aside first (platform::keep_file_aside); when it cannot
// be, nothing is replaced. The new file has the old one's mode (a new one the umask's). The client's callbacks are the function's own while it runs; client.abort() from
// another thread ends the transfer, and `stop_asked` the wait for another command on the share.
// `progress`, on the transfer's thread, is told the bytes received so far and the file's size
// (0 when the server did not tell) as they come in.
price_download_outcome download_time_series(
    equity& share, const price_server_settings& server, platform::ftp_client& client,
    const std::function<bool()>& stop_asked = {},
    const std::function<void(std::uint64_t received, std::uint64_t total)>& progress = {});
