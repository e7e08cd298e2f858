#pragma once
// The listening half every test server shares: a socket on 127.0.0.1 at a port the system
// chooses, an accepting thread, a thread per connection, and a stop that wakes every
// connection and joins every thread.
//
// The server's own lock guards the listener's bookkeeping as well, so a server can count its
// connections and wait on its condition variable for "stopping" under the one lock it has.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace test_support {

// A socket listening on 127.0.0.1 at a port the system chooses (written to `port`); -1 when
// none could be made.
int listen_on_loopback(int& port, int backlog = 64);

class loopback_listener {
public:
    // Raises std::runtime_error naming `who` when it cannot listen.
    loopback_listener(std::mutex& lock, std::condition_variable& changed, const char* who,
                      int backlog = 64);
    ~loopback_listener();
    loopback_listener(const loopback_listener&) = delete;
    loopback_listener& operator=(const loopback_listener&) = delete;

    int port() const { return port_; }

    // Starts accepting: each connection is served by `serve(fd)` on a thread of its own, which
    // ends it with close_connection. `accepted` runs first, under the lock.
    void start(std::function<void(int fd)> serve, std::function<void()> accepted = {});

    // Caller holds the lock.
    bool stopping() const { return stopping_; }
    // Caller holds the lock: the connection is forgotten and closed.
    void close_connection(int fd);

    // Caller does not hold the lock. Wakes every open connection, joins the threads and stops
    // listening; a second call does nothing.
    void stop();

private:
    void accept_loop();

    std::mutex& lock_;
    std::condition_variable& changed_;
    int listen_fd_ = -1;
    int wake_fd_ = -1;  // written by stop, so the accepting thread ends without a poll's delay
    int port_ = 0;
    bool stopping_ = false;
    std::function<void(int)> serve_;
    std::function<void()> accepted_;
    std::thread acceptor_;
    std::vector<std::thread> workers_;
    std::vector<int> open_fds_;
};

} // namespace test_support
