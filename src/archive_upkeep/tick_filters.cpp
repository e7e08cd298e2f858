/*
 * Takes rows with out-of-line prices from a share's day files and its time-series file. The entry
 * points turn their arguments into limits and a window and end in filter_file, which reads the
 * stored lines, has mark_bad_rows judge the parsed rows, drops the bad ones the window holds and
 * rewrites the file from the lines that stay. Day files are reached through
 * for_each_covered_day_file; the time series is a single file without header rows. The folder's
 * lock is held from the read to the rewrite.
 */
#include "archive_upkeep/tick_filters.h"
#include "platform/files.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "text/file_text.h"

namespace {

constexpr std::size_t day_row_width = 3;     // time, price, volume
constexpr std::size_t ts_row_width = 2;      // time, value
constexpr std::size_t fewest_rows = 3;       // one interior row between two end rows
constexpr double neighbour_weight = 0.5;
constexpr double interior_low_scale = 0.6;
constexpr double interior_high_scale = 1.4;

// Callers fill this by position as {tolerance, upper, lower}, so the order of the fields matters:
// exchanging two of them would still compile and give other verdicts.
struct filter_limits {
    double tolerance = 0.0;
    double upper = 0.0;
    double lower = 0.0;
};

// What the rule reads of a data row.
struct data_row {
    std::size_t cells = 0;
    double time = 0.0;
    double price = 0.0;
    bool priced() const { return cells >= 2; }
};

// Marks the bad rows; returns how many were marked.
int mark_bad_rows(const std::vector<data_row>& rows, std::size_t judged_width,
                  const filter_limits& limits, std::vector<char>& removed)
{
    // The caller must pass at least one row: count - 1 would wrap round on an empty list, and with
    // a single row both ends would be the same row and could be counted twice. filter_file asks
    // for three.
    const std::size_t count = rows.size();
    removed.assign(count, 0);
    int marked = 0;

    // Interior rows against their two neighbours, as read: a bad tick beside another still
    // serves as its neighbour.
    for (std::size_t i = 1; i + 1 < count; ++i) {
        // A row of another width is not judged here, but it still serves as a neighbour and in the
        // end rows' statistics when it has a price.
        if (rows[i].cells != judged_width)
            continue;
        const double x = rows[i].price;
        // Written as a negation so that a NaN, which fails the comparison, counts as bad like 0 or
        // less.
        bool bad = !(x > 0.0);
        if (!bad && rows[i - 1].priced() && rows[i + 1].priced()) {
            const double p = rows[i - 1].price;
            const double n = rows[i + 1].price;
            const double mean = (p + n) * neighbour_weight;
            // With tolerance 0.02, lower 0.9 and upper 1.1, neighbours 100 and 101 agree, as 1 is
            // less than 2.02; their mean is 100.5, so a price below 90.45 or above 110.55 is bad.
            // Neighbours 100 and 110 differ by 10, more than 2.2, and a positive price between
            // them stays, whatever its size.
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
        if (removed[i] || !rows[i].priced())
            continue;
        const double price = rows[i].price;
        // Seeded from the first kept price: started at 0, the minimum would stay 0 among positive
        // prices and the low test could not fire.
        lowest = interior == 0 ? price : std::min(lowest, price);
        highest = std::max(highest, price);
        sum += price;
        ++interior;
    }
    const auto end_row_bad = [&](std::size_t i) {
        if (!rows[i].priced())
            return false;
        const double h = rows[i].price;
        if (!(h > 0.0))
            return true;
        // Nothing left to compare with: an end row is not judged on an empty mean.
        if (interior == 0)
            return false;
        const double mean = sum / static_cast<double>(interior);
        // The mean tests matter when the kept prices are spread widely. Kept prices 20, 100, 100
        // and 100 have the mean 80; with lower 0.9 an end price of 30 passes the first test, whose
        // bound is 18, but fails the third, whose bound is 0.6 * 0.9 * 80 = 43.2.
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

// Works on the lines as stored, so that every line that stays keeps its bytes: a filter takes
// the bad rows and changes nothing else of the file. Every row of the file is judged, inside
// the window or not, so a row's verdict does not depend on where the window's edges fall; only
// the bad rows inside the window go.
// A file that held bad rows and could not be rewritten is added to `unwritten` when given.
int filter_file(share_file_writes& writes, const std::string& path, std::size_t header_rows, std::size_t judged_width,
                const filter_limits& limits, const filter_window& window,
                unwritten_files* unwritten = nullptr,
                const std::function<bool()>& keep_going = {},
                std::vector<double>* removed_times = nullptr)
{
    std::lock_guard guard(instrument_folder_lock(file_folder(path)));
    std::string content;
    int count = 0;
    bool stopped = false;
    std::vector<double> times;
    const bool read = with_file_bytes(path, [&](std::string_view bytes) {
        const std::vector<stored_line> lines = stored_lines(bytes);
        std::vector<std::size_t> data_lines;
        std::vector<data_row> rows;
        std::size_t table_rows = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (keep_going && (i + 1) % upkeep_lines_between_looks == 0 && !keep_going()) {
                stopped = true;
                return;
            }
            const stored_line& line = lines[i];
            // The short circuit keeps lines without cells out of the header count. With two header
            // rows, a blank line followed by A, B and C gives A and B as the header and C as the
            // first data row.
            if (line.cells == 0 || table_rows++ < header_rows)
                continue;
            data_row row;
            row.cells = line.cells;
            cell_number(line.first, row.time);
            if (row.priced())
                cell_number(line.second, row.price);
            data_lines.push_back(i);
            rows.push_back(row);
        }
        if (rows.size() < fewest_rows)
            return;
        std::vector<char> bad;
        if (mark_bad_rows(rows, judged_width, limits, bad) == 0)
            return;
        std::vector<char> dropped(lines.size(), 0);
        // The window is applied after the judging, so count can be 0 although bad rows were found;
        // the file is then left alone. data_lines leads from a row back to its stored line.
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (bad[r] && window.holds(rows[r].time)) {
                dropped[data_lines[r]] = 1;
                times.push_back(rows[r].time);
                ++count;
            }
        if (count == 0)
            return;
        content.reserve(bytes.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!dropped[i])
                content.append(lines[i].bytes);
    });
    // keep_going is asked once more just before the write, so a stop that came after the last look
    // at the lines still leaves the file as it was.
    if (!read || count == 0 || stopped || (keep_going && !keep_going()))
        return 0;
    if (!rewrite_archive_file(writes, path, content, unwritten, count))
        return 0;
    // Reported after the write has succeeded, so the list names rows that are really gone;
    // appended, as one list gathers the rows of several day files.
    if (removed_times != nullptr)
        removed_times->insert(removed_times->end(), times.begin(), times.end());
    return count;
}

int filter_ts_in(share_file_writes& writes, const archive_location& archive, const std::string& symbol,
                 const std::string& market, const filter_limits& limits,
                 const filter_window& window, unwritten_files* unwritten = nullptr,
                 const std::function<bool()>& keep_going = {})
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    try {
        return filter_file(writes, folder + time_series_file_name(symbol, market), 0, ts_row_width,
                           limits, window, unwritten, keep_going);
    } catch (...) {
        return 0;
    }
}

} // namespace

bool is_empty_number_row(const std::vector<double>& row) { return row.empty(); }

filter_window filter_window::between(platform::TDateTime start, platform::TDateTime end)
{
    filter_window window;
    window.whole = false;
    window.start = start;
    window.end = end;
    return window;
}

bool filter_window::holds(platform::TDateTime time) const
{
    // Both edges are outside: from 10 to 12 a row at 11 is held and rows at 10 and 12 are not, and
    // with equal edges nothing is held. A default window ignores its edges.
    return whole || (start < time && time < end);
}

int filter_intraday_files(share_file_writes& writes, const archive_location& archive,
                          const std::string& symbol, const std::string& market,
                          platform::TDateTime first, platform::TDateTime last, double tolerance,
                          double upper_factor, double lower_factor,
                          const upkeep_progress& progress, unwritten_files* failed,
                          std::vector<double>* removed_times)
{
    return for_each_covered_day_file(
        archive, symbol, market, first, last,
        [&](const std::string& path) {
            return filter_file(writes, path, archive_header_rows, day_row_width,
                               {tolerance, upper_factor, lower_factor}, {}, failed, {},
                               removed_times);
        },
        progress, failed);
}

int filter_intraday_selection(share_file_writes& writes, const archive_location& archive,
                              const std::string& symbol, const std::string& market,
                              platform::TDateTime start, platform::TDateTime end,
                              double tolerance, double upper_factor, double lower_factor,
                              unwritten_files* unwritten, const upkeep_progress& progress)
{
    // The same span picks the day files and, inside them, the rows: the files at either end of the
    // span are judged whole but give up just the bad rows between start and end.
    const filter_window window = filter_window::between(start, end);
    return for_each_covered_day_file(
        archive, symbol, market, start, end,
        [&](const std::string& path) {
            return filter_file(writes, path, archive_header_rows, day_row_width,
                               {tolerance, upper_factor, lower_factor}, window, unwritten);
        },
        progress);
}

int filter_ts_selection(share_file_writes& writes, const archive_location& archive,
                        const std::string& symbol, const std::string& market,
                        platform::TDateTime start, platform::TDateTime end, double tolerance,
                        double upper_factor, double lower_factor, unwritten_files* unwritten,
                        const std::function<bool()>& keep_going)
{
    return filter_ts_in(writes, archive, symbol, market, {tolerance, upper_factor, lower_factor},
                        filter_window::between(start, end), unwritten, keep_going);
}
