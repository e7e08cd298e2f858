/*
 * Performs blocking HTTP GET requests over one libcurl handle that lives as long as the client.
 * get() clears the last results, resets the handle and applies the client's settings; the
 * callbacks in impl then collect the body, the status line and signs of movement. The outcome is
 * copied into the client's members before it is judged, so status and reason are in place when a
 * failure is raised. Failures of a request leave through one lambda, which calls the hooks and
 * then throws http_error; a status of 400 or more counts as one.
 */
#include "platform/http.h"

#include <charconv>
#include <memory>
#include <string_view>
#include <mutex>

#include <curl/curl.h>

#include "platform/network_library.h"
#include "platform/text_codec.h"

namespace platform {

namespace {

// The codes for which get() calls on_socket_error. A time-out isn't among them, so neither a stall
// nor a connection that took too long triggers that hook.
bool is_connection_error(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
        return true;
    default:
        return false;
    }
}

std::string trim_line_end(std::string_view line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.remove_suffix(1);
    return std::string(line);
}

// Folds ASCII letters by hand, so the result doesn't depend on the locale. The length test also
// keeps text[i] in range.
bool starts_with_no_case(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i], b = prefix[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

// The handle stays for the life of the client, while the other fields describe one request and are
// set anew by get(). The pointers refer to things owned by the client or by the caller of get().
struct http_client::impl {
    CURL* handle = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};

    // Per request: where the body goes and what the status lines said.
    std::string* body = nullptr;
    std::size_t max_body = 0;
    bool body_too_large = false;
    int status = 0;
    std::string reason;
    const std::atomic<bool>* abort_flag = nullptr;
    const std::function<void(std::size_t)>* on_received = nullptr;
    transfer_stall_watch stall;
    std::uint64_t announced = 0;  // the body's size as the reply gave it, 0 when not known

    impl()
    {
        start_network_library();
        handle = curl_easy_init();
        if (!handle)
            throw std::runtime_error("HTTP: could not create a client");
    }
    ~impl() { curl_easy_cleanup(handle); }

    static size_t on_body(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<impl*>(user);
        // Tested before appending, so the body doesn't grow past the limit: with a limit of 100
        // and 90 bytes held, a block of 16 is refused whole, while one of 10 fits. 0 means no
        // limit.
        if (self->max_body != 0 && self->body->size() + size * count > self->max_body) {
            // Returning less than was handed over makes the transfer fail.
            self->body_too_large = true;
            return 0;
        }
        self->body->append(data, size * count);
        if (self->on_received && *self->on_received)
            (*self->on_received)(self->body->size());
        return size * count;
    }

    // Every reply's status line comes through here: the proxy's answer to CONNECT, each
    // redirect, interim 1xx replies; the last one is the reply that counts.
    static size_t on_header(char* data, size_t size, size_t count, void* user)
    {
        auto* self = static_cast<impl*>(user);
        // Header bytes aren't in the download count that on_progress sees, so they are reported as
        // movement here.
        self->stall.moved();
        const std::string_view line(data, size * count);
        // In "HTTP/1.1 404 Not Found" the blanks at 8 and 12 enclose "404", and the rest is the
        // reason. "HTTP/1.1 200" without a second blank still gives 200, with an empty reason, as
        // from_chars stops at the line end.
        if (starts_with_no_case(line, "HTTP/")) {
            const std::size_t code_start = line.find(' ');
            if (code_start != std::string_view::npos) {
                std::size_t code_end = line.find(' ', code_start + 1);
                const std::string_view code =
                    line.substr(code_start + 1, code_end == std::string_view::npos
                                                    ? std::string_view::npos
                                                    : code_end - code_start - 1);
                int value = 0;
                std::from_chars(code.data(), code.data() + code.size(), value);
                self->status = value;
                self->reason = code_end == std::string_view::npos
                                   ? std::string()
                                   : trim_line_end(line.substr(code_end + 1));
            }
        }
        return size * count;
    }

    static int on_progress(void* user, curl_off_t download_total, curl_off_t downloaded,
                           curl_off_t, curl_off_t uploaded)
    {
        auto* self = static_cast<impl*>(user);
        if (self->abort_flag->load())
            return 1;
        if (download_total > 0)
            self->announced = static_cast<std::uint64_t>(download_total);
        // Both directions are added up, so movement in either one holds off the stall. A 1 ends
        // the transfer with CURLE_ABORTED_BY_CALLBACK.
        return self->stall.stalled(static_cast<std::uint64_t>(downloaded) +
                                   static_cast<std::uint64_t>(uploaded))
                   ? 1
                   : 0;
    }
};

http_client::http_client() : impl_(std::make_unique<impl>()) {}

// Defined here because the unique_ptr needs the complete impl type to delete it.
http_client::~http_client() = default;

void http_client::get(std::string& body)
{
    // Cleared before anything can fail, so a failed request doesn't show the results of the one
    // before. An abort() made before the flag is cleared below has no effect.
    body.clear();
    status_code_ = 0;
    reason_phrase_.clear();
    content_type_.clear();
    final_url_.clear();
    transfer_error_.clear();
    abort_requested_.store(false);

    // Doesn't return: it always ends in a throw. status_code_ has to be set before the call,
    // because the exception carries it, and on_request_done gets the error code before the caller
    // sees the exception.
    auto fail = [&](const std::string& message, int error_code, bool socket_error) -> void {
        if (socket_error && on_socket_error)
            on_socket_error();
        if (on_request_done)
            on_request_done(error_code);
        throw http_error(message, status_code_, error_code);
    };

    int proxy_port = 80;
    if (!proxy_.empty() && !proxy_port_.empty()) {
        const char* first = proxy_port_.data();
        const char* last = first + proxy_port_.size();
        const auto [end, ec] = std::from_chars(first, last, proxy_port);
        // from_chars accepts a number with something behind it, so end != last is what refuses
        // "80a". "70000" parses but fails the range test. An empty port keeps the 80 from above.
        if (ec != std::errc() || end != last || proxy_port < 1 || proxy_port > 65535) {
            reason_phrase_ = "Bad proxy port";
            fail("HTTP: bad proxy port \"" + proxy_port_ + "\"", CURLE_BAD_FUNCTION_ARGUMENT,
                 false);
        }
    }

    impl& d = *impl_;
    CURL* h = d.handle;
    // Start from a clean handle so nothing of the last request's settings lingers; live
    // connections and caches survive the reset.
    curl_easy_reset(h);
    d.body = &body;
    d.max_body = max_body_size_;
    d.body_too_large = false;
    d.status = 0;
    d.reason.clear();
    d.abort_flag = &abort_requested_;
    d.on_received = &on_body_received;
    d.announced = 0;
    d.stall.start(stall_timeout_);
    d.error_buffer[0] = '\0';

    curl_easy_setopt(h, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // Holds redirects to the same two schemes, so a reply can't send the client on to another
    // protocol.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // HTTP/1.1 keeps the reason phrase, which the callers log.
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, d.error_buffer);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &impl::on_body);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &impl::on_header);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &d);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &impl::on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &d);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout_.count()));
    // Bounds the whole request, connecting included, however well it moves; the stall watch
    // separately bounds the time without movement. libcurl takes 0 as no limit.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(transfer_timeout_.count()));
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, follow_redirects_ ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    if (!user_agent_.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, user_agent_.c_str());

    // libcurl keeps only a pointer to this list, so it has to live until the transfer is over. The
    // unique_ptr frees it on the throwing paths too.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr,
                                                                       &curl_slist_free_all);
    if (!accept_.empty()) {
        headers.reset(curl_slist_append(nullptr, ("Accept: " + accept_).c_str()));
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    }

    // An empty proxy string turns off the environment's proxy variables as well: the
    // caller's setting alone decides.
    curl_easy_setopt(h, CURLOPT_PROXY, proxy_.c_str());
    if (!proxy_.empty()) {
        // Set explicitly because libcurl's own default for a proxy without a port is 1080, not 80.
        curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy_port));
        curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        // Even hosts listed in no_proxy go through the proxy the caller chose.
        curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    }

    CURLcode result = curl_easy_perform(h);
    const std::size_t received = body.size();
    // The body belongs to the caller and may be gone after this call, so the pointer isn't kept.
    d.body = nullptr;

    long response_code = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &response_code);
    char* content_type = nullptr;
    // The strings that getinfo returns belong to the handle and don't outlast its next use, so
    // they are copied into members.
    curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &content_type);
    if (content_type)
        content_type_ = content_type;
    char* effective_url = nullptr;
    curl_easy_getinfo(h, CURLINFO_EFFECTIVE_URL, &effective_url);
    if (effective_url)
        final_url_ = effective_url;

    // 0 means that no reply came, and status_code_ stays 0. The reason is taken over only when the
    // last status line seen carries the same code; otherwise it is left empty.
    if (response_code != 0) {
        status_code_ = static_cast<int>(response_code);
        reason_phrase_ = d.status == status_code_ ? d.reason : std::string();
    }

    if (result != CURLE_OK) {
        // The stall bound ends a transfer through the progress callback: a time-out, not an
        // abort of the user's.
        const bool stalled = result == CURLE_ABORTED_BY_CALLBACK && d.stall.fired();
        // Changed before the message is chosen and fail() is called, so callers get the time-out
        // code, while a real abort keeps its own.
        if (stalled)
            result = CURLE_OPERATION_TIMEDOUT;
        std::string message;
        // The order matters: a stall and a too large reply are named before libcurl's text, which
        // would speak only of a callback or a failed write.
        if (stalled)
            message = d.stall.message(received, d.announced);
        else if (result == CURLE_ABORTED_BY_CALLBACK)
            message = "Aborted";
        else if (d.body_too_large)
            message = reply_too_large_reason;
        else if (d.error_buffer[0] != '\0')
            message = d.error_buffer;
        else
            message = curl_easy_strerror(result);
        transfer_error_ = message;
        // A reply that broke off midway keeps its status, but no reply at all has none.
        if (status_code_ == 0 || d.body_too_large)
            reason_phrase_ = message;
        fail("HTTP: " + url_ + " : " + message, static_cast<int>(result),
             is_connection_error(result));
    }
    // The transfer itself succeeded here, so the body holds the server's error page and
    // transfer_error_ stays empty. The error code passed on is the HTTP status.
    if (status_code_ >= 400) {
        fail("HTTP: " + url_ + " : " + std::to_string(status_code_) + " " + reason_phrase_,
             status_code_, false);
    }
    // Reached by each status below 400, so a 302 that isn't followed also counts as success.
    if (on_request_done)
        on_request_done(0);
}

// The charset comes from the client's last reply, so body must be from that same request; a
// further get() on the client replaces the content type.
outside_text reply_text(const http_client& client, std::string_view body)
{
    return decode_outside_text(body, charset_of_content_type(client.content_type()));
}

} // namespace platform
