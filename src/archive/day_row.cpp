#include "archive/day_row.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "archive/day_figures.h"
#include "archive/day_file.h"
#include "archive/simulated_ticks_file.h"

namespace {

constexpr std::string_view day_file_ending = ".intra";
constexpr std::string_view marks_ending = ".simulated";

} // namespace

std::optional<day_row> day_row_of_ticks(std::vector<std::array<double, 3>> ticks,
                                        const std::vector<vector2D>& simulated)
{
    std::vector<vector2D> points;
    points.reserve(ticks.size());
    for (const auto& tick : ticks)
        points.emplace_back(tick[0], tick[1]);
    const std::vector<bool> kept = day_figure_flags(points, simulated);
    std::size_t held = 0;
    for (std::size_t i = 0; i < ticks.size(); ++i)
        if (kept[i])
            ticks[held++] = ticks[i];
    ticks.resize(held);
    if (ticks.empty())
        return std::nullopt;
    // Captured ticks can be stored out of order; open and close go by time, not by line.
    std::stable_sort(ticks.begin(), ticks.end(),
                     [](const auto& a, const auto& b) { return a[0] < b[0]; });
    day_row row;
    row.date = std::trunc(ticks.front()[0]);
    row.open = ticks.front()[1];
    row.close = ticks.back()[1];
    row.high = row.open;
    row.low = row.open;
    for (const auto& tick : ticks) {
        row.high = std::max(row.high, tick[1]);
        row.low = std::min(row.low, tick[1]);
    }
    const auto with_volume = std::find_if(ticks.rbegin(), ticks.rend(),
                                          [](const auto& tick) { return tick[2] >= 0.0; });
    if (with_volume != ticks.rend())
        row.volume = (*with_volume)[2];
    return row;
}

std::optional<day_row> day_row_of_file(const std::string& day_path)
{
    std::vector<vector2D> simulated;
    if (std::string_view(day_path).ends_with(day_file_ending))
        simulated = read_simulated_ticks(
            day_path.substr(0, day_path.size() - day_file_ending.size()).append(marks_ending));
    return day_row_of_ticks(read_day_file_rows(day_path), simulated);
}
