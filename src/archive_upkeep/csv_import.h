#pragma once
// Daily price histories downloaded as comma-separated text: a title line, then one line per
// trading day (date as "27-Nov-06", open, high, low, close, volume, adjusted close, any further
// cells). Histories saved by other programs are read too: numeric dates day first, month first
// or year first, and a file whose titles name no adjusted close (its close then stands for it). They become end-of-day rows (date as a day number, then the cells from open on) with
// open, high and low scaled to the adjusted close and the close replaced by it, oldest day
// first whatever order the history lists its days in (days of one date keep their order);
// such rows are saved on their own, written over a share's end-of-day file or merged into it.
//
// Every operation answers true only when its file was written. Files are replaced whole, so a
// failed write leaves the old file as it was. A line whose date cannot be read is left out:
// a day is never stored under a made-up date.
//
// A history may be hundreds of megabytes: it is read line by line (from its file, or from a
// text in memory) into one buffer of converted cells with a small record a day, and a file is
// written piece by piece into a temporary file that takes the old one's place only at the end.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "text/text_tables.h"

// Why lines of a history were left out, in words for the user.
struct csv_reading {
    int lines_left_out = 0;
    // The first line left out: its line number in the text, the column and what it holds.
    std::string first_problem;
};

// Told now and then while a history is read or written, with the share of the work done (0
// to 1); false stops the work there, and nothing is written.
using csv_progress = std::function<bool(double done)>;

// One day of a converted history.
struct csv_day {
    platform::TDateTime date = 0.0;
    std::size_t offset = 0;      // of its cells after the date, in csv_history::cells
    std::uint32_t length = 0;
    std::uint32_t line = 0;      // its line in the history's text, blank lines counted
};

// A history converted into end-of-day rows: the cells after each day's date lie one after
// another in one text, in the archive's layout (every cell followed by one blank).
struct csv_history {
    std::string cells;
    std::vector<csv_day> days;  // oldest first; days of one date in the order of their lines
    csv_reading reading;

    std::string_view cells_of(const csv_day& day) const
    {
        return std::string_view(cells).substr(day.offset, day.length);
    }
};

// titles_refused: the title line names the columns, but not every one the days need, or one
// twice; reading.first_problem then says what it names and what it lacks, and nothing is read.
enum class history_read { days, no_day, unreadable, stopped, titles_refused };
// The history held in a text, or in a file read piece by piece (unreadable when it cannot be
// opened or read). `days` when it holds a day that can be stored.
//
// A title line that names the columns (Date, Open, High, Low, Close, Volume, Adj Close, in any
// letter case and order) is read by those names; columns it names otherwise come after the
// adjusted close as further cells. A first line that names none is passed over and the
// columns are read in the order above. A text in the layout Save to File writes (the
// end-of-day header block, or rows whose date is a day number) is read in that layout, its
// rows as they stand.
history_read read_csv_history_text(std::string_view text, csv_history& history,
                                   const csv_progress& progress = {});
history_read read_csv_history_file(const std::string& path, csv_history& history,
                                   const csv_progress& progress = {});

// Days named in a report: how many, and the first few of them.
struct listed_days {
    static constexpr std::size_t kept = 3;
    struct entry {
        platform::TDateTime date = 0.0;
        std::uint32_t line = 0;
    };
    std::size_t count = 0;
    std::vector<entry> first;
    void add(platform::TDateTime date, std::uint32_t line = 0)
    {
        if (first.size() < kept)
            first.push_back({date, line});
        ++count;
    }
};

// What a merge did to an end-of-day file.
struct eod_merge_report {
    std::size_t new_days = 0;    // dates the file did not hold
    listed_days replaced;        // stored days the history gave other figures
    listed_days unchanged;       // stored days the history gave the same figures
    listed_days repeated;        // lines of the history for a date an earlier line gave
    std::size_t stored_repeats = 0;  // rows of the file for a date it held before, dropped
    std::size_t written() const { return new_days + replaced.count; }
};

// Each function below that answers failed leaves in errno the reason of the system call that
// failed (platform/files.h), or 0 when none did: a merge into a file that holds nothing.
enum class history_write { written, failed, stopped };
// The history merged into an end-of-day file: one row per date, ascending, a date of the
// history taking the place of the file's row of that date, under the header written anew for
// symbol and market, whatever was left of the old one. Failed, leaving the file untouched,
// when it is missing or empty or cannot be replaced; stopped leaves it untouched too. The file's header block is the lines it starts with that look like one
// (is_eod_header_line: four at most, any of them may be missing, a byte-order mark before the
// first passed over): every other line is a row and is either kept or counted in the report.
// A row whose date is no plain number but can be read as a day (cells separated by commas, a
// date written out) is that day's row, in the archive's layout.
// The new file is the command's copy (archive/share_file_writes.h), written piece by piece with
// a look for a stop between pieces, for the command to put in place in the share's turn
// (replace_eod_file, share_file_writes::commit); stopped when a stop was heard.
history_write merge_history_into_eod(share_file_writes& writes, const csv_history& history,
                                     const std::string& eod_path, const std::string& symbol,
                                     const std::string& market, eod_merge_report& report,
                                     const csv_progress& progress = {});
// The header (may be empty), then every line of the history, in place of the file.
history_write write_history_rows(const csv_history& history, const std::string& path,
                                 const std::string& header, const csv_progress& progress = {});
// One row a date, as a merge writes them, through the command's writes as the merge writes:
// the first line of a date gives its row, and the further lines of it are dropped and listed
// in `repeated`.
history_write write_history_days(share_file_writes& writes, const csv_history& history,
                                 const std::string& path, const std::string& header,
                                 listed_days& repeated, const csv_progress& progress = {});

// The command's copy of the end-of-day file takes its place, the file it replaces kept aside
// first (platform::keep_file_aside, after the last look for a stop but one) when `keep_old` and
// there is one. stopped when a stop was heard at the last looks (a file kept aside goes
// again); failed, errno saying why, when the old file could not be kept (not_kept) or the copy
// could not take its place: the file is then as it was.
struct eod_replacement {
    history_write outcome = history_write::stopped;
    std::string kept;  // where the old file is kept; "" when none was
    bool not_kept = false;
};
eod_replacement replace_eod_file(share_file_writes& writes, const std::string& eod_path,
                                 bool keep_old);

// What a history must look like, for messages.
extern const char* const csv_history_expected;
// The lines a reading left out, for messages: "2 lines were left out, the first: line 8 holds
// 1 cell where 7 are expected"; "" when none was.
std::string csv_left_out_text(const csv_reading& reading);

// The end-of-day rows of a CSV history held in memory, oldest day first; false when it holds
// no day that can be stored. `reading`, when given, says which lines were left out and why.
bool csv_history_rows(const std::string& text, string_matrix& rows,
                      csv_reading* reading = nullptr);

// The converted rows without a header block.
bool convert_csv_to_eod(const std::string& csv_path, const std::string& output_path);
// Replaces the share's end-of-day file (in its archive folder) by the converted history, in
// the share's turn, through the command's writes: the new file is a copy until its last look
// for a stop. The file it replaces is kept aside first (replace_eod_file), its path in `kept`
// when given; when it cannot be kept nothing is written. A failed write leaves no kept file.
// `stop_asked`, when given, is heard while the share's turn is awaited, between the pieces of
// the copy and up to its rename: a stop leaves the file as it was (false).
bool overwrite_eod_from_csv(const archive_location& archive, const std::string& csv_path,
                            const std::string& symbol, const std::string& market,
                            std::string* kept = nullptr,
                            const std::function<bool()>& stop_asked = {});
// Merges the converted history into the share's end-of-day file (merge_history_into_eod), in
// the share's turn and through the command's writes; `stop_asked` as for
// overwrite_eod_from_csv. False, leaving the file untouched, when it is missing or empty.
bool merge_csv_into_eod_file(const archive_location& archive, const std::string& csv_path,
                             const std::string& symbol, const std::string& market,
                             const std::function<bool()>& stop_asked = {});

// Which number comes first in a numeric date that does not start with its year.
enum class date_order { day_first, month_first };

// The day number of a date cell "day-month-year": the day as a number, the month as "JAN" to
// "DEC" in any letter case or as its number, the year as it stands or in two digits, widened
// as every two-digit year of the program is (expand_two_digit_year). The pieces may be parted
// by "-", "/" or "."; a four-digit first piece is the year (then month, then day); with
// month_first an all-numeric date reads month, day, year. -1 when the text is no such date.
platform::TDateTime parse_eod_date(const std::string& text,
                                   date_order order = date_order::day_first);
