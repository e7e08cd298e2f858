#pragma once
// Clock times that name their zone, read on computers keeping different zones in the weeks
// where the zones' clocks stand differently apart: a winter week, the weeks between the US
// and the European clock changes (March and October), and a summer week. The offsets are
// written out here as the zones' rules give them, so that a test never asks the code under
// test what to expect.
#include <array>
#include <cstddef>

namespace test_support {

struct zone_week {
    const char* name;
    int year;
    int month;
    int day;
};

inline constexpr std::array<zone_week, 4> zone_weeks = {{
    {"winter", 2025, 1, 15},
    {"March, the US on summer time, Europe not yet", 2025, 3, 19},
    {"summer", 2025, 7, 16},
    {"October, Europe back on winter time, the US not yet", 2025, 10, 29},
}};

// Minutes east of Universal Time on each week, in the order above.
using week_offsets = std::array<int, zone_weeks.size()>;

struct zone_word_case {
    const char* word;
    week_offsets offsets;
};

inline constexpr week_offsets new_york = {-300, -240, -240, -240};
inline constexpr week_offsets london = {0, 0, 60, 0};
inline constexpr week_offsets paris = {60, 60, 120, 60};
inline constexpr week_offsets utc = {0, 0, 0, 0};

// The region's names follow its rule; a summer time's own name and Universal Time's are fixed.
inline constexpr std::array<zone_word_case, 12> zone_word_cases = {{
    {"ET", new_york},
    {"EST", new_york},
    {"EDT", {-240, -240, -240, -240}},
    {"CT", {-360, -300, -300, -300}},
    {"PT", {-480, -420, -420, -420}},
    {"GMT", utc},
    {"UTC", utc},
    {"BST", {60, 60, 60, 60}},
    {"UK", london},
    {"CET", paris},
    {"CEST", {120, 120, 120, 120}},
    {"JST", {540, 540, 540, 540}},
}};

struct computer_zone_case {
    const char* tz;
    week_offsets offsets;
};

inline constexpr std::array<computer_zone_case, 3> computer_zones = {{
    {"Europe/London", london},
    {"UTC", utc},
    {"America/New_York", new_york},
}};

} // namespace test_support
