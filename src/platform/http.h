#pragma once
// A blocking HTTP client for fetching pages: one libcurl easy handle per client object,
// reused from request to request (so keep-alive connections and the DNS cache carry over).
//
// Only http and https URLs are fetched, also when following redirects. A reply status of
// 400 or above, a failed connection or transfer, a time-out and an abort all make get()
// raise http_error; status_code() and reason_phrase() then tell what the request left.
//
// Two bounds end a request that takes too long: one on a stall (nothing has come in for a
// while), which every request keeps, and one on the whole request, for page fetches that must
// end by a time. A download of a big file turns the whole bound off (0): it is never cut while
// it moves, however long it takes.
//
// One request at a time per client; abort() is the only member that may be called from
// another thread while get() runs.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// The reason phrase a request left when its body went past max_body_size().
inline constexpr const char* reply_too_large_reason = "Reply too large";

// The most any page the program reads for its data may hold (captured pages, files and
// teletext pages, RSS feeds, downloads): a larger one is refused as a failure rather than held
// in memory and worked through. Clients set it with set_max_body_size.
inline constexpr std::size_t page_size_limit = 4u * 1024u * 1024u;

class http_error : public std::runtime_error {
public:
    http_error(const std::string& what, int status_code, int error_code)
        : std::runtime_error(what), status_code_(status_code), error_code_(error_code) {}
    // The reply's status, 0 when no reply came.
    int status_code() const { return status_code_; }
    // The transfer's own error number (libcurl's code); 0 when the transfer itself went
    // through and the reply status is what failed.
    int error_code() const { return error_code_; }

private:
    int status_code_;
    int error_code_;
};

class http_client {
public:
    http_client();
    ~http_client();
    http_client(const http_client&) = delete;
    http_client& operator=(const http_client&) = delete;

    void set_url(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }

    void set_user_agent(std::string agent) { user_agent_ = std::move(agent); }
    const std::string& user_agent() const { return user_agent_; }
    // The Accept header; empty leaves libcurl's "*/*".
    void set_accept(std::string types) { accept_ = std::move(types); }
    const std::string& accept() const { return accept_; }

    // An empty proxy host sends requests direct (the environment's proxy variables are
    // never used). The port is text as the callers keep it; empty means 80.
    void set_proxy(std::string host) { proxy_ = std::move(host); }
    const std::string& proxy() const { return proxy_; }
    void set_proxy_port(std::string port) { proxy_port_ = std::move(port); }
    const std::string& proxy_port() const { return proxy_port_; }

    void set_connect_timeout(std::chrono::milliseconds t) { connect_timeout_ = t; }
    std::chrono::milliseconds connect_timeout() const { return connect_timeout_; }
    // Limit on the whole request, from connecting to the last byte; 0: none.
    void set_transfer_timeout(std::chrono::milliseconds t) { transfer_timeout_ = t; }
    std::chrono::milliseconds transfer_timeout() const { return transfer_timeout_; }
    // Limit on a stall: a request during which nothing has come in for this long fails
    // ("Transfer stalled: ..."), whatever it got before; 0: none.
    void set_stall_timeout(std::chrono::milliseconds t) { stall_timeout_ = t; }
    std::chrono::milliseconds stall_timeout() const { return stall_timeout_; }
    void set_follow_redirects(bool follow) { follow_redirects_ = follow; }
    bool follow_redirects() const { return follow_redirects_; }
    // A reply body longer than this ends the request as a failure ("Reply too large"); 0
    // (the default) sets no limit.
    void set_max_body_size(std::size_t bytes) { max_body_size_ = bytes; }
    std::size_t max_body_size() const { return max_body_size_; }

    // Blocking GET of url(). The body received is stored in `body` (cleared first), also
    // when the reply status is an error. Raises http_error on every failure.
    void get(std::string& body);
    // Ends the request in progress soon, from any thread; get() then raises. An abort
    // that comes while no request runs is forgotten when the next one starts.
    void abort() { abort_requested_.store(true); }

    // What the last request left: the final reply's status and reason phrase (after
    // redirects), or 0 and the transfer's error text when no reply came.
    int status_code() const { return status_code_; }
    const std::string& reason_phrase() const { return reason_phrase_; }
    // The final reply's Content-Type header ("" when none).
    const std::string& content_type() const { return content_type_; }
    // The address the last reply came from, after redirects.
    const std::string& final_url() const { return final_url_; }
    // Why the last transfer did not complete ("" when it did, whatever the status): a reply
    // cut short, a time-out, a redirect loop, a refused connection. A reply that broke off
    // keeps the status and reason phrase of its first line, so these alone would read as a
    // success.
    const std::string& transfer_error() const { return transfer_error_; }

    // Called on the thread running get(), when a request ends: 0 on success, else the
    // error number (libcurl's code, or the reply status when that is what failed).
    std::function<void(int error_code)> on_request_done;
    // Called on the thread running get() each time a piece of the body has come in, with
    // the number of body bytes received so far.
    std::function<void(std::size_t received)> on_body_received;
    // Called when the connection could not be made or broke off.
    std::function<void()> on_socket_error;

    static constexpr const char* default_user_agent = "Mozilla/4.0 (compatible; VelmoraFree)";

private:
    struct impl;
    std::unique_ptr<impl> impl_;

    std::string url_;
    std::string user_agent_ = default_user_agent;
    std::string accept_;
    std::string proxy_;
    std::string proxy_port_ = "80";
    std::chrono::milliseconds connect_timeout_{15000};
    std::chrono::milliseconds transfer_timeout_{60000};
    std::chrono::milliseconds stall_timeout_{30000};
    bool follow_redirects_ = true;
    std::size_t max_body_size_ = 0;

    std::atomic<bool> abort_requested_{false};
    int status_code_ = 0;
    std::string reason_phrase_;
    std::string content_type_;
    std::string final_url_;
    std::string transfer_error_;
};

// The name the capture and news code know the client by.
using THttpCli = http_client;

struct outside_text;
// The body of the client's last reply as program text: decode_outside_text (text_codec.h) by
// the charset the reply's Content-Type declares. Every reader of a reply's text reads it here.
outside_text reply_text(const http_client& client, std::string_view body);

} // namespace platform
