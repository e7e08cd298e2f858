#pragma once
// A small real HTTP/1.1 server on 127.0.0.1 for the network tests. It listens on a port the
// system chooses, serves each connection on a thread of its own and closes the connection
// after one reply ("Connection: close").
//
// Replies come from a route table keyed by request target (path and query; a route for
// the bare path also answers every query on it). Unknown targets get 404. A route can
// answer late, never answer, or trickle its body out slowly, for time-out and abort tests.
//
// Requests in absolute form ("GET http://host/path HTTP/1.1") are what a client sends to a
// proxy: the server answers them from the same routes and records that it was used as one.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "support/loopback_listener.h"
#include <utility>
#include <vector>

namespace test_support {

struct http_route {
    int status = 200;
    std::string reason;  // empty: the usual phrase for the status
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // e.g. {"Location", "/b"}
    std::chrono::milliseconds delay{0};  // wait this long before answering
    bool silent = false;                 // read the request, then never answer
    // Stream the body in pieces of this many bytes with a pause after each (0: at once).
    std::size_t chunk_size = 0;
    std::chrono::milliseconds chunk_pause{0};
    // The body is sent this many times over, one after another, without the whole reply
    // ever being held in memory: a huge page from a small body.
    std::size_t repeat = 1;
    // A line that stops: after this many bytes of the body nothing more is sent, and the
    // connection stays open until the server stops (0: the whole body goes out).
    std::size_t stall_after = 0;
    // Content-Length announces this many bytes more than are sent: the connection closes
    // with the reply cut short.
    std::size_t cut_short = 0;
    // The n-th request this route answers (counted from 0) gets statuses[n] when there is
    // one, `status` after that: a server that fails one request of a series.
    std::vector<int> statuses;
};

struct http_request_record {
    std::string request_line;  // as received, without the line end
    std::string method;
    std::string target;        // as received: "/a?b=1" or "http://host/a?b=1"
    std::string path;          // origin form: "/a?b=1"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool via_proxy = false;    // the target was in absolute form
    std::string proxy_target_host;  // host[:port] of an absolute-form target

    // The first header of that name, compared without case; "" when missing.
    std::string header(const std::string& name) const;
};

class http_server {
public:
    http_server();
    ~http_server();
    http_server(const http_server&) = delete;
    http_server& operator=(const http_server&) = delete;

    int port() const { return listener_.port(); }
    // "http://127.0.0.1:<port>" followed by path.
    std::string url(const std::string& path) const;

    void set_route(const std::string& target, http_route route);
    // A plain reply with the given body and status.
    void set_page(const std::string& target, std::string body, int status = 200);
    void remove_route(const std::string& target);

    std::vector<http_request_record> requests() const;
    std::size_t request_count() const;
    // True once at least n requests have come in within the time.
    bool wait_for_requests(std::size_t n, std::chrono::milliseconds timeout) const;

    // Stops listening, ends every open connection (silent and slow ones too) and joins
    // the threads. The destructor calls it.
    void stop();

private:
    void serve(int fd);
    bool sleep_unless_stopped(std::chrono::milliseconds time);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::string, http_route> routes_;
    std::map<std::string, std::size_t> answered_;  // requests each route has taken
    std::vector<http_request_record> requests_;
    // Last: stopped and destroyed before the routes its connections read.
    loopback_listener listener_{mutex_, changed_, "http_server"};
};

} // namespace test_support
