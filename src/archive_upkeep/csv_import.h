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
#include <string>

#include "platform/datetime.h"
#include "archive/archive_folder.h"
#include "text/text_tables.h"

// Why lines of a history were left out, in words for the user.
struct csv_reading {
    int lines_left_out = 0;
    // The first line left out: its line number in the text, the column and what it holds.
    std::string first_problem;
};

// What a history must look like, for messages.
extern const char* const csv_history_expected;

// The end-of-day rows of a CSV history held in memory, oldest day first; false when it holds
// no day that can be stored. `reading`, when given, says which lines were left out and why.
bool csv_history_rows(const std::string& text, string_matrix& rows,
                      csv_reading* reading = nullptr);

// The converted rows without a header block.
bool convert_csv_to_eod(const std::string& csv_path, const std::string& output_path);
// The same after the end-of-day header of symbol and market.
bool write_eod_from_csv(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market);
// Replaces the share's end-of-day file (in its archive folder) by the converted history.
bool overwrite_eod_from_csv(const archive_location& archive, const std::string& csv_path,
                            const std::string& symbol, const std::string& market);
// Merges the converted history into an end-of-day file that holds at least its four header
// lines: one row per date, ascending, a date of the history taking the place of the file's
// row of that date. The header is written anew for symbol and market. False, leaving the
// file untouched, when it is missing or shorter than its header.
bool merge_csv_with_eod(const std::string& csv_path, const std::string& eod_path,
                        const std::string& symbol, const std::string& market);
bool merge_csv_into_eod_file(const archive_location& archive, const std::string& csv_path,
                             const std::string& symbol, const std::string& market);

// Which number comes first in a numeric date that does not start with its year.
enum class date_order { day_first, month_first };

// The day number of a date cell "day-month-year": the day as a number, the month as "JAN" to
// "DEC" in any letter case or as its number, the year as it stands or in two digits, widened
// as every two-digit year of the program is (expand_two_digit_year). The pieces may be parted
// by "-", "/" or "."; a four-digit first piece is the year (then month, then day); with
// month_first an all-numeric date reads month, day, year. -1 when the text is no such date.
platform::TDateTime parse_eod_date(const std::string& text,
                                   date_order order = date_order::day_first);
