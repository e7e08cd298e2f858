/*
 * Writes and reads the end-of-day file of an instrument. On the way in, the rows of an input text
 * are copied under a fresh header block and the file is replaced within the share's turn and the
 * folder's lock. On the way out, the leading header lines are counted and passed over, then each
 * row of numbers is spread over the six series of eod_series. The count for raw text and the count
 * for a parsed table share one test, is_eod_header_line, so both tell a header from a row alike.
 */
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "platform/files.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <mutex>
#include <string_view>

#include "archive/archive_folder.h"
#include "archive/archive_rows.h"
#include "archive/share_turn.h"
#include "archive/skipped_rows_log.h"
#include "platform/data_path.h"
#include "text/file_text.h"
#include "text/text_tables.h"

std::string eod_header_block(const std::string& symbol, const std::string& market,
                             std::string_view indent)
{
    std::string header = "<end_of_day>\n";
    header.append(indent).append("<symbol> ").append(symbol).append(" </symbol>\n");
    header.append(indent).append("<market> ").append(market).append(" </market>\n");
    header.append("</end_of_day>\n");
    return header;
}

std::size_t input_rows_start(std::string_view text)
{
    const std::size_t open = text.find("<header>");
    if (open == std::string_view::npos)
        return 0;
    // Searched from the opening tag on, so a closing tag before it is ignored.
    const std::size_t close = text.find("</header>", open);
    if (close == std::string_view::npos)
        return 0;
    const std::size_t line_end = text.find('\n', close);
    // For "<header>\n</header>\n45965" the line end is at 18 and the rows start at 19. When the
    // closing tag's line has no line end the result is 0, and the tags count as rows too.
    return line_end == std::string_view::npos ? 0 : line_end + 1;
}

std::string eod_file_path(const archive_location& archive, const std::string& symbol,
                          const std::string& market)
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    return folder.empty() ? std::string() : folder + eod_file_name(symbol);
}

std::string write_eod_header(const std::string& symbol, const std::string& market)
{
    return eod_header_block(symbol, market, " ");
}

bool write_first_eod_file(const archive_location& archive, const std::string& symbol,
                          const std::string& market, const std::string& input_path)
{
    // An input text file from outside the archive.
    const std::string text = read_outside_file(input_path).text;
    const std::size_t start = input_rows_start(text);
    const string_matrix rows =
        parse_string_matrix(std::string_view(text).substr(start));

    // The whole content is built before the turn and the lock are taken, so they are held for the
    // writing alone.
    std::string content = eod_header_block(symbol, market, "");
    for (const auto& row : rows) {
        for (const auto& cell : row)
            content.append(cell).push_back(' ');
        content.push_back('\n');
    }

    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return false;
    // In the share's turn, as every command that rewrites a share's files.
    bool written = false;
    // The turn comes first and the folder's lock is taken inside it. An early return from the
    // lambda leaves written false.
    run_in_share_turn(folder, {}, [&] {
        std::lock_guard guard(instrument_folder_lock(folder));
        share_file_writes writes({});
        if (!make_instrument_folder(folder) ||
            !writes.write(folder + eod_file_name(symbol), content))
            return;
        const share_file_writes::commit_result committed = writes.commit();
        written = static_cast<bool>(committed);
        // The caller reads the reason from errno, so the error the commit recorded for its first
        // failed file is put there.
        if (!committed.failed().empty())
            errno = committed.failed().front().error;
    });
    return written;
}

bool is_eod_header_line(std::string_view line)
{
    // Blanks are dropped on both sides of the mark, as either may come first. A line left empty
    // has no digit and so passes as a header line; the two counting functions below deal with
    // empty lines before they ask.
    while (!line.empty() && is_archive_blank(line.front()))
        line.remove_prefix(1);
    if (line.starts_with(utf8_byte_order_mark))
        line.remove_prefix(utf8_byte_order_mark.size());
    while (!line.empty() && is_archive_blank(line.front()))
        line.remove_prefix(1);
    return line.starts_with('<') || line.find_first_of("0123456789") == std::string_view::npos;
}

std::size_t eod_header_lines(std::string_view text)
{
    if (text.starts_with(utf8_byte_order_mark))
        text.remove_prefix(utf8_byte_order_mark.size());
    std::size_t lines = 0;
    // Blank lines do not use up the limit: "<end_of_day>", an empty line, then "45965 200" gives
    // 1, because the row of digits ends the count.
    for (std::size_t at = 0; at < text.size() && lines < archive_header_rows;) {
        std::size_t end = text.find('\n', at);
        // A last line without a line end runs to the end of the text; at then passes the size and
        // the loop stops.
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        while (!line.empty() && is_archive_blank(line.front()))
            line.remove_prefix(1);
        if (line.empty())
            continue;
        if (!is_eod_header_line(line))
            break;
        ++lines;
    }
    return lines;
}

std::size_t take_eod_header_rows(string_matrix& table)
{
    // The mark may be a cell of its own, or the whole first row. The emptied cell and row are
    // removed as well, since an empty row would end the count below at 0.
    if (!table.empty() && !table.front().empty() &&
        table.front().front().starts_with(utf8_byte_order_mark)) {
        std::string& first = table.front().front();
        first.erase(0, utf8_byte_order_mark.size());
        if (first.empty())
            table.front().erase(table.front().begin());
        if (table.front().empty())
            table.erase(table.begin());
    }
    std::size_t rows = 0;
    // The rows are counted, not removed. Cells are joined with blanks again so that the test sees
    // a line: "<symbol>", "3IN", "</symbol>" passes by its leading tag despite the digit.
    for (; rows < table.size() && rows < archive_header_rows && !table[rows].empty(); ++rows) {
        std::string line;
        for (const auto& cell : table[rows])
            line.append(cell).push_back(' ');
        if (!is_eod_header_line(line))
            break;
    }
    return rows;
}

bool is_eod_price_time(double time)
{
    // Under a tenth of a second, in days: the whole seconds either side, 08:00:57 and 08:00:58,
    // lie 0.6 and 0.4 seconds away.
    constexpr double tolerance = 1e-6;
    // 45965.334 leaves a difference near 0 and is accepted; 08:00:58 is about 0.3340046 of a day,
    // 4.6e-6 off, and is refused.
    return std::fabs(time - std::floor(time) - eod_price_offset) < tolerance;
}

int read_eod_rows(const std::string& path, const eod_series& series)
{
    // A day number of a real date: 31/12/1899 up to 31/12/9999.
    constexpr double first_date = 1;
    // This bound is itself excluded by the test below.
    constexpr double last_date = 2958466;
    int count = 0;
    skipped_rows_log skipped(path);
    with_file_bytes(path, [&](std::string_view bytes) {
        // The mark stands before the first line: the lines keep their numbers without it.
        if (bytes.starts_with(utf8_byte_order_mark))
            bytes.remove_prefix(utf8_byte_order_mark.size());
        for_each_number_row<6>(
            bytes, eod_header_lines(bytes), true,
            [&](const std::array<double, 6>& row, std::size_t line) {
                const double date = row[0];
                // Written as "not inside the range" so that a NaN, which fails both comparisons,
                // is refused too.
                if (!(date >= first_date && date < last_date)) {
                    skipped.note(line, "no date");
                    return;
                }
                // Points are appended in file order to whatever the series already hold; nothing
                // is sorted here, so a caller that needs time order must see to it.
                series.open.emplace_back(date, row[1]);
                series.high.emplace_back(date, row[2]);
                series.low.emplace_back(date, row[3]);
                series.close.emplace_back(date, row[4]);
                // A negative volume is the archive's mark for an unknown one (-1), as in the
                // day files: it is no amount traded, so it gets no volume point.
                if (row[5] >= 0.0)
                    series.volume.emplace_back(date + eod_volume_offset, row[5]);
                // A row 45965 200 210 195 205 1000 puts 200 at 45965.334 here and 1000 at 45965.8
                // in the volumes.
                series.price.emplace_back(date + eod_price_offset, row[1]);
                // Counts the row even when its volume was unknown, so the result can exceed the
                // number of volume points added.
                ++count;
            },
            [&](std::size_t line, archive_row_fault fault) {
                // Rows that could not be read as six numbers go to the same log as those without a
                // date, and are not counted.
                skipped.note(line, archive_row_fault_text(fault));
            });
    });
    return count;
}
