#include "smtp_server.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

namespace {

bool send_text(int fd, const std::string& text)
{
    const char* data = text.data();
    std::size_t size = text.size();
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

// Reads one line ending in LF (the CR LF taken off); false when the peer is gone.
bool read_line(int fd, std::string& pending, std::string& line)
{
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            pending.erase(0, end + 1);
            return true;
        }
        char buffer[4096];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string between_brackets(const std::string& s)
{
    const auto open = s.find('<');
    const auto close = s.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return s;
    return s.substr(open + 1, close - open - 1);
}

} // namespace

std::string decode_base64(const std::string& text)
{
    static const std::string alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const auto at = alphabet.find(c);
        if (at == std::string::npos)
            continue;
        value = (value << 6) | static_cast<unsigned>(at);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
    }
    return out;
}

smtp_server::smtp_server()
{
    listener_.start([this](int fd) { serve(fd); }, [this] { ++connections_; });
}

smtp_server::~smtp_server()
{
    stop();
}

void smtp_server::offer_starttls(bool on)
{
    std::lock_guard lock(mutex_);
    starttls_ = on;
}

std::vector<smtp_message> smtp_server::messages() const
{
    std::lock_guard lock(mutex_);
    return messages_;
}

std::size_t smtp_server::connection_count() const
{
    std::lock_guard lock(mutex_);
    return connections_;
}

std::vector<std::string> smtp_server::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

bool smtp_server::wait_for_messages(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return messages_.size() >= n; });
}

bool smtp_server::wait_for_closed_connections(std::size_t n,
                                              std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return closed_ >= n; });
}

void smtp_server::stop() { listener_.stop(); }

void smtp_server::serve(int fd)
{
    std::string pending;
    std::string line;
    smtp_message message;
    std::vector<std::string> auth;
    bool starttls = false;
    {
        std::lock_guard lock(mutex_);
        starttls = starttls_;
    }
    auto record = [&](const std::string& command) {
        std::lock_guard lock(mutex_);
        commands_.push_back(command);
    };
    bool open = send_text(fd, "220 127.0.0.1 test SMTP ready\r\n");
    while (open && read_line(fd, pending, line)) {
        record(line);
        const std::string verb = upper(line.substr(0, line.find(' ')));
        if (verb == "EHLO") {
            open = send_text(fd, std::string("250-127.0.0.1\r\n") +
                                     (starttls ? "250-STARTTLS\r\n" : "") +
                                     "250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
        } else if (verb == "HELO") {
            open = send_text(fd, "250 127.0.0.1\r\n");
        } else if (verb == "STARTTLS") {
            open = send_text(fd, "454 TLS not available\r\n");
        } else if (verb == "AUTH") {
            auth.push_back(line);
            const std::string rest = upper(line.substr(5));
            if (rest.rfind("LOGIN", 0) == 0) {
                // Two more lines: user and password, each base64.
                for (const char* prompt : {"334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n"}) {
                    if (!send_text(fd, prompt) || !read_line(fd, pending, line)) {
                        open = false;
                        break;
                    }
                    auth.push_back(line);
                }
            } else if (rest == "PLAIN") {
                if (!send_text(fd, "334 \r\n") || !read_line(fd, pending, line))
                    open = false;
                else
                    auth.push_back(line);
            }
            open = open && send_text(fd, "235 Authenticated\r\n");
        } else if (verb == "MAIL") {
            message = {};
            message.auth_lines = auth;
            message.mail_from = between_brackets(line);
            open = send_text(fd, "250 OK\r\n");
        } else if (verb == "RCPT") {
            message.recipients.push_back(between_brackets(line));
            open = send_text(fd, "250 OK\r\n");
        } else if (verb == "DATA") {
            if (!send_text(fd, "354 End data with <CR><LF>.<CR><LF>\r\n"))
                break;
            std::string data;
            bool ended = false;
            while (read_line(fd, pending, line)) {
                if (line == ".") {
                    ended = true;
                    break;
                }
                if (!line.empty() && line[0] == '.')
                    line.erase(0, 1);
                data += line + "\r\n";
            }
            if (!ended)
                break;
            message.data = std::move(data);
            {
                std::lock_guard lock(mutex_);
                messages_.push_back(message);
            }
            changed_.notify_all();
            open = send_text(fd, "250 OK queued\r\n");
        } else if (verb == "QUIT") {
            send_text(fd, "221 Bye\r\n");
            break;
        } else if (verb == "RSET" || verb == "NOOP") {
            open = send_text(fd, "250 OK\r\n");
        } else {
            open = send_text(fd, "502 Command not implemented\r\n");
        }
    }
    {
        std::lock_guard lock(mutex_);
        listener_.close_connection(fd);
        ++closed_;
    }
    changed_.notify_all();
}

} // namespace test_support
