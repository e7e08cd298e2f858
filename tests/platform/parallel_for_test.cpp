// Work shared out among the threads of one call: every item once, an early end, an error.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/parallel_for.h"

namespace {

TEST(ParallelFor, EveryItemOnceOnTheLanesAsked)
{
    struct row {
        std::size_t count;
        unsigned lanes;
        unsigned lanes_at_most;
    };
    const row rows[] = {{0, 4, 0}, {1, 4, 1}, {100, 1, 1}, {100, 4, 4}, {3, 0, 1}};
    const std::thread::id caller = std::this_thread::get_id();
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.count) + " items on " + std::to_string(r.lanes) + " lanes");
        std::vector<std::atomic<int>> runs(r.count);
        std::atomic<bool> lane_beyond{false};
        std::atomic<bool> lane_0_elsewhere{false};
        const std::size_t ran = platform::parallel_for(r.count, r.lanes, [&](std::size_t item, unsigned lane) {
            ++runs[item];
            if (lane >= r.lanes_at_most)
                lane_beyond = true;
            if (lane == 0 && std::this_thread::get_id() != caller)
                lane_0_elsewhere = true;
            return true;
        });
        EXPECT_EQ(ran, r.count);
        for (const auto& n : runs)
            EXPECT_EQ(n.load(), 1);
        EXPECT_FALSE(lane_beyond);
        EXPECT_FALSE(lane_0_elsewhere);  // the calling thread is lane 0
    }
}

TEST(ParallelFor, AFalseOrAnErrorStartsNoFurtherItem)
{
    // One lane takes the items in order, so the end is exact.
    std::size_t started = 0;
    const auto until_ninth = [&](std::size_t item, unsigned) {
        ++started;
        return item < 9;
    };
    EXPECT_EQ(platform::parallel_for(100, 1, until_ninth), 10u);
    EXPECT_EQ(started, 10u);
    started = 0;
    const auto fails_at_ninth = [&](std::size_t item, unsigned) {
        ++started;
        if (item == 9)
            throw std::runtime_error("unreadable");
        return true;
    };
    EXPECT_THROW(platform::parallel_for(100, 1, fails_at_ninth), std::runtime_error);
    EXPECT_EQ(started, 10u);

    // On several lanes an error reaches the caller too, whichever lane raised it.
    const auto fails_midway = [](std::size_t item, unsigned) {
        if (item == 50)
            throw std::runtime_error("unreadable");
        return true;
    };
    EXPECT_THROW(platform::parallel_for(10000, 4, fails_midway), std::runtime_error);
}

} // namespace
