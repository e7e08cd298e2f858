/*
 * Decides whether a downloaded text can be imported as a daily price history. The text is first
 * scanned line by line for markup, then given to the import's own reader, whose answer becomes the
 * verdict. The scan comes first, so a page of markup gets a line number in its problem and does
 * not reach the reader.
 */
#include "archive_upkeep/price_csv_check.h"

#include <vector>

#include "text/conversions.h"
#include "text/string_helpers.h"

namespace {

std::string_view check_trimmed(std::string_view line)
{
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    while (!line.empty() &&
           (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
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
        // Steps past the line break; for a last line without one this is size + 1, which ends the
        // loop. With "a\nb" from goes 0, 2, 4.
        from = end + 1;
        // Blank lines are visited and counted too, so the number is that of the line in the whole
        // text.
        std::string problem = visit(++line_number, line);
        if (!problem.empty())
            return problem;
    }
    return {};
}

} // namespace

price_csv_check check_price_csv(std::string_view text, const csv_progress& progress)
{
    price_csv_check check;
    if (check.problem = price_markup_problem(text); !check.problem.empty())
        return check;
    // The import's own reader decides, so that every history it can store is taken.
    csv_history history;
    const history_read read = read_csv_history_text(text, history, progress);
    // Set before the verdict, so a refused or stopped text also reports what the reader had
    // gathered.
    check.days = static_cast<int>(history.days.size());
    check.left_out = history.reading;
    switch (read) {
    case history_read::days:
        check.valid = true;
        break;
    case history_read::stopped:
        check.problem = "stopped";
        break;
    case history_read::titles_refused:
        check.problem = history.reading.first_problem;
        break;
    default:
        check.problem = history.reading.first_problem.empty()
                            ? std::string("no line is a day")
                            : "no line is a day: " + history.reading.first_problem;
        break;
    }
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
