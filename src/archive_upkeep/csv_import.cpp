#include "archive_upkeep/csv_import.h"
#include "platform/files.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/eod_file.h"
#include "platform/data_path.h"
#include "text/conversions.h"
#include "text/date_pieces.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/text_tables.h"

namespace {

constexpr std::size_t csv_day_cells = 7;     // date, open, high, low, close, volume, adjusted
constexpr std::size_t eod_header_rows = 4;

// Short enough that the number cannot overflow an int.
bool all_digits(std::string_view text)
{
    if (text.empty() || text.size() > 9)
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The end-of-day rows of a CSV history, oldest day first. False when the file cannot be read
// or holds no day that can be stored.
bool read_csv_history(const std::string& csv_path, string_matrix& rows)
{
    std::string text;
    if (!append_file_to_string(text, csv_path))
        return false;
    return csv_history_rows(std::move(text), rows);
}

bool write_rows(const std::string& path, std::string content, const string_matrix& rows)
{
    append_table_text(content, rows);
    std::lock_guard guard(archive_file_lock(path));
    return platform::replace_file_contents(path, content);
}

} // namespace

const char* const csv_history_expected =
    "a title line, then one line a day: Date,Open,High,Low,Close,Volume,Adj Close (Adj Close may "
    "be left out), the date as 27-Nov-06, 27/11/2006 or 2006-11-27 and every price and the "
    "volume a number";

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
        pieces.emplace_back(trimmed_view(line.substr(start, end - start), " \t\r"));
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

// The column titles of the first line, commas parting them when there are any ("Adj Close"
// is one title).
std::vector<std::string> title_cells(std::string_view line)
{
    if (line.find(',') == std::string_view::npos)
        return split_string(line, " \t\r");
    std::vector<std::string> titles = split_string(line, ",");
    for (auto& t : titles)
        trim_chars(t, " \t\r");
    return titles;
}

bool names_adjusted_close(const std::vector<std::string>& titles)
{
    return std::any_of(titles.begin(), titles.end(), [](const std::string& t) {
        return to_upper_copy(t).find("ADJ") != std::string::npos;
    });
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

// Month first when some all-numeric date can only be read that way (its second number is
// above 12) and none can only be read day first: a whole file is read in one order.
date_order order_of_dates(const std::vector<std::vector<std::string>>& lines)
{
    bool month_first = false;
    bool day_first = false;
    std::vector<std::string> pieces;
    for (const auto& cells : lines) {
        if (cells.empty() || !numeric_date_pieces(cells[0], pieces) || pieces[0].size() == 4)
            continue;
        const int first = parse_day_number(pieces[0]);
        const int second = parse_day_number(pieces[1]);
        if (second > 12 && first <= 12)
            month_first = true;
        if (first > 12 && second <= 12)
            day_first = true;
    }
    return month_first && !day_first ? date_order::month_first : date_order::day_first;
}

std::string column_name(const std::vector<std::string>& titles, std::size_t c)
{
    std::string name = "column " + std::to_string(c + 1);
    if (c < titles.size() && !titles[c].empty())
        name += " (" + titles[c] + ")";
    return name;
}

} // namespace

bool csv_history_rows(const std::string& text, string_matrix& rows, csv_reading* reading)
{
    // Line numbers count every line, blank ones too, as an editor shows them.
    std::vector<std::size_t> numbers;
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> titles;
    bool title_seen = false;
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        if (trimmed_view(line, " \t\r").empty())
            continue;
        if (!title_seen) {
            titles = title_cells(line);
            title_seen = true;
            continue;
        }
        numbers.push_back(number);
        lines.push_back(line_cells(line));
    }
    // The adjusted close may be missing only where the titles say so.
    const bool adjusted = !(titles.size() == 6 && !names_adjusted_close(titles));
    const std::size_t needed = adjusted ? csv_day_cells : csv_day_cells - 1;
    const date_order order = order_of_dates(lines);

    csv_reading local;
    csv_reading& out = reading != nullptr ? *reading : local;
    out = csv_reading();
    const auto leave_out = [&](std::size_t i, const std::string& why) {
        if (out.lines_left_out++ == 0)
            out.first_problem = "line " + std::to_string(numbers[i]) + why;
    };

    std::vector<std::pair<platform::TDateTime, std::vector<std::string>>> days;
    days.reserve(lines.size());
    // Every line after the titles, the last one included, is a day when it has its cells and
    // a date: a trailer the server appends has neither.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string>& cells = lines[i];
        if (cells.size() < needed) {
            leave_out(i, " holds " + std::to_string(cells.size()) +
                             (cells.size() == 1 ? " cell" : " cells") + " where " +
                             std::to_string(needed) + " are expected");
            continue;
        }
        const platform::TDateTime date = parse_eod_date(cells[0], order);
        if (date == -1.0) {
            leave_out(i, ", " + column_name(titles, 0) + ": \"" + cells[0] + "\" is no date");
            continue;
        }
        if (!adjusted)
            cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(needed), cells[4]);
        // A price or volume that is no number ("n/a", a cut cell) makes no day: the archive's
        // reader would refuse the row, and a scale taken from it would zero the prices.
        double values[csv_day_cells] = {};
        std::size_t bad = 0;
        for (std::size_t c = 1; c < csv_day_cells && bad == 0; ++c)
            if (!cell_number(cells[c], values[c]))
                bad = c;
        if (bad != 0) {
            leave_out(i, ", " + column_name(titles, bad) +
                             (cells[bad].empty() ? std::string(" is empty")
                                                 : ": \"" + cells[bad] + "\" is no number"));
            continue;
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
        cells[0] = double_to_string(date);
        days.emplace_back(date, std::move(cells));
    }
    // Servers list the newest day first and spreadsheets the oldest; some histories are in no
    // order at all. Days of one date keep the order they had.
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    rows.clear();
    rows.reserve(days.size());
    for (auto& d : days)
        rows.push_back(std::move(d.second));
    return !rows.empty();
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

bool convert_csv_to_eod(const std::string& csv_path, const std::string& output_path)
{
    string_matrix rows;
    if (!read_csv_history(csv_path, rows))
        return false;
    return write_rows(output_path, std::string(), rows);
}

bool write_eod_from_csv(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market)
{
    string_matrix rows;
    if (!read_csv_history(csv_path, rows))
        return false;
    return write_rows(eod_path, write_eod_header(symbol, market), rows);
}

bool overwrite_eod_from_csv(const archive_location& archive, const std::string& csv_path,
                            const std::string& symbol, const std::string& market)
{
    const std::string eod_path = eod_file_path(archive, symbol, market);
    if (eod_path.empty())
        return false;
    return write_eod_from_csv(csv_path, eod_path, symbol, market);
}

bool merge_csv_with_eod(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market)
{
    string_matrix imported;
    if (!read_csv_history(csv_path, imported))
        return false;

    std::lock_guard guard(archive_file_lock(eod_path));
    const std::unique_ptr<string_matrix> file = read_string_matrix(eod_path);
    // Without its header block the file's first rows would be taken for one.
    if (!file || file->size() < eod_header_rows)
        return false;

    // The history's rows come first, so that they take the place of the file's rows of their
    // dates.
    std::vector<const std::vector<std::string>*> rows;
    rows.reserve(imported.size() + file->size() - eod_header_rows);
    for (const auto& row : imported)
        rows.push_back(&row);
    for (std::size_t r = eod_header_rows; r < file->size(); ++r)
        rows.push_back(&(*file)[r]);

    std::string content = write_eod_header(symbol, market);
    append_day_rows_by_date(content, rows);
    return platform::replace_file_contents(eod_path, content);
}

bool merge_csv_into_eod_file(const archive_location& archive, const std::string& csv_path,
                             const std::string& symbol, const std::string& market)
{
    const std::string eod_path = eod_file_path(archive, symbol, market);
    if (eod_path.empty())
        return false;
    return merge_csv_with_eod(csv_path, eod_path, symbol, market);
}
