/*
 * Supplies the shared steps with which archive tools walk, read, lay out and rewrite a share's
 * files. A date range becomes a span of whole days, and the walk hands each day's path to the
 * caller's function. File text is cut into lines that are views into the caller's bytes, and rows
 * go back out as text with a blank after each cell. A rewrite first makes a copy through the
 * command's writes; the file itself changes at the commit, so a caller has to commit after its
 * last rewrite. Failures are gathered in a list the caller may leave out.
 */
#include "archive_upkeep/archive_upkeep.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

#include <QCoreApplication>
#include <QThread>

#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "platform/files.h"
#include "text/conversions.h"
#include "text/string_helpers.h"
#include "market/market_tables.h"

namespace {

// Outside these the platform's dates have no calendar day (years 1 to 9999).
constexpr double earliest_day = -693593.0;
constexpr double latest_day = 2958465.0;

// A day row with the sort key of its date cell.
struct dated_row {
    double day = 0.0;
    bool numeric = false;
    const std::vector<std::string>* row = nullptr;

    // Needs a row with at least one cell, since front() of an empty vector is undefined.
    const std::string& date_text() const { return row->front(); }
};

// Dates that are no number sort as day 0, after the numeric ones of that day and among
// themselves by text, so that equal texts always stand together.
bool earlier_row(const dated_row& a, const dated_row& b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.numeric != b.numeric)
        return a.numeric;
    // Two numeric rows of one day compare as equal here, which leaves their order to the stable
    // sort.
    return !a.numeric && a.date_text() < b.date_text();
}

bool same_day(const dated_row& a, const dated_row& b)
{
    // Numbers are compared by value, so "45965" and "45965.0" are one day. A number and a text
    // that is none differ as texts too, so a text sorted at day 0 is not merged with a numeric 0.
    if (a.numeric && b.numeric)
        return a.day == b.day;
    return a.date_text() == b.date_text();
}

} // namespace

day_span covered_days(platform::TDateTime first, platform::TDateTime last)
{
    day_span span;
    // The finite test is needed besides the comparison: with a NaN, last < first is false and the
    // range would pass.
    if (!std::isfinite(first) || !std::isfinite(last) || last < first)
        return span;
    const double first_day = std::max(std::floor(first), earliest_day);
    const double last_day = std::min(std::floor(last), latest_day);
    // A range wholly outside the calendar ends up reversed by the clamping and gives the empty
    // span.
    if (last_day < first_day)
        return span;
    span.first_day = first_day;
    // From 45964.625 to 45965.4 the floors are 45964 and 45965, so the count is 2. The clamping
    // keeps the count at 3652059 or less, which fits an int.
    span.count = static_cast<int>(last_day - first_day) + 1;
    return span;
}

int for_each_covered_day_file(const archive_location& archive, const std::string& symbol,
                              const std::string& market, platform::TDateTime first,
                              platform::TDateTime last,
                              const std::function<int(const std::string& path)>& rewrite,
                              const upkeep_progress& progress, unwritten_files* failed)
{
    const day_span days = covered_days(first, last);
    if (days.count == 0)
        return 0;
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    // Without this the path would be a bare file name, taken relative to the current directory.
    if (folder.empty())
        return 0;
    int total = 0;
    for (int i = 0; i < days.count; ++i) {
        // Nothing here checks that the day has a file, so `rewrite` must cope with a path where
        // none exists.
        const std::string path = folder + intraday_file_name(symbol, days.first_day + i);
        try {
            total += rewrite(path);
        } catch (const std::exception& e) {
            if (failed != nullptr)
                failed->push_back({path, e.what()});
        } catch (...) {
            if (failed != nullptr)
                failed->push_back({path, "an unknown fault"});
        }
        // Asked after a failed day as well; a stop still returns the total of the days done so
        // far.
        if (progress && !progress(i + 1, days.count))
            break;
    }
    return total;
}

std::vector<std::pair<std::string, std::string>> group_shares(market_tables tables,
                                                              const std::string& group)
{
    const auto keys =
        tables.read([&](const market_info& m) { return m.get_group_members(group); });
    std::vector<std::pair<std::string, std::string>> shares;
    if (!keys)
        return shares;
    shares.reserve(keys->size());
    for (const auto& key : *keys) {
        std::vector<std::string> pieces = split_string(key, ".");
        if (pieces.size() == 2)
            shares.emplace_back(std::move(pieces[0]), std::move(pieces[1]));
    }
    return shares;
}

void process_pending_messages()
{
    // Handlers run inside this call, so a caller must expect window state to have changed when it
    // returns.
    QCoreApplication* const app = QCoreApplication::instance();
    if (app != nullptr && QThread::currentThread() == app->thread())
        QCoreApplication::processEvents();
}

bool cell_number(std::string_view cell, double& value)
{
    if (try_string_to_double(cell, value))
        return true;
    // Sorting by date relies on this 0 for text cells, whatever the failed parse left in value.
    value = 0.0;
    return false;
}

std::vector<stored_line> stored_lines(std::string_view bytes)
{
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    std::vector<stored_line> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        const std::size_t line_end = bytes.find('\n', begin);
        // The line feed stays with its line, so the lines' bytes joined together give the input
        // again: "a b\nc" becomes "a b\n" and "c". A line feed at the very end starts no further
        // line.
        const std::size_t next = line_end == std::string_view::npos ? bytes.size() : line_end + 1;
        stored_line line;
        line.bytes = bytes.substr(begin, next - begin);
        begin = next;
        const std::string_view text = line.bytes;
        std::size_t i = 0;
        for (;;) {
            while (i < text.size() && blank(text[i]))
                ++i;
            if (i == text.size())
                break;
            const std::size_t start = i;
            while (i < text.size() && !blank(text[i]))
                ++i;
            const std::string_view cell = text.substr(start, i - start);
            if (line.cells == 0)
                line.first = cell;
            else if (line.cells == 1)
                line.second = cell;
            ++line.cells;
        }
        // Lines without a cell are listed too, so that a rewrite can keep them.
        lines.push_back(line);
    }
    return lines;
}

void append_row_text(std::string& out, const std::vector<std::string>& row)
{
    for (const auto& cell : row) {
        out.append(cell);
        out.push_back(' ');
    }
    out.push_back('\n');
}

void append_table_text(std::string& out, const string_matrix& rows, std::size_t first,
                       std::size_t last)
{
    // The default `last` is the largest size_t and is cut to the row count here; a `first` past
    // the end writes nothing.
    last = std::min(last, rows.size());
    for (std::size_t r = first; r < last; ++r)
        append_row_text(out, rows[r]);
}

void append_day_rows_by_date(std::string& out,
                             const std::vector<const std::vector<std::string>*>& rows)
{
    std::vector<dated_row> dated;
    dated.reserve(rows.size());
    for (const auto* row : rows) {
        dated_row d;
        d.row = row;
        d.numeric = cell_number(row->front(), d.day);
        dated.push_back(d);
    }
    // Stability makes the first row given for a date the first of its run, the one that is kept.
    std::stable_sort(dated.begin(), dated.end(), earlier_row);
    const dated_row* kept = nullptr;
    for (const auto& row : dated) {
        // Comparing with the last row written is enough because rows of one date stand together.
        // Dates 45965, 45964, 45965 give 45964 and then the first 45965. The pointer stays valid
        // as `dated` no longer changes.
        if (kept != nullptr && same_day(*kept, row))
            continue;
        append_row_text(out, *row.row);
        kept = &row;
    }
}

bool rewrite_archive_file(share_file_writes& writes, const std::string& path,
                          std::string_view content, unwritten_files* unwritten, int counted)
{
    // Cleared so that a failure that sets no errno is not reported with the reason of an earlier
    // call.
    errno = 0;
    if (writes.write(path, content, counted))
        return true;
    // A stop heard: the file is as it was, and the command says so.
    if (writes.stopped())
        return false;
    // Taken before the strings are built, as those steps may change errno.
    const int error = errno;
    if (unwritten != nullptr)
        unwritten->push_back({path, platform::system_reason(error)});
    return false;
}

share_file_writes::commit_result commit_archive_files(share_file_writes& writes,
                                                      unwritten_files* unwritten,
                                                      const std::function<bool()>& before)
{
    share_file_writes::commit_result committed = writes.commit(before);
    if (unwritten != nullptr)
        for (const share_file_writes::failure& file : committed.failed())
            unwritten->push_back({file.path, platform::system_reason(file.error)});
    return committed;
}

int rewrite_folder_files(const std::string& folder, unwritten_files* unwritten,
                         const std::function<int(share_file_writes& writes)>& write,
                         const std::function<bool()>& stop_asked)
{
    // Stays 0 when the turn ends without the function below having run.
    int done = 0;
    run_in_share_turn(folder, stop_asked, [&] {
        share_file_writes writes(
            [&stop_asked](const file_write_step&) { return stop_asked && stop_asked(); });
        // Declared after `writes`, so the lock is released before `writes` is destroyed; the
        // commit below still runs under it. With an empty folder name no lock is taken.
        std::unique_lock<platform::critical_section> folder_guard;
        if (!folder.empty())
            folder_guard = std::unique_lock(instrument_folder_lock(folder));
        const int written = write(writes);
        // The answer of `write` counts once the commit has succeeded in full; one failed rename
        // makes it 0.
        done = commit_archive_files(writes, unwritten) ? written : 0;
    });
    return done;
}
