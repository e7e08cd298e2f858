#include "platform/network_library.h"

#include <mutex>
#include <stdexcept>

#include <curl/curl.h>

namespace platform {

void start_network_library()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("the network library could not start");
    });
}

void transfer_stall_watch::start(std::chrono::milliseconds bound)
{
    bound_ = bound;
    last_move_ = std::chrono::steady_clock::now();
    bytes_ = 0;
    fired_ = false;
}

void transfer_stall_watch::moved()
{
    last_move_ = std::chrono::steady_clock::now();
}

bool transfer_stall_watch::stalled(std::uint64_t bytes)
{
    const auto now = std::chrono::steady_clock::now();
    if (bytes != bytes_) {
        bytes_ = bytes;
        last_move_ = now;
        return false;
    }
    if (bound_.count() <= 0 || now - last_move_ < bound_)
        return false;
    fired_ = true;
    return true;
}

std::string transfer_stall_watch::message(std::uint64_t received, std::uint64_t total) const
{
    const long long ms = static_cast<long long>(bound_.count());
    const std::string bound = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                                             : std::to_string(ms) + " ms";
    std::string text = "Transfer stalled: nothing came in for " + bound + ", after " +
                       std::to_string(received);
    if (total > 0)
        text += " of " + std::to_string(total);
    return text + " bytes";
}

} // namespace platform
