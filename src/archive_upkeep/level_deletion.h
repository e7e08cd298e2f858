#pragma once
// Deletion by hand of the prices above or below a level within a period: every tick of the
// share's day files and every point of its time-series file whose time lies strictly between
// start and end and whose price is at or above the level (above) or at or below it (below).
// The level itself goes with either side.
//
// Files are rewritten only when a row was deleted, whole and under the lock of their folder, so
// that a tick being appended meanwhile is kept; every line that stays keeps its bytes. Each
// deletion writes its copies through the command's writes (archive/share_file_writes.h) for
// the command to put in place, in the share's turn. Counts are of rows deleted from files that
// were written; a file that could not be written stays as it was and counts 0.
#include <functional>
#include <string>
#include <vector>

#include "archive/archive_folder.h"
#include "archive_upkeep/archive_upkeep.h"
#include "platform/datetime.h"

// The day files of every calendar day from the day of `first` to the day of `last`, each
// tested against the whole window first..last; a day file that fails is left as it was. A file
// that could not be written is added to `unwritten`, when given, with why. `progress` is told
// after each day file and may stop the walk there.
int delete_intraday_selection(share_file_writes& writes, const archive_location& archive,
                              const std::string& symbol, const std::string& market, bool above,
                              double level, platform::TDateTime first, platform::TDateTime last,
                              unwritten_files* unwritten = nullptr,
                              const upkeep_progress& progress = {});
// The share's time-series file "<symbol>_<market>.ts"; a missing file is not created. Years
// of ticks take seconds to read: `keep_going`, when given, is asked every so many lines and
// before the file is written, and when it answers false the file is left as it was (0).
int delete_ts_selection(share_file_writes& writes, const archive_location& archive,
                        const std::string& symbol, const std::string& market, bool above,
                        double level, platform::TDateTime start, platform::TDateTime end,
                        unwritten_files* unwritten = nullptr,
                        const std::function<bool()>& keep_going = {});

bool is_empty_text_row(const std::vector<std::string>& row);
