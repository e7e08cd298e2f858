#pragma once
// A small real FTP server on 127.0.0.1 for the network tests: one account, files held in
// memory under folder paths ("data/ABC_LSE.ts"), passive data connections only. It speaks
// what a download needs: USER, PASS, PWD, CWD, TYPE, EPSV, PASV, SIZE, RETR, REST, QUIT;
// anything else is answered 502. Each control connection is served on a thread of its own.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/loopback_listener.h"

namespace test_support {

class ftp_server {
public:
    ftp_server(std::string user, std::string password);
    ~ftp_server();
    ftp_server(const ftp_server&) = delete;
    ftp_server& operator=(const ftp_server&) = delete;

    int port() const { return listener_.port(); }

    // A file at a path of folders and a name, "data/ABC_LSE.ts".
    void set_file(const std::string& path, std::string content);
    // Every command line received, in order, as sent (the password too: tests look for it in
    // what the client logged, not here).
    std::vector<std::string> commands() const;
    // True once a command starting with `prefix` has come in within the time.
    bool wait_for_command(const std::string& prefix, std::chrono::milliseconds timeout) const;

    // A slow line: files go out in pieces of `piece` bytes with `pause` after each (the
    // default, 0, sends a file at once).
    void set_pace(std::size_t piece, std::chrono::milliseconds pause);
    // A line that stops: after `bytes` bytes of a file nothing more is sent until release()
    // (or stop()); 0 (the default) holds nothing back. bytes_held() waits until a transfer is
    // held there.
    void hold_after(std::size_t bytes);
    bool bytes_held(std::chrono::milliseconds timeout) const;
    void release();

    // Stops listening, ends every open connection and joins the threads.
    void stop();

private:
    void serve(int fd);
    bool send_file(int data_listen_fd, const std::string& content);
    bool send_paced(int data_fd, const std::string& content);

    std::string user_;
    std::string password_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, std::string> files_;
    std::vector<std::string> commands_;
    std::size_t piece_ = 0;
    std::chrono::milliseconds pause_{0};
    std::size_t hold_after_ = 0;
    bool holding_ = false;
    bool released_ = false;
    // Last: stopped and destroyed before the files its connections send.
    loopback_listener listener_{mutex_, changed_, "ftp_server", 16};
};

} // namespace test_support
