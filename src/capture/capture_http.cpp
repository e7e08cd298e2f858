/*
 * Drives one HTTP client for several sources behind a mutex that is held for the length of a
 * request. A proxy drawn from the list may be put on the client first; get_lines then fetches the
 * page and reports why it failed. Aborting is the exception: it goes past the mutex through two
 * atomic flags, so it can reach a request that is still holding it, and later requests fail until
 * the flags are cleared.
 */
#include "capture/capture_http.h"

#include "platform/random_numbers.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "web/http_fetch.h"

std::string url_encode_query(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size() + text.size() / 4);
    for (const char c : text) {
        // char may be signed: without the cast a byte from 0x80 up could be negative, and byte >>
        // 4 would index outside the table. A '&' (0x26) gives the digits 2 and 6, so "A&B c"
        // becomes "A%26B+c".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
            byte == '~') {
            encoded.push_back(c);
        } else if (byte == ' ') {
            encoded.push_back('+');
        } else {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 0x0F]);
        }
    }
    return encoded;
}

bool set_http_proxy(platform::http_client& client, const proxy_server& entry)
{
    try {
        // Takes no lock: the caller must have the client to itself, as select_proxy does by
        // holding mutex_. If setting the port throws, the host set before it is not put back.
        client.set_proxy(entry.host);
        client.set_proxy_port(int_to_string(entry.port));
        return true;
    } catch (...) {
        return false;
    }
}

capture_http::capture_http(std::string proxy_list_path)
    : proxy_list_path_(std::move(proxy_list_path))
{
    client_.set_user_agent(user_agent);
    client_.set_accept(accepted_types);
    client_.set_proxy("");
    client_.set_proxy_port("80");
    client_.set_max_body_size(platform::page_size_limit);
    client_.on_socket_error = [] { log_error("HTTP Reader : Socket Error"); };
    // The request's lock is held here (get_lines), and the client has set its status and
    // reason: the line names what went wrong as the grid will, not only libcurl's number.
    client_.on_request_done = [this](int error_code) {
        if (error_code != 0)
            log_error("HTTP Reader : Request Done Error : " + int_to_string(error_code) + " : " +
                      failure_text());
    };
}

int capture_http::read_proxy_list()
{
    if (proxy_list_path_.empty())
        return 0;
    // The file is read before the lock is taken, so a slow disk holds up no request. The entries
    // join those already there; a second call appends them again.
    std::vector<proxy_server> read = read_proxy_list_file(proxy_list_path_);
    std::lock_guard lock(mutex_);
    for (auto& entry : read)
        proxies_.push_back(std::move(entry));
    return static_cast<int>(read.size());
}

int capture_http::set_use_proxy(bool use)
{
    {
        std::lock_guard lock(mutex_);
        use_proxy_ = use;
        if (!use)
            return 0;
        if (!proxies_.empty())
            return static_cast<int>(proxies_.size());
    }
    // The scope above has released mutex_ because read_proxy_list takes it itself, and one thread
    // must not lock a std::mutex twice.
    read_proxy_list();
    std::lock_guard lock(mutex_);
    return static_cast<int>(proxies_.size());
}

bool capture_http::use_proxy() const
{
    std::lock_guard lock(mutex_);
    return use_proxy_;
}

void capture_http::select_proxy()
{
    proxy_server chosen;
    {
        std::lock_guard lock(mutex_);
        if (!use_proxy_ || proxies_.empty())
            return;
        const int index = random_int(0, static_cast<int>(proxies_.size()) - 1);
        chosen = proxies_[static_cast<std::size_t>(index)];
        set_http_proxy(client_, chosen);
    }
    log_activity("setting proxy : " + chosen.host + ":" + int_to_string(chosen.port));
}

void capture_http::clear_proxy()
{
    std::lock_guard lock(mutex_);
    client_.set_proxy("");
    client_.set_proxy_port("");
}

std::vector<proxy_server> capture_http::proxies() const
{
    std::lock_guard lock(mutex_);
    return proxies_;
}

std::string capture_http::proxy_host() const
{
    std::lock_guard lock(mutex_);
    return client_.proxy();
}

std::string capture_http::proxy_port() const
{
    std::lock_guard lock(mutex_);
    return client_.proxy_port();
}

bool capture_http::get_lines(const std::string& url, std::string& page, std::string* failure)
{
    std::lock_guard lock(mutex_);
    // Looked at after the lock is taken, so a request that had to wait for another one sees an
    // abort that came meanwhile.
    if (aborted_) {
        if (failure)
            *failure = abort_text();
        return false;
    }
    std::string why;
    const bool ok = http_get_lines(&client_, url, page, &why);
    // An abort can land in mid-transfer; the flag is read again so that the caller is told of the
    // abort and not of the transfer error it caused.
    if (!ok && failure)
        *failure = aborted_ ? abort_text() : why;
    return ok;
}

std::string capture_http::abort_text() const
{
    return stopped_by_user_ ? std::string(stopped_text) : std::string("aborted");
}

std::string capture_http::failure_text() const
{
    if (aborted_)
        return abort_text();
    return http_failure_text(client_);
}

int capture_http::status_code() const
{
    std::lock_guard lock(mutex_);
    return client_.status_code();
}

std::string capture_http::reason_phrase() const
{
    std::lock_guard lock(mutex_);
    return client_.reason_phrase();
}

void capture_http::abort(abort_cause cause)
{
    // Said before the abort itself, so that a request it ends finds why.
    if (cause == abort_cause::stopped_by_user)
        stopped_by_user_ = true;
    // mutex_ is not taken: get_lines keeps it until the transfer ends, so waiting for it would
    // defeat the abort.
    aborted_ = true;
    client_.abort();
}

void capture_http::set_max_page_size(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    client_.set_max_body_size(bytes);
}

void capture_http::set_timeouts(std::chrono::milliseconds connect,
                                std::chrono::milliseconds transfer)
{
    std::lock_guard lock(mutex_);
    client_.set_connect_timeout(connect);
    client_.set_transfer_timeout(transfer);
}
