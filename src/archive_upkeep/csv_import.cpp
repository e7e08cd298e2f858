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

bool csv_history_rows(std::string text, string_matrix& rows)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    string_matrix table = parse_string_matrix(text);

    std::vector<std::pair<platform::TDateTime, std::vector<std::string>>> days;
    days.reserve(table.size());
    // The first line holds the column titles. Every other line, the last one included, is a
    // day when it has its seven cells and a date: a trailer the server appends has neither.
    for (std::size_t r = 1; r < table.size(); ++r) {
        std::vector<std::string>& cells = table[r];
        if (cells.size() < csv_day_cells)
            continue;
        const platform::TDateTime date = parse_eod_date(cells[0]);
        if (date == -1.0)
            continue;
        // A price or volume that is no number ("n/a", a cut cell) makes no day: the archive's
        // reader would refuse the row, and a scale taken from it would zero the prices.
        double numbers[csv_day_cells] = {};
        bool all_numbers = true;
        for (std::size_t c = 1; c < csv_day_cells && all_numbers; ++c)
            all_numbers = cell_number(cells[c], numbers[c]);
        if (!all_numbers)
            continue;
        const double close = numbers[4];
        const double adjusted = numbers[6];
        // Scaled to the adjusted close, so that splits and dividends leave no steps in the
        // history; a row without a close cannot be scaled and stays as it was.
        if (close != 0.0) {
            const double factor = adjusted / close;
            for (std::size_t c = 1; c <= 3; ++c)
                cells[c] = double_to_string(numbers[c] * factor);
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

platform::TDateTime parse_eod_date(const std::string& text)
{
    try {
        const std::vector<std::string> pieces = split_string(text, "-");
        if (pieces.size() != 3 || !all_digits(pieces[0]) || !all_digits(pieces[2]))
            return -1.0;
        const int day = parse_day_number(pieces[0]);
        int month = parse_month_name(pieces[1]);
        if (month == 0) {
            if (!all_digits(pieces[1]))
                return -1.0;
            month = parse_day_number(pieces[1]);
        }
        const int year = parse_year_number(expand_two_digit_year(pieces[2]));
        platform::TDateTime date = 0.0;
        if (!platform::TryEncodeDate(year, month, day, date))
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

bool overwrite_eod_from_csv(const std::string& csv_path, const std::string& symbol,
                            const std::string& market)
{
    const std::string eod_path = eod_file_path(symbol, market);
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

bool merge_csv_into_eod_file(const std::string& csv_path, const std::string& symbol,
                             const std::string& market)
{
    const std::string eod_path = eod_file_path(symbol, market);
    if (eod_path.empty())
        return false;
    return merge_csv_with_eod(csv_path, eod_path, symbol, market);
}
