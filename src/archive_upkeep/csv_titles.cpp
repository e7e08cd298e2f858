/*
 * Turns the title line of a CSV history into a map from the cells of a day to column numbers, and
 * uses that map to put a data line's cells in day order. The titles split from the first line go
 * to columns_of, whose column_order is then handed to cells_by_name for a data line. A caller has
 * to look at problem and by_name first, since only an order with by_name set holds positions taken
 * from the titles. Columns count from 0 in the code and from 1 in messages.
 */
#include "archive_upkeep/csv_titles.h"

#include <algorithm>
#include <utility>

#include "text/string_helpers.h"

namespace csv_titles {

std::vector<std::string> title_cells(std::string_view line)
{
    // Blanks part titles only in a line without a comma, so "Adj Close" in such a line becomes two
    // titles, "Adj" and "Close".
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

namespace {

const char* const day_cell_names[day_cells] = {"Date",  "Open",   "High",     "Low",
                                               "Close", "Volume", "Adj Close"};

// The cell a column title names; none for a title that names no cell of a day.
std::size_t named_cell(const std::string& title)
{
    // Only letters and digits count, so "Close/Last" becomes CLOSELAST and names the close. Apart
    // from the ADJ test the whole word must match: "Open Interest" names no cell.
    std::string word;
    for (char c : to_upper_copy(title))
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            word.push_back(c);
    if (word.find("ADJ") != std::string::npos)
        return 6;
    static const std::pair<const char*, std::size_t> names[] = {
        {"DATE", 0}, {"DAY", 0},   {"OPEN", 1},       {"HIGH", 2},   {"LOW", 3},
        {"CLOSE", 4}, {"LAST", 4}, {"CLOSELAST", 4},  {"VOLUME", 5}, {"VOL", 5}};
    for (const auto& [name, cell] : names)
        if (word == name)
            return cell;
    return column_order::none;
}

std::string titles_text(const std::vector<std::string>& titles)
{
    std::string text;
    for (const std::string& t : titles)
        text += (text.empty() ? "" : ",") + t;
    return text;
}

} // namespace

column_order columns_of(const std::vector<std::string>& titles)
{
    column_order order;
    std::size_t found[day_cells];
    std::fill(std::begin(found), std::end(found), column_order::none);
    bool any = false;
    for (std::size_t c = 0; c < titles.size(); ++c) {
        const std::size_t cell = named_cell(titles[c]);
        if (cell == column_order::none)
            continue;
        any = true;
        // Only the first repeated name is reported, and the cell keeps its first column.
        if (found[cell] != column_order::none && order.problem.empty())
            order.problem = "the title line \"" + titles_text(titles) + "\" names " +
                            day_cell_names[cell] + " twice (columns " +
                            std::to_string(found[cell] + 1) + " and " + std::to_string(c + 1) +
                            ")";
        if (found[cell] == column_order::none)
            found[cell] = c;
    }
    if (!any)
        return order;  // no title line: read by position, as always
    std::string missing;
    // The loop stops before the adjusted close, the one cell a title line may leave out.
    for (std::size_t cell = 0; cell + 1 < day_cells; ++cell)
        if (found[cell] == column_order::none)
            missing += std::string(missing.empty() ? "" : ", ") + day_cell_names[cell];
    if (!missing.empty() && order.problem.empty())
        order.problem = "the title line \"" + titles_text(titles) + "\" names no " + missing +
                        " column, and the columns are read by the names it gives (Date, Open, "
                        "High, Low, Close, Volume and Adj Close where there is one)";
    // The order returned here still has by_name false, the default positions and needed 0.
    if (!order.problem.empty())
        return order;
    order.by_name = true;
    std::size_t last = 0;
    for (std::size_t cell = 0; cell < day_cells; ++cell) {
        order.at[cell] = found[cell];
        if (found[cell] != column_order::none)
            last = std::max(last, found[cell]);
    }
    // Columns after the last named one may be absent from a line. For
    // "Date,Close,Open,High,Low,Volume,Note" at is 0, 2, 3, 4, 1, 5, none, and needed is 6.
    order.needed = last + 1;
    return order;
}

std::vector<std::string> cells_by_name(std::vector<std::string>& cells, const column_order& order)
{
    std::vector<std::string> day;
    day.reserve(cells.size() + 1);
    for (std::size_t cell = 0; cell < day_cells; ++cell) {
        const std::size_t at = order.at[cell] == column_order::none ? order.at[4] : order.at[cell];
        // The line must hold at least order.needed cells, as the index is not checked. The cell is
        // copied, not moved, because the close is read twice when it stands for the adjusted
        // close.
        day.push_back(cells[at]);
    }
    // These cells are moved out, so the caller's line is no longer whole afterwards. An entry of
    // none in order.at matches no column number.
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (std::find(std::begin(order.at), std::end(order.at), c) == std::end(order.at))
            day.push_back(std::move(cells[c]));
    return day;
}

std::string column_name(const std::vector<std::string>& titles, std::size_t c)
{
    std::string name = "column " + std::to_string(c + 1);
    if (c < titles.size() && !titles[c].empty())
        name += " (" + titles[c] + ")";
    return name;
}

} // namespace csv_titles
