#include "ftp_server.h"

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

bool send_all(int fd, const std::string& text)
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

bool reply(int fd, const std::string& line)
{
    return send_all(fd, line + "\r\n");
}

std::string ftp_upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

ftp_server::ftp_server(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password))
{
    listener_.start([this](int fd) { serve(fd); });
}

ftp_server::~ftp_server()
{
    stop();
}

void ftp_server::set_file(const std::string& path, std::string content)
{
    std::lock_guard lock(mutex_);
    files_[path] = std::move(content);
}

std::vector<std::string> ftp_server::commands() const
{
    std::lock_guard lock(mutex_);
    return commands_;
}

bool ftp_server::wait_for_command(const std::string& prefix,
                                  std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
        return std::any_of(commands_.begin(), commands_.end(), [&](const std::string& c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        });
    });
}

void ftp_server::stop() { listener_.stop(); }

void ftp_server::set_pace(std::size_t piece, std::chrono::milliseconds pause)
{
    std::lock_guard lock(mutex_);
    piece_ = piece;
    pause_ = pause;
}

void ftp_server::hold_after(std::size_t bytes)
{
    std::lock_guard lock(mutex_);
    hold_after_ = bytes;
    released_ = false;
}

bool ftp_server::bytes_held(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return holding_; });
}

void ftp_server::release()
{
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    changed_.notify_all();
}

// The file in pieces, paused and held as the test set; false when the client went away or the
// server stops.
bool ftp_server::send_paced(int data_fd, const std::string& content)
{
    std::size_t piece = 0;
    std::chrono::milliseconds pause{0};
    std::size_t hold = 0;
    {
        std::lock_guard lock(mutex_);
        piece = piece_ == 0 ? content.size() : piece_;
        pause = pause_;
        hold = hold_after_;
    }
    std::size_t at = 0;
    while (at < content.size()) {
        std::size_t size = std::min(piece, content.size() - at);
        if (hold > at && hold < at + size)
            size = hold - at;
        if (!send_all(data_fd, content.substr(at, size)))
            return false;
        at += size;
        std::unique_lock lock(mutex_);
        if (at == hold && at < content.size()) {
            holding_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return released_ || listener_.stopping(); });
            holding_ = false;
        } else if (pause.count() > 0 && at < content.size()) {
            changed_.wait_for(lock, pause, [&] { return listener_.stopping(); });
        }
        if (listener_.stopping())
            return false;
    }
    return true;
}

bool ftp_server::send_file(int data_listen_fd, const std::string& content)
{
    // The client connects to the passive port right after it has the reply; ten seconds is
    // far more than a loaded machine needs.
    pollfd waiting{data_listen_fd, POLLIN, 0};
    if (::poll(&waiting, 1, 10000) <= 0)
        return false;
    const int data_fd = ::accept4(data_listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (data_fd < 0)
        return false;
    const bool sent = send_paced(data_fd, content);
    ::close(data_fd);
    return sent;
}

void ftp_server::serve(int fd)
{
    int data_listen_fd = -1;
    auto close_data = [&] {
        if (data_listen_fd >= 0)
            ::close(data_listen_fd);
        data_listen_fd = -1;
    };

    bool user_given = false;
    bool logged_in = false;
    std::string folder;  // "" at the root, else "data" or "a/b"
    std::string received;
    char buffer[1024];
    bool open = reply(fd, "220 Test FTP server ready");
    while (open) {
        const std::size_t line_end = received.find("\r\n");
        if (line_end == std::string::npos) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            received.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        const std::string line = received.substr(0, line_end);
        received.erase(0, line_end + 2);
        {
            std::lock_guard lock(mutex_);
            commands_.push_back(line);
        }
        changed_.notify_all();

        const auto blank = line.find(' ');
        const std::string verb = ftp_upper(line.substr(0, blank));
        const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);

        if (verb == "USER") {
            user_given = argument == user_;
            logged_in = false;
            open = reply(fd, "331 Password required");
        } else if (verb == "PASS") {
            logged_in = user_given && argument == password_;
            open = reply(fd, logged_in ? "230 Logged in" : "530 Login incorrect");
        } else if (verb == "QUIT") {
            reply(fd, "221 Bye");
            break;
        } else if (!logged_in) {
            open = reply(fd, "530 Not logged in");
        } else if (verb == "PWD") {
            open = reply(fd, "257 \"/" + folder + "\" is the current folder");
        } else if (verb == "CWD") {
            std::string wanted = argument;
            if (!wanted.empty() && wanted.front() == '/')
                wanted.erase(0, 1);
            else if (!folder.empty() && !wanted.empty())
                wanted = folder + "/" + wanted;
            bool exists = wanted.empty();
            {
                std::lock_guard lock(mutex_);
                for (const auto& [path, content] : files_)
                    exists = exists || path.compare(0, wanted.size() + 1, wanted + "/") == 0;
            }
            if (exists)
                folder = wanted;
            open = reply(fd, exists ? "250 Folder changed" : "550 No such folder");
        } else if (verb == "TYPE") {
            open = reply(fd, "200 Type set");
        } else if (verb == "REST") {
            open = reply(fd, "350 Restarting at " + argument);
        } else if (verb == "EPSV" || verb == "PASV") {
            close_data();
            int data_port = 0;
            data_listen_fd = listen_on_loopback(data_port, 16);
            if (data_listen_fd < 0)
                open = reply(fd, "425 No data connection");
            else if (verb == "EPSV")
                open = reply(fd, "229 Entering Extended Passive Mode (|||" +
                                     std::to_string(data_port) + "|)");
            else
                open = reply(fd, "227 Entering Passive Mode (127,0,0,1," +
                                     std::to_string(data_port / 256) + "," +
                                     std::to_string(data_port % 256) + ")");
        } else if (verb == "SIZE" || verb == "RETR") {
            const std::string path = folder.empty() ? argument : folder + "/" + argument;
            std::string content;
            bool found = false;
            {
                std::lock_guard lock(mutex_);
                const auto it = files_.find(path);
                found = it != files_.end();
                if (found)
                    content = it->second;
            }
            if (!found)
                open = reply(fd, "550 No such file");
            else if (verb == "SIZE")
                open = reply(fd, "213 " + std::to_string(content.size()));
            else if (data_listen_fd < 0)
                open = reply(fd, "425 Use PASV first");
            else {
                open = reply(fd, "150 Opening data connection");
                const bool sent = open && send_file(data_listen_fd, content);
                close_data();
                if (open)
                    open = reply(fd, sent ? "226 Transfer complete" : "426 Transfer aborted");
            }
        } else {
            open = reply(fd, "502 Not implemented");
        }
    }
    close_data();
    std::lock_guard lock(mutex_);
    listener_.close_connection(fd);
}

} // namespace test_support
