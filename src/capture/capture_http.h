#pragma once
// The one HTTP client that the web sources of the Data Capture window share, with the
// window's settings, its URL encoder and the proxy list.
//
// Requests go out one at a time (a lock serialises every use of the client), so a thread
// that is being replaced can never drive the same connection handle as its successor.
// abort() may be called from any thread: it ends the request in progress and makes every
// request after it fail at once until clear_abort(), so a source fetching a round of pages
// stops at the next page instead of running each to its time-out. The user's Stop aborts as
// stopped_by_user: the requests it ends were stopped, which is no failure of their pages.
//
// Every page is bounded (page_size_limit of platform/http.h): a reply that grows past the
// bound ends its request as a failure, "page too large (over 4 MB)", before more of it is
// held in memory.
//
// Proxies come only from the user's list file. A polite source asks for one before each
// request (set_use_proxy(true), select_proxy()); every other request clears the proxy first,
// so a proxy chosen for a polite source never carries over to a source that is not polite.
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "capture/proxy_server.h"
#include "platform/http.h"

// Query text for a URL: letters, digits and "-_.~" stay, a blank becomes "+", every other
// byte "%XX" (upper-case hex).
std::string url_encode_query(const std::string& text);

// Puts the entry's host and port on the client. False when that fails.
bool set_http_proxy(platform::http_client& client, const proxy_server& entry);

class capture_http {
public:
    static constexpr const char* user_agent = "Mozilla/3.0 (compatible)";
    static constexpr const char* accepted_types =
        "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";
    // What a request the user's Stop ended failed of.
    static constexpr std::string_view stopped_text = "stopped by the user";

    // proxy_list_path: the proxy list file; "" reads nothing.
    explicit capture_http(std::string proxy_list_path);
    capture_http(const capture_http&) = delete;
    capture_http& operator=(const capture_http&) = delete;

    // Appends the proxies of the list file; the number appended.
    int read_proxy_list();
    // Stores the flag. With true answers the number of proxies, reading the file first when
    // the list is empty; with false answers 0.
    int set_use_proxy(bool use);
    bool use_proxy() const;
    // With the flag set and a non-empty list, puts a randomly drawn proxy on the client and
    // logs "setting proxy : host:port"; otherwise nothing.
    void select_proxy();
    // The next request goes direct.
    void clear_proxy();
    std::vector<proxy_server> proxies() const;
    // The client's proxy host and port as they stand.
    std::string proxy_host() const;
    std::string proxy_port() const;

    // The page at url as CR LF lines (web/http_fetch.h); false when nothing came or the
    // requests are aborted. The status code and reason phrase stay for the caller's log;
    // `failure`, when given, gets what went wrong, taken before another request can begin:
    // "HTTP 404 Not Found", "page too large (over 4 MB)", the transfer's error text,
    // "aborted", or "stopped by the user".
    bool get_lines(const std::string& url, std::string& page, std::string* failure = nullptr);
    int status_code() const;
    std::string reason_phrase() const;

    std::string encode(const std::string& text) const { return url_encode_query(text); }

    // Why the requests are aborted: for the capture thread's restart or end, or the user's
    // Stop.
    enum class abort_cause { restart, stopped_by_user };
    // From any thread.
    void abort(abort_cause cause = abort_cause::restart);
    void clear_abort() { aborted_ = false; stopped_by_user_ = false; }
    bool aborted() const { return aborted_; }
    // The requests were aborted by the user's Stop: a request that failed since failed of
    // stopped_text.
    bool stopped_by_user() const { return stopped_by_user_; }

    // The bound on a page's body (page_size_limit unless changed; tests lower it).
    void set_max_page_size(std::size_t bytes);

    // For tests and the window's settings: the time-outs of the client.
    void set_timeouts(std::chrono::milliseconds connect, std::chrono::milliseconds transfer);

private:
    // What the last request's failure was, as get_lines reports it; caller holds mutex_.
    std::string failure_text() const;
    // What an aborted request failed of: "aborted", or "stopped by the user".
    std::string abort_text() const;

    const std::string proxy_list_path_;
    mutable std::mutex mutex_;
    platform::http_client client_;
    std::vector<proxy_server> proxies_;
    bool use_proxy_ = false;
    std::atomic<bool> aborted_{false};
    std::atomic<bool> stopped_by_user_{false};
};
