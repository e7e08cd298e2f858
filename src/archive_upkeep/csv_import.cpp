#include "archive_upkeep/csv_import.h"
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/csv_line_feed.h"
#include "archive_upkeep/csv_titles.h"
#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "platform/data_path.h"
#include "text/conversions.h"
#include "text/date_pieces.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/text_tables.h"

namespace {

using csv_titles::column_order;
constexpr std::size_t csv_day_cells = csv_titles::day_cells;

// The blanks around a cell, built once: a history has millions of cells.
const byte_set& cell_blanks()
{
    static const byte_set blanks(" \t\r");
    return blanks;
}

// Short enough that the number cannot overflow an int.
bool all_digits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

const char* const csv_history_expected =
    "a title line, then one line a day: Date,Open,High,Low,Close,Volume,Adj Close (Adj Close may "
    "be left out; a title line that names these columns in another order is read by its "
    "names), the date as 27-Nov-06, 27/11/2006 or 2006-11-27 and every price and the volume a "
    "number";

std::string csv_left_out_text(const csv_reading& reading)
{
    if (reading.lines_left_out == 0)
        return {};
    return std::to_string(reading.lines_left_out) +
           (reading.lines_left_out == 1 ? " line was" : " lines were") +
           " left out, the first: " + reading.first_problem;
}

namespace {

// The cells of a line. Commas part the cells of a line that has any, and a cell between two
// commas that holds nothing is an empty cell, so that a missing price does not shift the
// cells after it into its place; blanks and tabs part the cells of a line without commas and
// the further cells after the adjusted close, which the end-of-day row keeps as cells.
std::vector<std::string> line_cells(std::string_view line)
{
    if (line.find(',') == std::string_view::npos)
        return split_string(line, " \t\r");
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(',', start);
        if (end == std::string_view::npos)
            end = line.size();
        pieces.emplace_back(trimmed_view(line.substr(start, end - start), cell_blanks()));
        start = end + 1;
    }
    // A line ending in a comma has no last cell.
    if (pieces.back().empty())
        pieces.pop_back();
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i < csv_day_cells) {
            cells.push_back(std::move(pieces[i]));
            continue;
        }
        for (auto& word : split_string(pieces[i], " \t"))
            cells.push_back(std::move(word));
    }
    return cells;
}

bool numeric_date_pieces(const std::string& cell, std::vector<std::string>& pieces)
{
    pieces = split_string(cell, "-/.");
    return pieces.size() == 3 &&
           std::all_of(pieces.begin(), pieces.end(), [](const std::string& p) {
               return !p.empty() && p.size() <= 9 &&
                      std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
           });
}

} // namespace

namespace {

// How often, in lines, progress is told and a stop looked for.
constexpr std::uint32_t lines_between_looks = 8192;

// The first cell of a day line as line_cells would give it.
std::string_view first_cell(std::string_view line)
{
    if (line.find(',') != std::string_view::npos)
        return trimmed_view(line.substr(0, line.find(',')), cell_blanks());
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string_view::npos)
        return {};
    const std::size_t end = line.find_first_of(" \t\r", start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

void note_left_out(csv_reading& reading, std::uint32_t number, const std::string& why)
{
    if (reading.lines_left_out++ == 0)
        reading.first_problem = "line " + std::to_string(number) + why;
}

// The day's cells after its date, appended to the history's cells.
void add_history_day(csv_history& history, platform::TDateTime date, std::uint32_t number,
                     const std::vector<std::string>& cells)
{
    csv_day day;
    day.date = date;
    day.offset = history.cells.size();
    day.line = number;
    for (std::size_t c = 1; c < cells.size(); ++c)
        history.cells.append(cells[c]).push_back(' ');
    day.length = static_cast<std::uint32_t>(history.cells.size() - day.offset);
    history.days.push_back(day);
}

// Servers list the newest day first and spreadsheets the oldest; some histories are in no
// order at all. Days of one date keep the order they had.
history_read finish_history(csv_history& history, const csv_progress& progress)
{
    std::stable_sort(history.days.begin(), history.days.end(),
                     [](const csv_day& a, const csv_day& b) { return a.date < b.date; });
    if (progress && !progress(1.0))
        return history_read::stopped;
    return history.days.empty() ? history_read::no_day : history_read::days;
}

// Whether the first line that holds anything starts the layout Save to File writes: the
// end-of-day header block ("<end_of_day>"), or a row whose date is a day number.
bool converted_layout(std::string_view line)
{
    if (line.starts_with(utf8_byte_order_mark))
        line.remove_prefix(utf8_byte_order_mark.size());
    line = trimmed_view(line, cell_blanks());
    if (line.starts_with("<end_of_day>"))
        return true;
    if (line.find(',') != std::string_view::npos)
        return false;
    // Day 2958465 is 31 Dec 9999: a larger number is no day ("20061127" is a date).
    double day = 0.0;
    return cell_number(first_cell(line), day) && day >= 1.0 && day <= 2958465.0;
}

// A history in the layout Save to File writes: up to four header lines, then rows of a day
// number and the cells after it, blank-separated, which are taken as they stand (their
// prices were scaled when they were converted).
template <typename make_feed>
history_read read_converted_history(const make_feed& feed_of, csv_history& history,
                                    const csv_progress& progress)
{
    csv_line_feed feed = feed_of();
    if (feed.failed())
        return history_read::unreadable;
    history.cells.reserve(static_cast<std::size_t>(feed.size()));
    csv_reading& out = history.reading;
    const auto leave_out = [&out](std::uint32_t number, const std::string& why) {
        note_left_out(out, number, why);
    };
    std::size_t headers_left = archive_header_rows;
    std::uint32_t number = 0;
    std::string_view line;
    while (feed.next(line)) {
        if (++number % lines_between_looks == 0 && progress &&
            !progress(feed.size() > 0 ? static_cast<double>(feed.done()) /
                                            static_cast<double>(feed.size())
                                      : 0.0))
            return history_read::stopped;
        if (number == 1 && line.starts_with(utf8_byte_order_mark))
            line.remove_prefix(utf8_byte_order_mark.size());
        if (trimmed_view(line, cell_blanks()).empty())
            continue;
        if (headers_left > 0 && history.days.empty() && out.lines_left_out == 0 &&
            is_eod_header_line(line)) {
            --headers_left;
            continue;
        }
        headers_left = 0;
        const std::vector<std::string> cells = split_string(line, " \t\r");
        if (cells.size() < csv_day_cells) {
            leave_out(number, " holds " + std::to_string(cells.size()) +
                                  (cells.size() == 1 ? " cell" : " cells") + " where " +
                                  std::to_string(csv_day_cells) + " are expected");
            continue;
        }
        double date = 0.0;
        if (!cell_number(cells[0], date))
            date = parse_eod_date(cells[0]);
        if (!(date >= 1.0) || date != std::floor(date)) {
            leave_out(number, ", column 1: \"" + cells[0] + "\" is no date");
            continue;
        }
        std::size_t bad = 0;
        double value = 0.0;
        for (std::size_t c = 1; c < csv_day_cells && bad == 0; ++c)
            if (!cell_number(cells[c], value))
                bad = c;
        if (bad != 0) {
            leave_out(number, ", column " + std::to_string(bad + 1) + ": \"" + cells[bad] +
                                  "\" is no number");
            continue;
        }
        add_history_day(history, date, number, cells);
    }
    if (feed.failed())
        return history_read::unreadable;
    return finish_history(history, progress);
}

// Whether the first line of the text that holds anything is in the layout Save to File
// writes (the pane after a Save, edited): such a text is read in that layout, not as columns
// of a CSV history. Nothing when the text cannot be read.
template <typename make_feed>
std::optional<bool> starts_converted(const make_feed& feed_of)
{
    csv_line_feed feed = feed_of();
    if (feed.failed())
        return std::nullopt;
    std::string_view line;
    while (feed.next(line))
        if (!trimmed_view(line, cell_blanks()).empty())
            return converted_layout(line);
    if (feed.failed())
        return std::nullopt;
    return false;
}

// What the first pass over a history finds: its titles, the order of its all-numeric dates
// and the room its days take.
struct history_survey {
    std::vector<std::string> titles;
    date_order order = date_order::day_first;
    std::size_t day_lines = 0;
    std::uint64_t size = 0;
};

// The orders the all-numeric dates of a history allow. Month first when some date can only be
// read that way (its second number is above 12) and none can only be read day first: a whole
// file is read in one order.
class date_order_votes {
public:
    void add(const std::string& cell)
    {
        if (!numeric_date_pieces(cell, pieces_) || pieces_[0].size() == 4)
            return;
        const int first = parse_day_number(pieces_[0]);
        const int second = parse_day_number(pieces_[1]);
        if (second > 12 && first <= 12)
            month_first_ = true;
        if (first > 12 && second <= 12)
            day_first_ = true;
    }
    date_order order() const
    {
        return month_first_ && !day_first_ ? date_order::month_first : date_order::day_first;
    }

private:
    bool month_first_ = false;
    bool day_first_ = false;
    std::vector<std::string> pieces_;
};

// The share of the work that reading goes on to tell `progress`, from `from` for `share` of it.
bool tell_feed_progress(const csv_progress& progress, const csv_line_feed& feed, double from,
                        double share)
{
    const double whole = feed.size() > 0 ? static_cast<double>(feed.size()) : 1.0;
    return !progress ||
           progress(from + share * std::min(1.0, static_cast<double>(feed.done()) / whole));
}

constexpr double first_pass_share = 0.2;

// The first pass: the title line and the order of the dates.
template <typename make_feed>
history_read survey_history(const make_feed& feed_of, const csv_progress& progress,
                            history_survey& survey)
{
    csv_line_feed feed = feed_of();
    if (feed.failed())
        return history_read::unreadable;
    bool title_seen = false;
    std::size_t date_column = 0;
    date_order_votes votes;
    std::string cell;
    std::uint32_t number = 0;
    std::string_view line;
    while (feed.next(line)) {
        if (++number % lines_between_looks == 0 &&
            !tell_feed_progress(progress, feed, 0.0, first_pass_share))
            return history_read::stopped;
        if (trimmed_view(line, cell_blanks()).empty())
            continue;
        if (!title_seen) {
            survey.titles = csv_titles::title_cells(line);
            title_seen = true;
            const column_order columns = csv_titles::columns_of(survey.titles);
            date_column = columns.by_name ? columns.at[0] : 0;
            continue;
        }
        ++survey.day_lines;
        if (date_column == 0) {
            cell.assign(first_cell(line));
        } else {
            const std::vector<std::string> cells = line_cells(line);
            cell = date_column < cells.size() ? cells[date_column] : std::string();
        }
        votes.add(cell);
    }
    if (feed.failed())
        return history_read::unreadable;
    survey.order = votes.order();
    survey.size = feed.size();
    return history_read::days;
}

// How the day lines of a history are read, from its title line.
struct history_columns {
    column_order columns;
    bool adjusted = true;   // the lines hold an adjusted close
    std::size_t needed = 0;  // cells a day line must hold
};

history_columns columns_of_history(const history_survey& survey)
{
    history_columns read;
    read.columns = csv_titles::columns_of(survey.titles);
    // The adjusted close may be missing only where the titles say so.
    const bool titles_lack_it =
        survey.titles.size() == 6 && !csv_titles::names_adjusted_close(survey.titles);
    read.adjusted = read.columns.by_name || !titles_lack_it;
    read.needed = read.columns.by_name ? read.columns.needed
                  : read.adjusted      ? csv_day_cells
                                       : csv_day_cells - 1;
    return read;
}

// One line after the titles: its day, added to the history, or a note of why it is left out.
void convert_day_line(std::string_view line, std::uint32_t number, const history_survey& survey,
                      const history_columns& read, csv_history& history)
{
    const column_order& columns = read.columns;
    const std::vector<std::string>& titles = survey.titles;
    std::vector<std::string> cells = line_cells(line);
    if (cells.size() < read.needed) {
        note_left_out(history.reading, number,
                      " holds " + std::to_string(cells.size()) +
                          (cells.size() == 1 ? " cell" : " cells") + " where " +
                          std::to_string(read.needed) + " are expected");
        return;
    }
    if (columns.by_name)
        cells = csv_titles::cells_by_name(cells, columns);
    const platform::TDateTime date = parse_eod_date(cells[0], survey.order);
    if (date == -1.0) {
        note_left_out(history.reading, number,
                      ", " + csv_titles::column_name(titles, columns.at[0]) + ": \"" + cells[0] +
                          "\" is no date");
        return;
    }
    if (!read.adjusted)
        cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(read.needed), cells[4]);
    // A price or volume that is no number ("n/a", a cut cell) makes no day: the archive's
    // reader would refuse the row, and a scale taken from it would zero the prices.
    double values[csv_day_cells] = {};
    std::size_t bad = 0;
    for (std::size_t c = 1; c < csv_day_cells && bad == 0; ++c)
        if (!cell_number(cells[c], values[c]))
            bad = c;
    if (bad != 0) {
        const std::size_t column =
            columns.by_name && columns.at[bad] != column_order::none ? columns.at[bad] : bad;
        note_left_out(history.reading, number,
                      ", " + csv_titles::column_name(titles, column) +
                          (cells[bad].empty() ? std::string(" is empty")
                                              : ": \"" + cells[bad] + "\" is no number"));
        return;
    }
    const double close = values[4];
    const double adjusted_close = values[6];
    // Scaled to the adjusted close, so that splits and dividends leave no steps in the
    // history; a row without a close cannot be scaled and stays as it was.
    if (close != 0.0) {
        const double factor = adjusted_close / close;
        for (std::size_t c = 1; c <= 3; ++c)
            cells[c] = double_to_string(values[c] * factor);
        cells[4] = cells[6];
    }
    add_history_day(history, date, number, cells);
}

// Reading a history: the first pass finds the titles and the order of the dates, the second
// converts the lines. Both passes share the share of the work told to `progress`.
template <typename make_feed>
history_read read_history(const make_feed& feed_of, csv_history& history,
                          const csv_progress& progress)
{
    history = csv_history();
    const std::optional<bool> converted = starts_converted(feed_of);
    if (!converted)
        return history_read::unreadable;
    if (*converted)
        return read_converted_history(feed_of, history, progress);
    history_survey survey;
    if (const history_read surveyed = survey_history(feed_of, progress, survey);
        surveyed != history_read::days)
        return surveyed;
    // Room for what the lines become at once: the cells grow a little where prices are
    // scaled, and a buffer that doubled late would hold twice the history.
    history.days.reserve(survey.day_lines);
    history.cells.reserve(static_cast<std::size_t>(survey.size + survey.size / 4));
    const history_columns read = columns_of_history(survey);
    if (!read.columns.problem.empty()) {
        history.reading.first_problem = read.columns.problem;
        return history_read::titles_refused;
    }
    csv_line_feed feed = feed_of();
    if (feed.failed())
        return history_read::unreadable;
    bool title_seen = false;
    std::uint32_t number = 0;
    std::string_view line;
    // Every line after the titles, the last one included, is a day when it has its cells and
    // a date: a trailer the server appends has neither.
    while (feed.next(line)) {
        if (++number % lines_between_looks == 0 &&
            !tell_feed_progress(progress, feed, first_pass_share, 1.0 - first_pass_share))
            return history_read::stopped;
        if (trimmed_view(line, cell_blanks()).empty())
            continue;
        if (title_seen)
            convert_day_line(line, number, survey, read, history);
        title_seen = true;
    }
    if (feed.failed())
        return history_read::unreadable;
    return finish_history(history, progress);
}

} // namespace

history_read read_csv_history_text(std::string_view text, csv_history& history,
                                   const csv_progress& progress)
{
    return read_history([&] { return csv_line_feed(text); }, history, progress);
}

history_read read_csv_history_file(const std::string& path, csv_history& history,
                                   const csv_progress& progress)
{
    // A history that must be decoded whole is decoded once, not once a pass.
    if (const std::optional<outside_file> whole = csv_line_feed::decoded_whole(path)) {
        if (!whole->read()) {
            history = csv_history();
            return history_read::unreadable;
        }
        const std::string_view text = whole->text;
        return read_history([&] { return csv_line_feed(text); }, history, progress);
    }
    return read_history([&] { return csv_line_feed(path); }, history, progress);
}

bool csv_history_rows(const std::string& text, string_matrix& rows, csv_reading* reading)
{
    csv_history history;
    const history_read read = read_csv_history_text(text, history);
    if (reading != nullptr)
        *reading = history.reading;
    rows.clear();
    rows.reserve(history.days.size());
    for (const csv_day& day : history.days) {
        auto& row = rows.emplace_back();
        row.push_back(double_to_string(day.date));
        for (auto& cell : split_string(history.cells_of(day), " "))
            row.push_back(std::move(cell));
    }
    return read == history_read::days;
}

platform::TDateTime parse_eod_date(const std::string& text, date_order order)
{
    try {
        const std::size_t cut = text.find_first_of("-/.");
        if (cut == std::string::npos)
            return -1.0;
        const char delimiter[] = {text[cut], '\0'};
        const std::vector<std::string> pieces = split_string(text, delimiter);
        if (pieces.size() != 3)
            return -1.0;
        // Year first ("2006-11-27"), else day or month first.
        const bool year_first = pieces[0].size() == 4 && all_digits(pieces[0]);
        const std::string& day_text = year_first ? pieces[2] : pieces[0];
        std::string month_text = pieces[1];
        const std::string& year_text = year_first ? pieces[0] : pieces[2];
        if (!all_digits(day_text) || !all_digits(year_text))
            return -1.0;
        int day = parse_day_number(day_text);
        int month = parse_month_name(month_text);
        if (month == 0) {
            if (!all_digits(month_text))
                return -1.0;
            month = parse_day_number(month_text);
            if (!year_first && order == date_order::month_first)
                std::swap(day, month);
        }
        const int year = parse_year_number(expand_two_digit_year(year_text));
        platform::TDateTime date = 0.0;
        if (!platform::TryEncodeDate(year, month, day, date))
            return -1.0;
        // The archive holds days from 31 Dec 1899 (day 1) on: a year such as "0206" is a slip,
        // and a row of it would be refused when read back.
        if (date < 1.0)
            return -1.0;
        return date;
    } catch (...) {
        return -1.0;
    }
}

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

history_write write_history_days(const csv_history& history, const std::string& path,
                                 const std::string& header, listed_days& repeated,
                                 const csv_progress& progress)
{
    repeated = listed_days();
    return write_rows_in_place(history, path, header, progress, &repeated);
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

history_write merge_history_into_eod(const csv_history& history, const std::string& eod_path,
                                     const std::string& symbol, const std::string& market,
                                     eod_merge_report& report, const csv_progress& progress)
{
    share_file_writes writes({});
    std::lock_guard guard(instrument_folder_lock(file_folder(eod_path)));
    const history_write merged =
        merge_history_into_eod(writes, history, eod_path, symbol, market, report, progress);
    if (merged != history_write::written)
        return merged;
    return put_in_place(writes);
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

bool write_eod_from_csv(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market)
{
    csv_history history;
    listed_days repeated;
    return read_history_file(csv_path, history) &&
           write_history_days(history, eod_path, write_eod_header(symbol, market), repeated) ==
               history_write::written;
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

bool merge_csv_with_eod(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market)
{
    csv_history history;
    if (!read_history_file(csv_path, history))
        return false;
    eod_merge_report report;
    return merge_history_into_eod(history, eod_path, symbol, market, report) ==
           history_write::written;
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
