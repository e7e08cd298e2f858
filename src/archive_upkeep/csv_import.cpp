#include "archive_upkeep/csv_import.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/csv_line_feed.h"
#include "archive_upkeep/csv_titles.h"
#include "archive/eod_file.h"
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
