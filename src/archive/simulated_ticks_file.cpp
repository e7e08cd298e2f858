/*
 * Keeps a side file of "time price" rows, appended in batches and read back as a sorted list
 * without repeats. Both directions take the last '\n' as the end of the good data: appending first
 * cuts the file back to it, reading ignores what follows it.
 */
#include "archive/simulated_ticks_file.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <string_view>

#include "archive/archive_folder.h"
#include "archive/archive_rows.h"
#include "archive/day_file.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "text/file_text.h"

// Both coordinates count, so equal ticks end up side by side, as the removal of repeats in
// read_simulated_ticks needs.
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
    // A row cut by a crash goes first: the new rows would be glued onto it.
    std::size_t whole = 0;
    bool cut_end = false;
    with_file_bytes(path, [&](std::string_view bytes) {
        cut_end = !bytes.empty() && bytes.back() != '\n';
        const std::size_t last_end = bytes.rfind('\n');
        // For "1 2\n3 4\n5" the last line end is at 7, so 8 bytes are kept and the "5" goes. With
        // no line end at all the file is cut to nothing.
        whole = last_end == std::string_view::npos ? 0 : last_end + 1;
    });
    std::error_code error;
    if (cut_end)
        std::filesystem::resize_file(path, whole, error);
    // If the cut fails nothing is appended, as the first new row would run into the broken one.
    if (error)
        return false;
    std::string rows;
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
        // Whole rows only: a crash may have cut the last.
        const std::size_t last_end = bytes.rfind('\n');
        bytes = bytes.substr(0, last_end == std::string_view::npos ? 0 : last_end + 1);
        for_each_number_row<2>(
            bytes, 0, false,
            [&ticks](const std::array<double, 2>& row, std::size_t) {
                ticks.emplace_back(whole_second_time(row[0]), row[1]);
            },
            [](std::size_t, archive_row_fault) {});
    });
    std::sort(ticks.begin(), ticks.end(), simulated_tick_order);
    // Rows with the same price whose times become the same second count as one tick.
    ticks.erase(std::unique(ticks.begin(), ticks.end()), ticks.end());
    return ticks;
}
