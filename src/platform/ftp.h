#pragma once
// A blocking FTP download of one file: log in, change to a folder, fetch the file into a local
// file, log out. libcurl does the talking, in passive mode (a data connection the client
// opens, which firewalls and NAT let through), one easy handle per call. A file of years of
// ticks may take many minutes on a slow line: the download has no bound on its length, only
// on a stall.
//
// The account's user name and password are never part of a status line: every text the
// session reports passes through the scrubber first, which hides the PASS argument and any
// occurrence of either credential.
//
// abort() is the only member that may be called from another thread while download() runs.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// What went wrong in a download; the step tells which command the server refused.
enum class ftp_step { connect, login, change_dir, download, write_local, aborted };

class ftp_error : public std::runtime_error {
public:
    ftp_error(const std::string& what, ftp_step step, int error_code)
        : std::runtime_error(what), step_(step), error_code_(error_code) {}
    ftp_step step() const { return step_; }
    // libcurl's code; 0 when the failure was ours (the local file).
    int error_code() const { return error_code_; }

private:
    ftp_step step_;
    int error_code_;
};

struct ftp_account {
    std::string host;  // name or address, without a scheme
    int port = 21;
    std::string user;
    std::string password;
};

class ftp_client {
public:
    ftp_client() = default;
    ftp_client(const ftp_client&) = delete;
    ftp_client& operator=(const ftp_client&) = delete;

    // The connection, and each reply of the server to a command, are waited for this long.
    void set_connect_timeout(std::chrono::milliseconds t) { connect_timeout_ = t; }
    // A transfer during which nothing has come in for this long fails ("Transfer stalled:
    // ..."); one that keeps moving is never cut, however long the file takes. 0: no bound.
    void set_stall_timeout(std::chrono::milliseconds t) { stall_timeout_ = t; }

    // Fetches folder/name from the server into local_path (created or truncated). Raises
    // ftp_error on every failure; local_path may then hold part of the file, so callers
    // download to a temporary file. folder and name are single path parts: a separator or
    // ".." in either is refused before anything is sent.
    void download(const ftp_account& account, const std::string& folder, const std::string& name,
                  const std::string& local_path);
    void abort() { abort_requested_.store(true); }

    // Called on the downloading thread. Status lines: the commands sent and the replies
    // received, one line each, scrubbed of the credentials. Progress: bytes so far and the
    // file's size (0 when the server did not tell).
    std::function<void(const std::string& line)> on_status;
    std::function<void(std::uint64_t received, std::uint64_t total)> on_received;

private:
    std::chrono::milliseconds connect_timeout_{15000};
    std::chrono::milliseconds stall_timeout_{30000};
    std::atomic<bool> abort_requested_{false};
};

// The text with the credentials hidden: a "PASS ..." command loses its argument, and every
// occurrence of the user name or password (when not empty) becomes "****".
std::string scrub_credentials(std::string text, const std::string& user,
                              const std::string& password);

} // namespace platform
