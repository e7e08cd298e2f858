#include "archive/simulated_ticks_file.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "archive/archive_folder.h"
#include "archive/archive_rows.h"
#include "archive/day_file.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "text/file_text.h"

bool simulated_tick_order(const vector2D& a, const vector2D& b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

std::string simulated_ticks_file_name(const std::string& symbol, platform::TDateTime day)
{
    return symbol + "_" + archive_date_text(day) + ".simulated";
}

bool append_simulated_ticks(const std::string& path, const std::vector<vector2D>& ticks)
{
    if (ticks.empty())
        return true;
    std::string rows;
    // A row cut by a crash is closed first: it reads as no tick, and the new rows stay whole.
    bool cut_end = false;
    with_file_bytes(path, [&cut_end](std::string_view bytes) {
        cut_end = !bytes.empty() && bytes.back() != '\n';
    });
    if (cut_end)
        rows.push_back('\n');
    for (const vector2D& tick : ticks) {
        rows.append(platform::format_g12(tick.x)).push_back(' ');
        rows.append(platform::format_g12(tick.y)).push_back('\n');
    }
    return platform::append_to_file(path, rows);
}

std::vector<vector2D> read_simulated_ticks(const std::string& path)
{
    std::vector<vector2D> ticks;
    with_file_bytes(path, [&ticks](std::string_view bytes) {
        for_each_number_row<2>(
            bytes, 0, false,
            [&ticks](const std::array<double, 2>& row, std::size_t) {
                ticks.emplace_back(whole_second_time(row[0]), row[1]);
            },
            [](std::size_t, archive_row_fault) {});
    });
    std::sort(ticks.begin(), ticks.end(), simulated_tick_order);
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}
