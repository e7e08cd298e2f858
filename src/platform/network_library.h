#pragma once
// libcurl's process-wide start, made once for every client of the program (HTTP, FTP, SMTP):
// curl_global_init must not run on two threads at once, so the clients share this one.
//
// And the bound the downloading clients (HTTP, FTP) keep on a stalled transfer: a transfer that
// keeps moving is never cut, however long a big file takes; one during which nothing has
// arrived for the bound is ended.
#include <chrono>
#include <cstdint>
#include <string>

namespace platform {

// Starts the library the first time; raises std::runtime_error when it cannot start.
void start_network_library();

// The clock of a stall: restarted whenever a byte of the transfer or a reply line moves.
// Fed from the transfer's progress callback, which libcurl calls often while data flows and
// about once a second while nothing does. One transfer at a time, on its own thread.
class transfer_stall_watch {
public:
    // A new transfer with this bound (0: none) starts now.
    void start(std::chrono::milliseconds bound);
    // Something came in that the byte counts do not show (a header, a reply line).
    void moved();
    // The transfer's byte count now (received and sent together): true once it has not
    // changed for the bound; the transfer is then to be ended.
    bool stalled(std::uint64_t bytes);
    // The last transfer was ended by its stall bound.
    bool fired() const { return fired_; }
    // The failure's words for the user: "Transfer stalled: nothing came in for 30 s, after
    // 1048576 of 143048693 bytes" (the total when known).
    std::string message(std::uint64_t received, std::uint64_t total) const;

private:
    std::chrono::milliseconds bound_{0};
    std::chrono::steady_clock::time_point last_move_{};
    std::uint64_t bytes_ = 0;
    bool fired_ = false;
};

} // namespace platform
