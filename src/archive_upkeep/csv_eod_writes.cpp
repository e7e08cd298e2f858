// The converted histories of csv_import.h written as end-of-day files: on their own, over a
// share's file or merged into it, piece by piece through the command's writes.
#include "archive_upkeep/csv_import.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "platform/files.h"
#include "text/conversions.h"
#include "text/file_text.h"

namespace {

// Pieces of output are gathered up to this size before they go to the file.
constexpr std::size_t write_piece = 1 << 20;
constexpr std::size_t rows_between_looks = 8192;

bool is_row_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The cells of a stored row, one after another.
class cell_walk {
public:
    explicit cell_walk(std::string_view row) : row_(row) {}
    bool next(std::string_view& cell)
    {
        while (at_ < row_.size() && is_row_blank(row_[at_]))
            ++at_;
        if (at_ >= row_.size())
            return false;
        const std::size_t start = at_;
        while (at_ < row_.size() && !is_row_blank(row_[at_]))
            ++at_;
        cell = row_.substr(start, at_ - start);
        return true;
    }

private:
    std::string_view row_;
    std::size_t at_ = 0;
};

// A row of the stored file, with the sort key of its date cell: dates that are no number sort
// as day 0, after the numeric ones of that day and among themselves by text, so that equal
// texts always stand together.
struct stored_row {
    double day = 0.0;
    bool numeric = false;
    std::string_view date;
    std::string_view text;  // the whole line
};

bool earlier_stored(const stored_row& a, const stored_row& b)
{
    if (a.day != b.day)
        return a.day < b.day;
    if (a.numeric != b.numeric)
        return a.numeric;
    return !a.numeric && a.date < b.date;
}

bool same_stored_day(const stored_row& a, const stored_row& b)
{
    if (a.numeric && b.numeric)
        return a.day == b.day;
    return a.date == b.date;
}

// A stored row whose date is no plain number, when it can be read as a day after all: a
// byte-order mark before it (a file an editor saved, pasted under a header), cells separated
// by commas ("45965,200,...") and a date written out ("2025-11-04", "04-Nov-2025",
// day before month when only numbers) give the row in the archive's layout, held in `tidied`,
// with the date as its day number. Any other row stays as it stands.
void tidy_stored_row(stored_row& row, std::deque<std::string>& tidied)
{
    std::string line(row.text);
    if (std::string_view(line).starts_with(utf8_byte_order_mark))
        line.erase(0, utf8_byte_order_mark.size());
    std::replace(line.begin(), line.end(), ',', ' ');
    cell_walk cells(line);
    std::string_view first;
    if (!cells.next(first))
        return;
    double day = 0.0;
    if (!cell_number(first, day)) {
        day = parse_eod_date(std::string(first), date_order::day_first);
        if (!(day >= 1.0))
            return;
    }
    std::string out = double_to_string(day);
    std::string_view cell;
    while (cells.next(cell))
        out.append(" ").append(cell);
    const std::string& kept = tidied.emplace_back(std::move(out));
    row.text = kept;
    row.date = std::string_view(kept).substr(0, kept.find(' '));
    row.day = day;
    row.numeric = true;
}

// The stored row in the archive's layout.
void append_stored_row(std::string& out, std::string_view line)
{
    cell_walk cells(line);
    std::string_view cell;
    while (cells.next(cell))
        out.append(cell).push_back(' ');
    out.push_back('\n');
}

void append_history_row(std::string& out, const csv_history& history, const csv_day& day)
{
    out.append(double_to_string(day.date)).push_back(' ');
    out.append(history.cells_of(day));
    out.push_back('\n');
}

// Whether the history's day gives the stored row's figures: the same cells after the date,
// each the same text or the same number.
bool same_figures(const csv_history& history, const csv_day& day, std::string_view stored_line)
{
    cell_walk stored(stored_line);
    cell_walk imported(history.cells_of(day));
    std::string_view a;
    std::string_view b;
    stored.next(a);  // the date
    for (;;) {
        const bool more_a = stored.next(a);
        const bool more_b = imported.next(b);
        if (more_a != more_b)
            return false;
        if (!more_a)
            return true;
        if (a == b)
            continue;
        double x = 0.0;
        double y = 0.0;
        if (!cell_number(a, x) || !cell_number(b, y) || x != y)
            return false;
    }
}

// Output gathered into pieces that go to the command's copy of the file as they fill.
class piece_writer {
public:
    explicit piece_writer(share_file_writes::piece_copy& file) : file_(file)
    {
        piece_.reserve(write_piece + 4096);
    }
    std::string& text() { return piece_; }
    bool flush_when_full() { return piece_.size() < write_piece || flush(); }
    bool flush()
    {
        const bool ok = file_.write(piece_);
        piece_.clear();
        return ok;
    }

private:
    share_file_writes::piece_copy& file_;
    std::string piece_;
};

// How a copy that could not be written ended: stopped when the command's writes heard a stop.
history_write copy_not_written(const share_file_writes& writes)
{
    return writes.stopped() ? history_write::stopped : history_write::failed;
}

} // namespace

namespace {

// The rows of the history after the header; with `repeated`, a date only once, by its first
// line, the further lines of it listed there.
history_write write_rows(share_file_writes& writes, const csv_history& history,
                         const std::string& path, const std::string& header,
                         const csv_progress& progress, listed_days* repeated)
{
    std::lock_guard guard(instrument_folder_lock(file_folder(path)));
    share_file_writes::piece_copy* const file = writes.start_copy(path);
    if (file == nullptr)
        return copy_not_written(writes);
    piece_writer out(*file);
    out.text() = header;
    const std::size_t total = history.days.size();
    for (std::size_t i = 0; i < total; ++i) {
        if (i % rows_between_looks == 0 && progress &&
            !progress(static_cast<double>(i) / static_cast<double>(total)))
            return history_write::stopped;
        const csv_day& day = history.days[i];
        if (repeated != nullptr && i > 0 && history.days[i - 1].date == day.date) {
            repeated->add(day.date, day.line);
            continue;
        }
        append_history_row(out.text(), history, day);
        if (!out.flush_when_full())
            return copy_not_written(writes);
    }
    return out.flush() && file->finish() ? history_write::written : copy_not_written(writes);
}

// The command's copy takes its file's place: failed, errno saying why, when it cannot.
history_write put_in_place(share_file_writes& writes)
{
    const share_file_writes::commit_result committed = writes.commit();
    if (committed)
        return history_write::written;
    errno = committed.failed().empty() ? 0 : committed.failed().front().error;
    return history_write::failed;
}

// A command of its own: the copy takes the file's place as it ends.
history_write write_rows_in_place(const csv_history& history, const std::string& path,
                                  const std::string& header, const csv_progress& progress,
                                  listed_days* repeated)
{
    share_file_writes writes({});
    std::lock_guard guard(instrument_folder_lock(file_folder(path)));
    const history_write written = write_rows(writes, history, path, header, progress, repeated);
    if (written != history_write::written)
        return written;
    return put_in_place(writes);
}

} // namespace

history_write write_history_rows(const csv_history& history, const std::string& path,
                                 const std::string& header, const csv_progress& progress)
{
    return write_rows_in_place(history, path, header, progress, nullptr);
}

history_write write_history_days(share_file_writes& writes, const csv_history& history,
                                 const std::string& path, const std::string& header,
                                 listed_days& repeated, const csv_progress& progress)
{
    repeated = listed_days();
    return write_rows(writes, history, path, header, progress, &repeated);
}

namespace {

// The rows of a stored end-of-day file, in date order, and the lines of its header block.
struct stored_rows {
    std::size_t header_lines = 0;
    std::vector<stored_row> rows;
    std::deque<std::string> tidied;  // rows written in the archive's layout, see tidy_stored_row
};

// The header block is the lines the file starts with that look like one ("<end_of_day>",
// " <symbol> ABC </symbol>" ...), four at most: a file cut or edited by hand may have lost
// some of them, and rows saved on their own have none. A day row starts with its date, which
// holds digits whatever its form, and is never taken for a header line. Every other line that
// holds a cell is a row, kept.
void read_stored_rows(std::string_view all, stored_rows& stored)
{
    if (all.starts_with(utf8_byte_order_mark))
        all.remove_prefix(utf8_byte_order_mark.size());
    stored.header_lines = eod_header_lines(all);
    std::size_t headers_left = stored.header_lines;
    for (std::size_t at = 0; at < all.size();) {
        std::size_t end = all.find('\n', at);
        if (end == std::string_view::npos)
            end = all.size();
        const std::string_view line = all.substr(at, end - at);
        at = end + 1;
        cell_walk cells(line);
        std::string_view date;
        if (!cells.next(date))
            continue;
        if (headers_left > 0) {
            --headers_left;
            continue;
        }
        stored_row row;
        row.date = date;
        row.text = line;
        row.numeric = cell_number(date, row.day);
        if (!row.numeric)
            tidy_stored_row(row, stored.tidied);
        stored.rows.push_back(row);
    }
    std::stable_sort(stored.rows.begin(), stored.rows.end(), earlier_stored);
}

// Both lists are in date order: one walk gives one row per date, the history's first line of
// a date taking the place of the file's rows of that date.
history_write merge_rows(const csv_history& history, const std::vector<stored_row>& stored,
                         piece_writer& out, eod_merge_report& report,
                         const csv_progress& progress)
{
    const std::vector<csv_day>& days = history.days;
    const std::size_t total = days.size() + stored.size();
    std::size_t i = 0;
    std::size_t j = 0;
    std::size_t steps = 0;
    while (i < days.size() || j < stored.size()) {
        if (++steps % rows_between_looks == 0 && progress &&
            !progress(static_cast<double>(i + j) / static_cast<double>(total)))
            return history_write::stopped;
        stored_row imported;
        if (i < days.size()) {
            imported.day = days[i].date;
            imported.numeric = true;
        }
        const bool take_stored =
            i == days.size() || (j < stored.size() && earlier_stored(stored[j], imported));
        if (take_stored) {
            append_stored_row(out.text(), stored[j].text);
            const stored_row& kept = stored[j];
            for (++j; j < stored.size() && same_stored_day(kept, stored[j]); ++j)
                ++report.stored_repeats;
        } else {
            const csv_day& day = days[i];
            append_history_row(out.text(), history, day);
            if (j < stored.size() && same_stored_day(stored[j], imported)) {
                if (same_figures(history, day, stored[j].text))
                    report.unchanged.add(day.date);
                else
                    report.replaced.add(day.date);
                const stored_row& dropped = stored[j];
                for (++j; j < stored.size() && same_stored_day(dropped, stored[j]); ++j)
                    ++report.stored_repeats;
            } else {
                ++report.new_days;
            }
            for (++i; i < days.size() && days[i].date == day.date; ++i)
                report.repeated.add(days[i].date, days[i].line);
        }
        if (!out.flush_when_full())
            return history_write::failed;
    }
    if (progress && !progress(1.0))
        return history_write::stopped;
    return history_write::written;
}

// The stored file, read under its folder's lock; failed when it cannot be read or holds
// nothing to merge into (errno 0).
history_write read_stored_eod(const std::string& eod_path, std::string& stored_text,
                              stored_rows& stored)
{
    errno = 0;
    if (!load_file_bytes(eod_path, stored_text)) {
        // The reader refuses a folder without a call failing.
        if (errno == 0)
            errno = EISDIR;
        return history_write::failed;
    }
    read_stored_rows(stored_text, stored);
    // An empty file is no end-of-day file to merge into.
    if (stored.header_lines == 0 && stored.rows.empty()) {
        errno = 0;
        return history_write::failed;
    }
    return history_write::written;
}

} // namespace

history_write merge_history_into_eod(share_file_writes& writes, const csv_history& history,
                                     const std::string& eod_path, const std::string& symbol,
                                     const std::string& market, eod_merge_report& report,
                                     const csv_progress& progress)
{
    report = eod_merge_report();
    std::lock_guard guard(instrument_folder_lock(file_folder(eod_path)));
    std::string stored_text;
    stored_rows stored;
    if (const history_write read = read_stored_eod(eod_path, stored_text, stored);
        read != history_write::written)
        return read;
    share_file_writes::piece_copy* const file = writes.start_copy(eod_path);
    if (file == nullptr)
        return copy_not_written(writes);
    piece_writer out(*file);
    out.text() = write_eod_header(symbol, market);
    const history_write merged = merge_rows(history, stored.rows, out, report, progress);
    if (merged != history_write::written)
        return writes.stopped() ? history_write::stopped : merged;
    return out.flush() && file->finish() ? history_write::written : copy_not_written(writes);
}

namespace {

bool read_history_file(const std::string& csv_path, csv_history& history)
{
    return read_csv_history_file(csv_path, history) == history_read::days;
}

} // namespace

bool convert_csv_to_eod(const std::string& csv_path, const std::string& output_path)
{
    csv_history history;
    return read_history_file(csv_path, history) &&
           write_history_rows(history, output_path, std::string()) == history_write::written;
}

eod_replacement replace_eod_file(share_file_writes& writes, const std::string& eod_path,
                                 bool keep_old)
{
    eod_replacement replaced;
    std::error_code ec;
    const bool keep = keep_old && std::filesystem::exists(eod_path, ec);
    int error = 0;
    const share_file_writes::commit_result committed = writes.commit([&] {
        if (!keep)
            return true;
        replaced.kept = platform::keep_file_aside(eod_path);
        replaced.not_kept = replaced.kept.empty();
        error = errno;
        return !replaced.not_kept;
    });
    const std::vector<share_file_writes::failure>& failed = committed.failed();
    if (committed) {
        replaced.outcome = history_write::written;
        return replaced;
    }
    // Nothing replaced: the file is as its kept name holds it, which goes again.
    if (!replaced.kept.empty())
        std::filesystem::remove(replaced.kept, ec);
    replaced.kept.clear();
    if (!failed.empty())
        error = failed.front().error;
    replaced.outcome = writes.stopped() ? history_write::stopped : history_write::failed;
    errno = replaced.outcome == history_write::stopped ? 0 : error;
    return replaced;
}

namespace {

// The command's writes, heard by `stop_asked` at every look.
share_file_writes::stop_question stop_question_of(const std::function<bool()>& stop_asked)
{
    return [&stop_asked](const file_write_step&) { return stop_asked && stop_asked(); };
}

} // namespace

bool overwrite_eod_from_csv(const archive_location& archive, const std::string& csv_path,
                            const std::string& symbol, const std::string& market,
                            std::string* kept, const std::function<bool()>& stop_asked)
{
    const std::string eod_path = eod_file_path(archive, symbol, market);
    csv_history history;
    if (eod_path.empty() || !read_history_file(csv_path, history))
        return false;
    eod_replacement replaced;
    run_in_share_turn(file_folder(eod_path), stop_asked, [&] {
        share_file_writes writes(stop_question_of(stop_asked));
        std::lock_guard guard(instrument_folder_lock(file_folder(eod_path)));
        listed_days repeated;
        if (write_history_days(writes, history, eod_path, write_eod_header(symbol, market),
                               repeated) == history_write::written)
            replaced = replace_eod_file(writes, eod_path, true);
    });
    if (kept != nullptr)
        *kept = replaced.kept;
    return replaced.outcome == history_write::written;
}

bool merge_csv_into_eod_file(const archive_location& archive, const std::string& csv_path,
                             const std::string& symbol, const std::string& market,
                             const std::function<bool()>& stop_asked)
{
    const std::string eod_path = eod_file_path(archive, symbol, market);
    csv_history history;
    if (eod_path.empty() || !read_history_file(csv_path, history))
        return false;
    bool written = false;
    run_in_share_turn(file_folder(eod_path), stop_asked, [&] {
        share_file_writes writes(stop_question_of(stop_asked));
        std::lock_guard guard(instrument_folder_lock(file_folder(eod_path)));
        eod_merge_report report;
        written = merge_history_into_eod(writes, history, eod_path, symbol, market, report) ==
                      history_write::written &&
                  put_in_place(writes) == history_write::written;
    });
    return written;
}
