#include "archive_upkeep/tick_filters.h"
#include "platform/files.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "text/text_tables.h"

namespace {

constexpr std::size_t day_header_rows = 4;
constexpr std::size_t day_row_width = 3;     // time, price, volume
constexpr std::size_t ts_row_width = 2;      // time, value
constexpr std::size_t fewest_rows = 3;       // one interior row between two end rows
constexpr double neighbour_weight = 0.5;
constexpr double interior_low_scale = 0.6;
constexpr double interior_high_scale = 1.4;

struct filter_limits {
    double tolerance = 0.0;
    double upper = 0.0;
    double lower = 0.0;
};

// Marks the bad rows among rows[first...]; returns how many were marked.
int mark_bad_rows(const string_matrix& rows, std::size_t first, std::size_t judged_width,
                  const filter_limits& limits, std::vector<char>& removed)
{
    const std::size_t count = rows.size() - first;
    std::vector<double> price(count, 0.0);
    std::vector<char> priced(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<std::string>& row = rows[first + i];
        if (row.size() >= 2) {
            priced[i] = 1;
            cell_number(row[1], price[i]);
        }
    }
    removed.assign(count, 0);
    int marked = 0;

    // Interior rows against their two neighbours, as read: a bad tick beside another still
    // serves as its neighbour.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        if (rows[first + i].size() != judged_width)
            continue;
        const double x = price[i];
        bool bad = !(x > 0.0);
        if (!bad && priced[i - 1] && priced[i + 1]) {
            const double p = price[i - 1];
            const double n = price[i + 1];
            const double mean = (p + n) * neighbour_weight;
            const bool agree = std::fabs(n - p) < limits.tolerance * std::max(p, n);
            bad = agree && (x < limits.lower * mean || x > limits.upper * mean);
        }
        if (bad) {
            removed[i] = 1;
            ++marked;
        }
    }

    // The end rows have one neighbour only: they are judged against the rows that stay
    // between them, whatever their width.
    double highest = 0.0;
    double lowest = 0.0;
    double sum = 0.0;
    std::size_t interior = 0;
    for (std::size_t i = 1; i + 1 < count; ++i) {
        if (removed[i] || !priced[i])
            continue;
        lowest = interior == 0 ? price[i] : std::min(lowest, price[i]);
        highest = std::max(highest, price[i]);
        sum += price[i];
        ++interior;
    }
    const auto end_row_bad = [&](std::size_t i) {
        if (!priced[i])
            return false;
        const double h = price[i];
        if (!(h > 0.0))
            return true;
        // Nothing left to compare with: an end row is not judged on an empty mean.
        if (interior == 0)
            return false;
        const double mean = sum / static_cast<double>(interior);
        return h < limits.lower * lowest || h > limits.upper * highest ||
               h < interior_low_scale * limits.lower * mean ||
               h > interior_high_scale * limits.upper * mean;
    };
    // Both are judged before either is removed.
    const bool first_bad = end_row_bad(0);
    const bool last_bad = end_row_bad(count - 1);
    if (first_bad) {
        removed[0] = 1;
        ++marked;
    }
    if (last_bad) {
        removed[count - 1] = 1;
        ++marked;
    }
    return marked;
}

int filter_file(const std::string& path, std::size_t header_rows, std::size_t judged_width,
                const filter_limits& limits)
{
    std::lock_guard guard(archive_file_lock(path));
    const std::unique_ptr<string_matrix> table = read_string_matrix(path);
    if (!table || table->size() < header_rows + fewest_rows)
        return 0;
    std::vector<char> removed;
    const int count = mark_bad_rows(*table, header_rows, judged_width, limits, removed);
    if (count == 0)
        return 0;

    std::string content;
    append_table_text(content, *table, 0, header_rows);
    for (std::size_t i = 0; i < removed.size(); ++i)
        if (!removed[i])
            append_row_text(content, (*table)[header_rows + i]);
    return platform::replace_file_contents(path, content) ? count : 0;
}

} // namespace

bool is_empty_number_row(const std::vector<double>& row) { return row.empty(); }

int filter_intraday_file_rows(const std::string& path, double tolerance, double upper_factor,
                              double lower_factor)
{
    return filter_file(path, day_header_rows, day_row_width,
                       {tolerance, upper_factor, lower_factor});
}

int filter_ts_file_rows(const std::string& path, double tolerance, double upper_factor,
                        double lower_factor)
{
    return filter_file(path, 0, ts_row_width, {tolerance, upper_factor, lower_factor});
}

int filter_intraday_files(const archive_location& archive, const std::string& symbol,
                          const std::string& market, platform::TDateTime first,
                          platform::TDateTime last, double tolerance, double upper_factor,
                          double lower_factor, const upkeep_progress& progress)
{
    return for_each_covered_day_file(
        archive, symbol, market, first, last,
        [&](const std::string& path) {
            return filter_intraday_file_rows(path, tolerance, upper_factor, lower_factor);
        },
        progress);
}

int filter_ts_file(const archive_location& archive, const std::string& symbol,
                   const std::string& market, platform::TDateTime /*first*/,
                   platform::TDateTime /*last*/, double tolerance, double upper_factor,
                   double lower_factor)
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    try {
        return filter_ts_file_rows(folder + time_series_file_name(symbol, market), tolerance,
                                   upper_factor, lower_factor);
    } catch (...) {
        return 0;
    }
}

int filter_group_intraday_files(const archive_location& archive, const std::string& group,
                                platform::TDateTime first, platform::TDateTime last,
                                double tolerance, double upper_factor, double lower_factor,
                                const std::function<void()>& after_each_share)
{
    int total = 0;
    for (const auto& [symbol, market] : group_shares(archive.tables, group)) {
        total += filter_intraday_files(archive, symbol, market, first, last, tolerance,
                                       upper_factor, lower_factor);
        if (after_each_share)
            after_each_share();
        else
            process_pending_messages();
    }
    return total;
}
