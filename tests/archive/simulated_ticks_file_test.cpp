// The file that names a day's simulated ticks beside its day file: what it gives back, and a
// row cut by a crash, which the next rows never join.
#include <gtest/gtest.h>

#include "archive/simulated_ticks_file.h"
#include "archive/day_file.h"
#include "support/installation_fixture.h"

namespace {

using SimulatedTicksFile = test_support::installation_fixture;

TEST_F(SimulatedTicksFile, GivesBackTheTicksAsTheDayFileHoldsThem)
{
    const double day = 45364;
    EXPECT_EQ(simulated_ticks_file_name("BP", day), "BP_13-03-2024.simulated");
    const std::string path = install.path("BP_13-03-2024.simulated");
    EXPECT_EQ(read_simulated_ticks(path), std::vector<vector2D>{});

    // A whole second as a day file gives it back, a price of many digits, two prices at one
    // second, and a tick named twice.
    const double second = day_file_time(day + (19 * 3600 + 5) / 86400.0);
    const vector2D many_digits(second, day_file_number(2944.8212345678));
    ASSERT_TRUE(append_simulated_ticks(
        path, {many_digits, {second, 101.5}, {day + 0.5, 300}, {second, 101.5}}));
    const std::vector<vector2D> read = {{day + 0.5, 300}, {second, 101.5}, many_digits};
    EXPECT_EQ(read_simulated_ticks(path), read);

    // A crash cut the last row: it is no tick, and the next row stays whole.
    const std::string name = "BP_13-03-2024.simulated";
    install.write_file(name, install.read_file(name) + "45364.6 30");
    EXPECT_EQ(read_simulated_ticks(path), read);
    ASSERT_TRUE(append_simulated_ticks(path, {{day + 0.75, 12.5}}));
    EXPECT_EQ(read_simulated_ticks(path),
              (std::vector<vector2D>{read[0], {day + 0.75, 12.5}, read[1], read[2]}));
}

} // namespace
