#include "analysis/task_colours.h"

#include <array>
#include <utility>

#include "platform/time_units.h"

platform::TColor task_kind_colour(const std::string& unique_id)
{
    static const std::array<std::pair<const char*, platform::TColor>, 7> kinds{{
        {"ST", 0xFFF7EA},
        {"WV", 0xFEE3D6},
        {"BP", 0xFFEACE},
        {"RN", 0xFEECC7},
        {"SO", 0xC2FDAA},
        {"BC", 0xFFBFDF},
        {"AR", 0xFFD5BF},
    }};
    const std::string code = unique_id.substr(0, 2);
    for (const auto& [name, colour] : kinds)
        if (code == name)
            return colour;
    return platform::clWhite;
}

colour_map finish_colour_map()
{
    colour_map map;
    map.colours = {{35 / 255.0, 245 / 255.0, 72 / 255.0},
                   {231 / 255.0, 247 / 255.0, 34 / 255.0},
                   {248 / 255.0, 114 / 255.0, 33 / 255.0},
                   {254 / 255.0, 27 / 255.0, 61 / 255.0}};
    map.min_value = 3 * ONE_MINUTE;
    map.max_value = 5 * ONE_HOUR;
    return map;
}

platform::TColor finish_time_colour(double finish, double now)
{
    const double left = finish - now;
    if (left >= 5 * ONE_HOUR)
        return platform::clRed;
    if (left > 3 * ONE_MINUTE) {
        static const colour_map map = finish_colour_map();
        return map.tcolor_at(left);
    }
    return platform::clLime;
}
