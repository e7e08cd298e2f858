#pragma once
// What the archive upkeep tools (CSV import, end-of-day rebuild, bad-tick filters, deletions,
// removal of empty day files) share: the lock of the folder a file lies in, the calendar days
// a date range covers, the shares of a group, and the archive's text layout of a table.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text_tables.h"
#include "platform/datetime.h"
#include "platform/locks.h"
#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "market/market_tables.h"

// The calendar days from the day of `first` to the day of `last`, both included, so that every
// day the range touches is visited (from Monday 15:00 to Tuesday 10:00: Monday and Tuesday).
// No day when last is before first or either is no finite date.
struct day_span {
    platform::TDateTime first_day = 0.0;
    int count = 0;
};
day_span covered_days(platform::TDateTime first, platform::TDateTime last);

// A file that could not be written or deleted, and the system's reason.
struct unwritten_file {
    std::string path;
    std::string reason;
};
using unwritten_files = std::vector<unwritten_file>;

// Told after each file of a walk over a share's files, with the files done and the files in
// all; false stops the walk there. A file in hand is always finished first, so a stop never
// leaves one half-written.
using upkeep_progress = std::function<bool(int files_done, int files)>;

// Runs `rewrite` on the path of each intraday day file of the share that the range covers and
// adds up what it returns. A day whose rewrite throws counts nothing and the walk goes on, so
// one damaged day never keeps the others from being cleaned; its file and the exception's
// text are added to `failed` when given. 0 for a share without a folder.
int for_each_covered_day_file(const archive_location& archive, const std::string& symbol,
                              const std::string& market, platform::TDateTime first,
                              platform::TDateTime last,
                              const std::function<int(const std::string& path)>& rewrite,
                              const upkeep_progress& progress = {},
                              unwritten_files* failed = nullptr);

// The (symbol, market) pairs of a group's share keys, in the reference table's order; a key
// that does not split at "." into exactly two pieces is passed over. Empty for an unknown
// group or when there are no reference tables.
std::vector<std::pair<std::string, std::string>> group_shares(market_tables tables,
                                                              const std::string& group);

// Lets the window system handle its pending events when called on the application's thread,
// so that a long run over a group keeps the windows painted; nothing elsewhere.
void process_pending_messages();

// A cell as a number and whether it is one (text that is no number reads 0).
bool cell_number(std::string_view cell, double& value);

// One line of a file as stored, with its line end (the last line may have none), and its cells
// as the table reader splits them: the runs of bytes that are not whitespace. A line without a
// cell is no row of the table. Rewrites that keep the bytes of every line they do not remove
// work on these.
struct stored_line {
    std::string_view bytes;
    std::size_t cells = 0;
    std::string_view first;   // the first cell, or empty
    std::string_view second;  // the second cell, or empty
};
// The lines of `bytes`, split at LF only, as the table reader splits rows; they point into it.
std::vector<stored_line> stored_lines(std::string_view bytes);
// How many lines a whole-file rewrite goes through between two looks at a stop request.
inline constexpr std::size_t upkeep_lines_between_looks = 65536;

// Replaces the file whole with the content through the command's writes
// (archive/share_file_writes.h): the content goes to a copy of the file, which takes its place
// when the writes are committed. When the copy could not be written, false, and the file and
// why (in the system's words: "Read-only file system", "No space left on device") are added to
// `unwritten` when one is given; after a stop heard there, false and nothing added. Every
// rewrite of a share's archive files goes through here or through the writes themselves.
// `counted` is what the command counts of the file (share_file_writes::write).
bool rewrite_archive_file(share_file_writes& writes, const std::string& path,
                          std::string_view content, unwritten_files* unwritten,
                          int counted = 0);

// The command's copies take their places together (share_file_writes::commit, `before` run
// just before the renames); each file whose copy could not is added to `unwritten` with why.
// The commit's result: false when a rename failed too, renamed() false when nothing was
// renamed (a stop heard, `before` answered false or a copy left unfinished).
share_file_writes::commit_result commit_archive_files(share_file_writes& writes,
                                                      unwritten_files* unwritten,
                                                      const std::function<bool()>& before = {});

// The one entry of a command of its own over the files of one share's folder (the movers'
// filter, a file set made, a test's): `write` runs in the share's turn (run_in_share_turn,
// waited for as it waits, `stop_asked` heard meanwhile; found held when this thread holds it)
// and makes its copies through the command's writes, which hear `stop_asked` at every look,
// with the folder's lock held; they take their places together before the lock goes, so a
// tick appended meanwhile is never lost by a rename. What `write` answers, or 0 when a file
// could not be put in place (a stop heard, a copy left unfinished, a rename that failed:
// `unwritten` names it).
int rewrite_folder_files(const std::string& folder, unwritten_files* unwritten,
                         const std::function<int(share_file_writes& writes)>& write,
                         const std::function<bool()>& stop_asked = {});

// The rows from `first` up to `last` in the archive layout: every cell followed by one blank,
// every row by a line end.
void append_table_text(std::string& out, const string_matrix& rows, std::size_t first = 0,
                       std::size_t last = static_cast<std::size_t>(-1));
void append_row_text(std::string& out, const std::vector<std::string>& row);

// Appends day rows (end-of-day rows, the date in the first cell) in ascending order of date,
// one row per date: of the rows of one date, the first in the order given stands. Two rows are
// of one date when their date texts are equal or both are numbers of equal value. Rows must
// not be empty.
void append_day_rows_by_date(std::string& out,
                             const std::vector<const std::vector<std::string>*>& rows);
