#pragma once
// The title line of a CSV history: which column holds which cell of a day. A title line that
// names the columns (Date, Open, High, Low, Close, Volume, Adj Close, in any letter case and
// order) is read by those names; one that names none leaves the columns in that order.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace csv_titles {

// date, open, high, low, close, volume, adjusted close
constexpr std::size_t day_cells = 7;

// The column titles of the first line, commas parting them when there are any ("Adj Close"
// is one title).
std::vector<std::string> title_cells(std::string_view line);
bool names_adjusted_close(const std::vector<std::string>& titles);

// Where each cell of a day lies in a line: date, open, high, low, close, volume, adjusted
// close (none: the close stands for it), then the columns named otherwise.
struct column_order {
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t at[day_cells] = {0, 1, 2, 3, 4, 5, 6};
    std::size_t needed = 0;            // cells a line must hold
    bool by_name = false;
    std::string problem;               // the title line cannot be read by its names
};

// The order the title line gives, by the names of its columns; positions when it names none.
column_order columns_of(const std::vector<std::string>& titles);
// The cells of a line read by the title line's names, put in the order of a day: date, open,
// high, low, close, volume, adjusted close (the close where none is named), then every other
// cell in its order.
std::vector<std::string> cells_by_name(std::vector<std::string>& cells, const column_order& order);
// "column 3 (High)", for messages.
std::string column_name(const std::vector<std::string>& titles, std::size_t c);

} // namespace csv_titles
