#include "support/loopback_listener.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {

int listen_on_loopback(int& port, int backlog)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

loopback_listener::loopback_listener(std::mutex& lock, std::condition_variable& changed,
                                     const char* who, int backlog)
    : lock_(lock), changed_(changed)
{
    listen_fd_ = listen_on_loopback(port_, backlog);
    if (listen_fd_ < 0)
        throw std::runtime_error(std::string(who) + ": cannot listen on 127.0.0.1");
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        ::close(listen_fd_);
        throw std::runtime_error(std::string(who) + ": cannot make its wake-up descriptor");
    }
}

loopback_listener::~loopback_listener()
{
    stop();
    ::close(wake_fd_);
}

void loopback_listener::start(std::function<void(int fd)> serve, std::function<void()> accepted)
{
    serve_ = std::move(serve);
    accepted_ = std::move(accepted);
    acceptor_ = std::thread([this] { accept_loop(); });
}

void loopback_listener::close_connection(int fd)
{
    open_fds_.erase(std::remove(open_fds_.begin(), open_fds_.end(), fd), open_fds_.end());
    ::close(fd);
}

void loopback_listener::stop()
{
    {
        std::lock_guard hold(lock_);
        if (stopping_ && !acceptor_.joinable())
            return;
        stopping_ = true;
        // Wakes connections blocked in recv or send; each closes its own descriptor.
        for (int fd : open_fds_)
            ::shutdown(fd, SHUT_RDWR);
    }
    changed_.notify_all();
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
    if (acceptor_.joinable())
        acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard hold(lock_);
        workers.swap(workers_);
    }
    for (auto& worker : workers)
        worker.join();
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
    }
}

void loopback_listener::accept_loop()
{
    for (;;) {
        {
            std::lock_guard hold(lock_);
            if (stopping_)
                return;
        }
        pollfd waiting[] = {{listen_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
        if (::poll(waiting, 2, -1) <= 0 || (waiting[0].revents & POLLIN) == 0)
            continue;  // woken by stop, seen above
        const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard hold(lock_);
        if (stopping_) {
            ::close(fd);
            return;
        }
        if (accepted_)
            accepted_();
        open_fds_.push_back(fd);
        workers_.emplace_back([this, fd] { serve_(fd); });
    }
}

} // namespace test_support
