#include "web_agents/price_csv_check.h"

#include <vector>

#include "archive_upkeep/csv_import.h"
#include "text/conversions.h"
#include "text/string_helpers.h"

namespace {

constexpr std::size_t day_cells = 7;  // date, open, high, low, close, volume, adjusted close

std::string_view trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() &&
           (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::vector<std::string> cells_of(std::string_view line)
{
    std::vector<std::string> cells;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(',', from);
        cells.emplace_back(trimmed(line.substr(from, comma == std::string_view::npos
                                                         ? std::string_view::npos
                                                         : comma - from)));
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    return cells;
}

// A day with a missing value ("null", an empty cell) would be stored as such: refused.
bool number_cell(const std::string& cell)
{
    double value = 0.0;
    return try_string_to_double(cell, value);
}

std::string line_problem(int line_number, std::string_view what)
{
    return "line " + int_to_string(line_number) + ": " + std::string(what);
}

} // namespace

price_csv_check check_price_csv(std::string_view text)
{
    price_csv_check check;
    bool header_seen = false;
    int line_number = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(from, end - from));
        from = end + 1;
        ++line_number;
        if (line.empty())
            continue;
        if (line.substr(0, 4) == "<!--")
            continue;
        if (line.front() == '<') {
            check.problem = line_problem(line_number, "markup, not a price table");
            return check;
        }
        const std::vector<std::string> cells = cells_of(line);
        if (!header_seen) {
            if (cells.size() < day_cells) {
                check.problem = line_problem(line_number, "the title line has too few columns");
                return check;
            }
            if (parse_eod_date(cells[0]) != -1.0) {
                check.problem = line_problem(line_number, "no title line");
                return check;
            }
            header_seen = true;
            continue;
        }
        if (cells.size() < day_cells) {
            check.problem = line_problem(line_number, "too few columns for a day");
            return check;
        }
        if (parse_eod_date(cells[0]) == -1.0) {
            check.problem = line_problem(line_number, "no date");
            return check;
        }
        for (std::size_t c = 1; c < day_cells; ++c) {
            if (!number_cell(cells[c])) {
                check.problem = line_problem(line_number, "a price or volume is no number");
                return check;
            }
        }
        ++check.days;
    }
    if (!header_seen) {
        check.problem = "empty";
        return check;
    }
    if (check.days == 0) {
        check.problem = "no price days";
        return check;
    }
    check.valid = true;
    return check;
}
