/*
 * Removes price rows by time window and level from a share's day files and its time-series file.
 * The two public deletions differ in how they find files and how they can be stopped; both leave
 * the filtering to delete_rows. That routine copies the lines that stay into a new text and hands
 * it on for writing only when at least one row went, so a file without a match is not rewritten.
 */
#include "archive_upkeep/level_deletion.h"
#include "platform/files.h"

#include <mutex>
#include <string_view>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "text/file_text.h"

namespace {


// Works on the lines as stored, so that every line that stays keeps its bytes: a deletion
// takes the rows the user asked for and changes nothing else of the file. Lines without a
// cell are not rows (the table reader passes over them) and stay; so do rows of fewer than two
// cells, which have no price to test.
int delete_rows(share_file_writes& writes, const std::string& path, std::size_t header_rows, bool above, double level,
                platform::TDateTime start, platform::TDateTime end, unwritten_files* unwritten,
                const std::function<bool()>& keep_going = {})
{
    // The lock is held from the read to the rewrite, so a tick appended under the same lock cannot
    // fall between them and be lost.
    std::lock_guard guard(instrument_folder_lock(file_folder(path)));
    std::string content;
    int deleted = 0;
    bool stopped = false;
    const bool read = with_file_bytes(path, [&](std::string_view bytes) {
        content.reserve(bytes.size());
        std::size_t rows = 0;
        std::size_t looked = 0;
        for (const stored_line& line : stored_lines(bytes)) {
            if (keep_going && ++looked % upkeep_lines_between_looks == 0 && !keep_going()) {
                stopped = true;
                return;
            }
            // The order of the tests counts: rows++ runs for each line with a cell, even a
            // one-cell header line, so with header_rows 2 the first two such lines stay and the
            // third is the first one tested.
            if (line.cells > 0 && rows++ >= header_rows && line.cells >= 2) {
                double time = 0.0;
                double price = 0.0;
                cell_number(line.first, time);
                cell_number(line.second, price);
                // With level 100 and above set, a price of 100 goes and 99.9 stays; a row timed
                // exactly at start or end stays.
                if (start < time && time < end && (above ? price >= level : price <= level)) {
                    ++deleted;
                    continue;
                }
            }
            content.append(line.bytes);
        }
    });
    // A stop inside the loop leaves content cut short, so it must not reach the rewrite.
    if (!read || deleted == 0 || stopped || (keep_going && !keep_going()))
        return 0;
    return rewrite_archive_file(writes, path, content, unwritten, deleted) ? deleted : 0;
}

} // namespace

bool is_empty_text_row(const std::vector<std::string>& row) { return row.empty(); }

int delete_intraday_selection(share_file_writes& writes, const archive_location& archive,
                              const std::string& symbol, const std::string& market, bool above,
                              double level, platform::TDateTime first, platform::TDateTime last,
                              unwritten_files* unwritten, const upkeep_progress& progress)
{
    return for_each_covered_day_file(
        archive, symbol, market, first, last,
        [&](const std::string& path) {
            return delete_rows(writes, path, archive_header_rows, above, level, first, last,
                               unwritten);
        },
        progress);
}

int delete_ts_selection(share_file_writes& writes, const archive_location& archive,
                        const std::string& symbol, const std::string& market, bool above,
                        double level, platform::TDateTime start, platform::TDateTime end,
                        unwritten_files* unwritten, const std::function<bool()>& keep_going)
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    try {
        // No header rows: the first row of this file is already a point that may go.
        return delete_rows(writes, folder + time_series_file_name(symbol, market), 0, above,
                           level, start, end, unwritten, keep_going);
    } catch (...) {
        return 0;
    }
}
