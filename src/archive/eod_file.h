#pragma once
// The end-of-day file of an instrument, "<symbol>.eod" in its archive folder: a four-line
// header block naming the instrument, then one row per day of blank-separated cells (date as a
// day number, open, high, low, close, volume, then any further cells of the source), every
// cell followed by one blank. A file cut or edited by hand may have lost header lines, or have
// none (rows saved on their own), or start with a byte-order mark: readers take as the header
// the leading lines that look like one (is_eod_header_line), four at most, and never a row.
#include <string>
#include <string_view>
#include <vector>

#include "archive/archive_folder.h"
#include "geometry/geometry.h"
#include "text/text_tables.h"

// The byte-order mark of UTF-8, which an editor may put before a file's first line.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// Whether a line at the top of an end-of-day file (a byte-order mark before it aside) is a
// header's: a tag first ("<end_of_day>", " <symbol> 3IN </symbol>") or no digit anywhere (a
// header of words, a title line). A day's row holds digits whatever form its date has
// ("45965", "2025-11-04", "45965,200,...", even "n/a 200 ..."), and is never taken for a
// header line.
bool is_eod_header_line(std::string_view line);
// The number of non-blank lines the text starts with that are header lines, four at most; a
// byte-order mark at the start of the text is passed over.
std::size_t eod_header_lines(std::string_view text);
// The same for a file read as a table (a row per non-blank line). A byte-order mark before the
// first cell is removed from the table.
std::size_t take_eod_header_rows(string_matrix& table);

// "<symbol>.eod" in the folder of the share symbol.market, the subgroup taken from the share
// list; "" when the share's identity names no folder.
std::string eod_file_path(const archive_location& archive, const std::string& symbol,
                          const std::string& market);

// The header block in the form the CSV import writes, each line ended by "\n":
// "<end_of_day>", " <symbol> ABC </symbol>", " <market> LSE </market>", "</end_of_day>".
std::string write_eod_header(const std::string& symbol, const std::string& market);
// The same block with `indent` before the two inner lines; the other writers of the file use
// no indent or one blank.
std::string eod_header_block(const std::string& symbol, const std::string& market,
                             std::string_view indent);

// Creates or replaces the share's end-of-day file from the rows of an input text file: the
// rows start after the line that holds "</header>" (when "<header>" comes before it), else
// at the start of the text, and are copied cell by cell as text. The header written has no
// leading blanks. The share's folder is made when missing, and the file is replaced whole so
// that a failed write leaves the old one. False, errno saying why, when the file could not be
// written or its copy could not take its place: the file is then as it was.
bool write_first_eod_file(const archive_location& archive, const std::string& symbol,
                          const std::string& market, const std::string& input_path);

// The series an end-of-day file fills. Each row appends (date, open|high|low|close) to those
// four, (date + 0.8, volume) to volume and (date + 0.334, open) to price: the open stands in
// the price series at 08:00:57.6 and the volume at 19:12. A row whose volume is unknown
// (negative, -1 in the archive) adds no volume point.
struct eod_series {
    std::vector<vector2D>& price;
    std::vector<vector2D>& open;
    std::vector<vector2D>& high;
    std::vector<vector2D>& low;
    std::vector<vector2D>& close;
    std::vector<vector2D>& volume;
};
inline constexpr double eod_price_offset = 0.334;
inline constexpr double eod_volume_offset = 0.8;

// True when a price point stands where an end-of-day row puts its open (08:00:57.6 of its
// date, within a tenth of a second, as a time-series file's text gives it back). No captured
// tick does: their times are whole seconds.
bool is_eod_price_time(double time);

// Appends the rows of the file (after its header lines, eod_header_lines) in file order;
// returns how many (0 for a missing file). A row whose first six cells are not numbers, or whose date is no
// day number, is skipped and logged with the file and line; cells after the sixth are not
// looked at.
int read_eod_rows(const std::string& path, const eod_series& series);

// Where the rows of an input text (a file to make an end-of-day file from) begin: after the
// line end that follows "</header>", provided "<header>" comes first; otherwise at 0, the
// whole text being rows.
std::size_t input_rows_start(std::string_view text);
