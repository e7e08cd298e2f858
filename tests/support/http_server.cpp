#include "http_server.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

bool equal_no_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string usual_reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 304: return "Not Modified";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

std::string trim_blanks(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool send_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

} // namespace

std::string http_request_record::header(const std::string& name) const
{
    for (const auto& [key, value] : headers)
        if (equal_no_case(key, name))
            return value;
    return {};
}

http_server::http_server()
{
    listener_.start([this](int fd) { serve(fd); });
}

http_server::~http_server()
{
    stop();
}

std::string http_server::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(listener_.port()) + path;
}

void http_server::set_route(const std::string& target, http_route route)
{
    std::lock_guard lock(mutex_);
    routes_[target] = std::move(route);
    answered_.erase(target);
}

void http_server::set_page(const std::string& target, std::string body, int status)
{
    http_route route;
    route.status = status;
    route.body = std::move(body);
    set_route(target, std::move(route));
}

void http_server::remove_route(const std::string& target)
{
    std::lock_guard lock(mutex_);
    routes_.erase(target);
}

std::vector<http_request_record> http_server::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t http_server::request_count() const
{
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool http_server::wait_for_requests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= n; });
}

void http_server::stop() { listener_.stop(); }

bool http_server::sleep_unless_stopped(std::chrono::milliseconds time)
{
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, time, [&] { return listener_.stopping(); });
}

void http_server::serve(int fd)
{
    auto finish = [&] {
        std::lock_guard lock(mutex_);
        listener_.close_connection(fd);
    };

    // The request head, then as much body as Content-Length announces.
    std::string received;
    std::size_t head_end = std::string::npos;
    char buffer[4096];
    while (head_end == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || received.size() > 1 << 20) {
            finish();
            return;
        }
        received.append(buffer, static_cast<std::size_t>(n));
        head_end = received.find("\r\n\r\n");
    }

    http_request_record request;
    std::size_t line_end = received.find("\r\n");
    request.request_line = received.substr(0, line_end);
    {
        const auto first_blank = request.request_line.find(' ');
        const auto second_blank = request.request_line.find(' ', first_blank + 1);
        request.method = request.request_line.substr(0, first_blank);
        if (first_blank != std::string::npos)
            request.target = request.request_line.substr(
                first_blank + 1, second_blank == std::string::npos
                                     ? std::string::npos
                                     : second_blank - first_blank - 1);
    }
    while (line_end < head_end) {
        const std::size_t next = received.find("\r\n", line_end + 2);
        const std::string line = received.substr(line_end + 2, next - line_end - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos)
            request.headers.emplace_back(trim_blanks(line.substr(0, colon)),
                                         trim_blanks(line.substr(colon + 1)));
        line_end = next;
    }
    std::size_t body_length = 0;
    try {
        const std::string length = request.header("Content-Length");
        if (!length.empty())
            body_length = std::stoul(length);
    } catch (const std::exception&) {
    }
    request.body = received.substr(head_end + 4);
    while (request.body.size() < body_length) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.body.append(buffer, static_cast<std::size_t>(n));
    }

    request.path = request.target;
    const auto scheme_end = request.target.find("://");
    if (scheme_end != std::string::npos && request.target.find('/') > scheme_end) {
        request.via_proxy = true;
        const auto host_start = scheme_end + 3;
        const auto path_start = request.target.find_first_of("/?", host_start);
        request.proxy_target_host = request.target.substr(host_start, path_start - host_start);
        request.path = path_start == std::string::npos ? "/" : request.target.substr(path_start);
        if (request.path[0] == '?')
            request.path.insert(0, "/");
    }

    http_route route;
    bool found = false;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        auto it = routes_.find(request.path);
        if (it == routes_.end())
            it = routes_.find(request.path.substr(0, request.path.find('?')));
        if (it != routes_.end()) {
            route = it->second;
            found = true;
            const std::size_t n = answered_[it->first]++;
            if (n < route.statuses.size())
                route.status = route.statuses[n];
        }
    }
    changed_.notify_all();
    if (!found) {
        route.status = 404;
        route.body = "<html><body>Not Found</body></html>";
    }

    if (route.silent) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return listener_.stopping(); });
        lock.unlock();
        finish();
        return;
    }
    if (route.delay.count() > 0 && !sleep_unless_stopped(route.delay)) {
        finish();
        return;
    }

    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " +
                       (route.reason.empty() ? usual_reason(route.status) : route.reason) +
                       "\r\n";
    bool has_type = false;
    for (const auto& [key, value] : route.headers) {
        head += key + ": " + value + "\r\n";
        has_type = has_type || equal_no_case(key, "Content-Type");
    }
    if (!has_type)
        head += "Content-Type: text/html\r\n";
    head += "Content-Length: " + std::to_string(route.body.size() * route.repeat + route.cut_short) +
            "\r\n";
    head += "Connection: close\r\n\r\n";

    if (route.chunk_size == 0 && route.repeat == 1 && route.stall_after == 0) {
        head += route.body;
        send_all(fd, head.data(), head.size());
    } else if (send_all(fd, head.data(), head.size())) {
        const std::size_t chunk = route.chunk_size == 0 ? route.body.size() : route.chunk_size;
        bool sending = true;
        std::size_t sent = 0;
        for (std::size_t copy = 0; sending && copy < route.repeat; ++copy) {
            for (std::size_t at = 0; sending && at < route.body.size(); at += chunk) {
                std::size_t size = std::min(chunk, route.body.size() - at);
                const bool stall = route.stall_after != 0 && sent + size >= route.stall_after;
                if (stall)
                    size = route.stall_after - sent;
                sending = send_all(fd, route.body.data() + at, size);
                sent += size;
                if (sending && stall) {
                    std::unique_lock lock(mutex_);
                    changed_.wait(lock, [&] { return listener_.stopping(); });
                    sending = false;
                } else if (sending) {
                    sending = sleep_unless_stopped(route.chunk_pause);
                }
            }
        }
    }
    // Let the client read everything before the connection goes away.
    ::shutdown(fd, SHUT_WR);
    finish();
}

} // namespace test_support
