#pragma once
// Bad-tick filters: rows whose price is out of line with the rows around it, or 0 or below,
// are removed from a share's intraday day files and from its time-series file.
//
// The rule, with tolerance T, upper factor U and lower factor L:
// - An interior row (of three values in a day file, two in a time-series file) whose two
//   neighbours agree (they differ by less than T times the larger) is bad when its price lies
//   below L or above U times their mean; a price of 0 or below is always bad. Neighbours are
//   the rows as read, removed or not.
// - Then the first and the last row are judged against the rows between them: bad when below
//   L times their smallest price, above U times their largest, below 0.6 L or above 1.4 U times
//   their mean, or 0 or below. When no row is left between them, only the last test applies.
//
// A file is rewritten only when a row was removed, whole and under the lock of its folder, so
// that a tick being appended meanwhile is kept; every line that stays keeps its bytes. Each
// filter writes its copies through the command's writes (archive/share_file_writes.h), and the
// command puts them in place together with its folder's lock held throughout, in the share's
// turn (a command of its own: rewrite_folder_files). Counts are of rows removed from files
// that were written; a file that could not be written stays as it was and counts 0.
//
// A filter may be held to a window of time: then only the bad rows whose time (first value)
// lies strictly between its edges go. Every row of the file is still judged, so the rows
// outside serve as neighbours and in the end rows' statistics just as they would in a filter
// of the whole file, and a row is never judged bad only because the window cuts it off from
// its neighbours.
#include <functional>
#include <string>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "platform/datetime.h"

// The times a filter removes rows at: every time by default, or strictly between two.
struct filter_window {
    bool whole = true;
    platform::TDateTime start = 0.0;
    platform::TDateTime end = 0.0;
    static filter_window between(platform::TDateTime start, platform::TDateTime end);
    bool holds(platform::TDateTime time) const;
};

// The day files of every calendar day from the day of `first` to the day of `last`; a day file
// that fails is left as it was, is added with its reason to `failed` when given, and the others are still
// filtered. `progress` is told after each day and may stop the walk between days. The times
// of the rows removed are added to `removed_times` when given (a filter the user did not ask
// for names them in the log).
int filter_intraday_files(share_file_writes& writes, const archive_location& archive,
                          const std::string& symbol, const std::string& market,
                          platform::TDateTime first, platform::TDateTime last, double tolerance,
                          double upper_factor, double lower_factor,
                          const upkeep_progress& progress = {}, unwritten_files* failed = nullptr,
                          std::vector<double>* removed_times = nullptr);
// The day files of the days from the day of `start` to the day of `end`, and the share's
// time-series file, each held to the window start..end: the bad ticks of a chart's view. A
// file that could not be written is added to `unwritten`, when given, with why. `progress` is
// told after each day file and may stop the walk there.
int filter_intraday_selection(share_file_writes& writes, const archive_location& archive,
                              const std::string& symbol, const std::string& market,
                              platform::TDateTime start,
                              platform::TDateTime end, double tolerance, double upper_factor,
                              double lower_factor, unwritten_files* unwritten = nullptr,
                              const upkeep_progress& progress = {});
// `keep_going`, when given, is asked every so many lines of the time-series file and before it
// is written: when it answers false the file is left as it was (0).
int filter_ts_selection(share_file_writes& writes, const archive_location& archive,
                        const std::string& symbol, const std::string& market,
                        platform::TDateTime start,
                        platform::TDateTime end, double tolerance, double upper_factor,
                        double lower_factor, unwritten_files* unwritten = nullptr,
                        const std::function<bool()>& keep_going = {});

bool is_empty_number_row(const std::vector<double>& row);
