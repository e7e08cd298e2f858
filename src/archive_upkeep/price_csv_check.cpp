#include "archive_upkeep/price_csv_check.h"

#include <vector>

#include "text/conversions.h"
#include "text/string_helpers.h"

namespace {

constexpr std::size_t check_day_cells = 7;  // date, open, high, low, close, volume, adjusted close

std::string_view check_trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() &&
           (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

std::size_t check_cell_count(std::string_view line)
{
    std::size_t cells = 1;
    for (const char c : line)
        cells += c == ',' ? 1 : 0;
    return cells;
}

std::string check_first_cell(std::string_view line)
{
    return std::string(check_trimmed(line.substr(0, line.find(','))));
}

std::string check_line_problem(int line_number, std::string_view what)
{
    return "line " + int_to_string(line_number) + ": " + std::string(what);
}

// Calls visit(number, line) for each line of the text, trimmed, numbered from 1, until it
// answers a problem; that problem, or "" when every line passed.
template <class Visit>
std::string first_line_problem(std::string_view text, Visit visit)
{
    int line_number = 0;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = check_trimmed(text.substr(from, end - from));
        from = end + 1;
        std::string problem = visit(++line_number, line);
        if (!problem.empty())
            return problem;
    }
    return {};
}

} // namespace

price_csv_check check_price_csv(std::string_view text)
{
    price_csv_check check;
    bool header_seen = false;
    check.problem = first_line_problem(text, [&](int line_number, std::string_view line) {
        if (line.empty() || line.substr(0, 4) == "<!--")
            return std::string();
        if (line.front() == '<')
            return check_line_problem(line_number, "markup, not a price table");
        if (header_seen)
            return std::string();
        if (check_cell_count(line) < check_day_cells)
            return check_line_problem(line_number, "the title line has too few columns");
        if (parse_eod_date(check_first_cell(line)) != -1.0)
            return check_line_problem(line_number, "no title line");
        header_seen = true;
        return std::string();
    });
    if (!check.problem.empty())
        return check;
    if (!header_seen) {
        check.problem = "empty";
        return check;
    }
    // The days are those the import takes, read by its own reader.
    csv_history history;
    read_csv_history_text(text, history);
    check.days = static_cast<int>(history.days.size());
    check.left_out = history.reading;
    if (check.days == 0) {
        check.problem = "no price days";
        if (check.left_out.lines_left_out > 0)
            check.problem += ": " + csv_left_out_text(check.left_out);
        return check;
    }
    check.valid = true;
    return check;
}

std::string price_markup_problem(std::string_view text)
{
    return first_line_problem(text, [](int line_number, std::string_view line) {
        if (!line.empty() && line.front() == '<' && line.substr(0, 4) != "<!--")
            return check_line_problem(line_number, "markup, not a price table");
        return std::string();
    });
}
