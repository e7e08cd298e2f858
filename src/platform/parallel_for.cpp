#include "platform/parallel_for.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/signal_stack.h"

namespace platform {

unsigned hardware_lanes()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

std::size_t parallel_for(std::size_t count, unsigned lanes,
                         const std::function<bool(std::size_t item, unsigned lane)>& body)
{
    if (count == 0)
        return 0;
    const auto used = static_cast<unsigned>(std::clamp<std::size_t>(lanes, 1, count));
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> ran{0};
    std::atomic<bool> ended{false};
    std::mutex error_lock;
    std::exception_ptr error;
    const auto lane_work = [&](unsigned lane) {
        // Nothing may escape a helper thread: it would end the program.
        try {
            while (!ended.load()) {
                const std::size_t item = next++;
                if (item >= count)
                    return;
                ++ran;
                if (!body(item, lane))
                    ended = true;
            }
        } catch (...) {
            ended = true;
            std::lock_guard hold(error_lock);
            if (!error)
                error = std::current_exception();
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(used - 1);
    for (unsigned lane = 1; lane < used; ++lane) {
        // A thread the system refuses leaves its items to the lanes there are.
        try {
            helpers.emplace_back([&lane_work, lane] {
                const thread_signal_stack signal_stack;
                lane_work(lane);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    lane_work(0);
    for (auto& helper : helpers)
        helper.join();
    if (error)
        std::rethrow_exception(error);
    return ran.load();
}

} // namespace platform
