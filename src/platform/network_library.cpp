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

} // namespace platform
