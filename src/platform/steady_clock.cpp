#include "platform/steady_clock.h"

#include <chrono>
#include <optional>

#include "platform/zone_clock.h"

namespace platform {

TDateTime SteadyNow()
{
    if (const std::optional<TDateTime> set = set_clock_now())
        return local_to_utc(*set);
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count() / 86400.0;
}

} // namespace platform
