/*
 * Checks the memory parser on fixed meminfo text, where exact figures are known, and then asks the
 * running machine, where only bounds and agreement between functions can be tested. Meminfo gives
 * kB, so expected sizes are multiplied by 1024. The host checks need Linux.
 */
#include "platform/host_info.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TEST(HostInfo, MemoryFiguresFromMeminfo)
{
    const memory_status m = parse_meminfo("MemTotal:       16000000 kB\n"
                                          "MemFree:         2000000 kB\n"
                                          "MemAvailable:    4000000 kB\n"
                                          "Buffers:          100000 kB\n"
                                          "SwapTotal:       1000000 kB\n"
                                          "SwapFree:         500000 kB\n");
    EXPECT_EQ(m.total_physical, 16000000ULL * 1024);
    EXPECT_EQ(m.available_physical, 4000000ULL * 1024);
    // Of 16000000 kB, 4000000 are available, so 12000000 are in use: 75 percent. MemFree alone
    // would have given 87.
    EXPECT_EQ(m.memory_load, 75);
    EXPECT_EQ(m.total_swap, 1000000ULL * 1024);
    EXPECT_EQ(m.free_swap, 500000ULL * 1024);

    // Old kernels give no MemAvailable: free, buffers and cache stand in.
    const memory_status old = parse_meminfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n");
    // 100 + 50 + 250 = 400 kB, which leaves 600 of 1000 in use, hence the load of 60.
    EXPECT_EQ(old.available_physical, 400ULL * 1024);
    EXPECT_EQ(old.memory_load, 60);

    const memory_status none = parse_meminfo("");
    EXPECT_EQ(none.total_physical, 0u);
    // Without a total there is nothing to divide by, so the load has to come out as 0.
    EXPECT_EQ(none.memory_load, 0);

    const memory_status host = host_memory_status();
    EXPECT_GT(host.total_physical, 0u);
    EXPECT_LE(host.available_physical, host.total_physical);
}

TEST(HostInfo, NamesKeepTheLengthLimit)
{
    EXPECT_EQ(limited_host_name("trader"), "trader");
    // Fifteen characters still pass. The sixteen below are replaced as a whole, not cut to fit.
    EXPECT_EQ(limited_host_name("exactly15chars!"), "exactly15chars!");
    EXPECT_EQ(limited_host_name("sixteen-chars-xx"), "N/A");
    EXPECT_EQ(limited_host_name(""), "N/A");
    EXPECT_LE(computer_name().size(), max_host_name_length);
    EXPECT_FALSE(user_name().empty());
}

TEST(HostInfo, SystemFacts)
{
    const os_version v = host_os_version();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(v.text.rfind("Linux ", 0), 0u) << v.text;
    EXPECT_GE(v.major, 2);
    EXPECT_EQ(os_text(), v.text);
    EXPECT_FALSE(processor_text().empty());
    EXPECT_FALSE(processor_architecture().empty());
    EXPECT_EQ(program_version(), VELMORA_VERSION);
}

} // namespace
