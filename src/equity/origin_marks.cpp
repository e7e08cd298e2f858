#include "equity/origin_marks.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/simulated_ticks_file.h"

namespace {

// The days whose marks are kept in memory: today, the days a late tick or an age check
// reaches back to, and a few more for a walk over several days of the demo's prices.
constexpr std::size_t kept_mark_days = 8;

} // namespace

origin_marks::day_marks& origin_marks::marks_of(const std::string& folder,
                                                const std::string& symbol, double day)
{
    const auto known = std::find_if(days_.begin(), days_.end(),
                                    [day](const day_marks& d) { return d.day == day; });
    if (known != days_.end())
        return *known;
    day_marks read;
    read.day = day;
    if (!folder.empty()) {
        std::lock_guard guard(instrument_folder_lock(folder));
        read.simulated = read_simulated_ticks(folder + simulated_ticks_file_name(symbol, day));
    }
    // The oldest day goes, unless marks of it are still due for the file.
    if (days_.size() >= kept_mark_days) {
        const auto oldest = std::min_element(days_.begin(), days_.end(),
                                             [](const day_marks& a, const day_marks& b) {
                                                 return a.due.empty() != b.due.empty()
                                                            ? a.due.empty()
                                                            : a.day < b.day;
                                             });
        if (oldest->due.empty())
            days_.erase(oldest);
    }
    days_.push_back(std::move(read));
    return days_.back();
}

bool origin_marks::note_simulated(const std::string& folder, const std::string& symbol,
                                  vector2D tick)
{
    day_marks& marks = marks_of(folder, symbol, std::floor(tick.x));
    const auto at = std::lower_bound(marks.simulated.begin(), marks.simulated.end(), tick,
                                     simulated_tick_order);
    if (at != marks.simulated.end() && *at == tick)
        return false;
    marks.simulated.insert(at, tick);
    marks.due.push_back(tick);
    return true;
}

bool origin_marks::write_due(const std::string& folder, const std::string& symbol, double day)
{
    const auto marks = std::find_if(days_.begin(), days_.end(),
                                    [day](const day_marks& d) { return d.day == day; });
    if (marks == days_.end() || marks->due.empty())
        return true;
    if (folder.empty() ||
        !append_simulated_ticks(folder + simulated_ticks_file_name(symbol, day), marks->due))
        return false;
    marks->due.clear();
    return true;
}

std::vector<double> origin_marks::due_days() const
{
    std::vector<double> days;
    for (const day_marks& marks : days_)
        if (!marks.due.empty())
            days.push_back(marks.day);
    std::sort(days.begin(), days.end());
    return days;
}

std::size_t origin_marks::due_count() const
{
    std::size_t count = 0;
    for (const day_marks& marks : days_)
        count += marks.due.size();
    return count;
}

std::vector<vector2D> origin_marks::due_marks() const
{
    std::vector<vector2D> marks;
    for (const day_marks& day : days_)
        marks.insert(marks.end(), day.due.begin(), day.due.end());
    std::sort(marks.begin(), marks.end(), simulated_tick_order);
    return marks;
}

bool origin_marks::is_simulated(const std::string& folder, const std::string& symbol,
                                vector2D point)
{
    const day_marks& marks = marks_of(folder, symbol, std::floor(point.x));
    return std::binary_search(marks.simulated.begin(), marks.simulated.end(), point,
                              simulated_tick_order);
}

const std::vector<vector2D>& origin_marks::simulated_of(const std::string& folder,
                                                        const std::string& symbol, double day)
{
    return marks_of(folder, symbol, day).simulated;
}

bool origin_marks::any_simulated(const std::string& folder, const std::string& symbol, double day)
{
    return !marks_of(folder, symbol, day).simulated.empty();
}

bool origin_marks::any_real(const std::string& folder, const std::string& symbol, double day)
{
    day_marks& marks = marks_of(folder, symbol, day);
    if (!marks.real_known && !folder.empty()) {
        std::lock_guard guard(instrument_folder_lock(folder));
        for (const auto& row : read_day_file_rows(folder + intraday_file_name(symbol, day))) {
            const vector2D tick(row[0], row[1]);
            if (tick.y > 0 && !std::binary_search(marks.simulated.begin(), marks.simulated.end(),
                                                  tick, simulated_tick_order)) {
                marks.real = true;
                break;
            }
        }
    }
    marks.real_known = true;
    return marks.real;
}

void origin_marks::note_real(const std::string& folder, const std::string& symbol, double day)
{
    marks_of(folder, symbol, day).real = true;
}
