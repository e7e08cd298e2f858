#pragma once
// What the stock chart's data commands do to the share and its archive, without a window or
// a job: loading more of the history into the share, loading all of it and rewriting the
// time-series file, cleaning and deleting prices of the visible days, rebuilding their
// end-of-day rows, exporting the series, and resetting the time-series file. Every command
// that rewrites the share's files does so in the share's turn (run_in_share_turn,
// archive/share_turn.h).
//
// The visible days of a view from L to R are every calendar day it touches: floor(R) -
// floor(L) + 1 days from floor(L), so a view from 16:00 on one day to 10:00 two days later
// covers three days, not the two its width would give.
//
// Locking: a command that loads prices builds the series aside (equity::rebuild_series) and
// puts it in place whole when it ends, so capture adds ticks meanwhile and every reader sees
// the series as it was until then; a stop leaves it so; archive files are rewritten by the archive
// upkeep, which holds the share folder's lock around each rewrite (the lock the share's own
// saves take), never the share's lock. Callers hold no lock.
#include <functional>
#include <string>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"
#include "equity/history_loads.h"
#include "platform/datetime.h"

class equity;

// The day files of the visible days, in date order, whether they exist or not.
std::vector<std::string> visible_day_files(const std::string& folder, const std::string& symbol,
                                           platform::TDateTime left, platform::TDateTime right);

// The end-of-day file, then the day files of the visible days (the series is emptied first,
// so earlier loads outside the view go), then the share's latest stored prices. The prices
// the visible day files added; nothing when right is before left. A stop leaves the series as
// they were.
int load_more_prices(equity& share, platform::TDateTime left, platform::TDateTime right,
                     const load_progress& progress = {},
                     const std::function<bool()>& stop_asked = {});

// The filter limits of "Clean Visible Data".
inline constexpr double clean_tolerance = 0.35;
inline constexpr double clean_upper_factor = 1.4;
inline constexpr double clean_lower_factor = 0.35;

// What a clean removed, which of its two filters could not run (each logged), and the files
// it could not write (each logged with why; they stay as they were).
struct clean_outcome {
    int removed = 0;
    bool stopped = false;  // a stop ended it: the files not yet rewritten stay as they were
    bool day_files_failed = false;
    bool time_series_failed = false;
    unwritten_files unwritten;
};
// The bad-tick filters over the day files of the visible days and over the time-series file,
// removing only the bad ticks whose time lies strictly inside the view (the ticks around it
// still judge them); every other line keeps its bytes. Each failure is logged apart ("Filter
// failed : 1 : ..." and "... 2 : ..."), then the series reloaded for the view.
// `stop_asked`, when given, is asked while the time-series file is read (the first file) and its
// new text written, before the day files and after each, where `progress` is told too (with
// the folder's lock held: neither may wait), and once more just before the new files take their
// places together (archive/share_file_writes.h); a stop or a false from `progress` up to then
// ends the command with every file as it was and the series not reloaded. Once the files are
// in place the series is reloaded whatever comes, so the chart shows what they hold.
clean_outcome clean_visible_data(equity& share, platform::TDateTime left,
                                 platform::TDateTime right,
                                 const std::function<bool()>& stop_asked = {},
                                 const upkeep_progress& progress = {});

// The rows Make Deletions took from each kind of file, and the files it could not write (each
// logged with why; they stay as they were).
struct deletion_outcome {
    int day_rows = 0;
    bool stopped = false;  // a stop ended it: the files not yet rewritten stay as they were
    int time_series_rows = 0;
    unwritten_files unwritten;
    int total() const { return day_rows + time_series_rows; }
};
// Deletes the prices at or above (above) or at or below the threshold whose time lies strictly
// inside the view, from the day files of the visible days and from the time-series file alike;
// every other row keeps its text. Then reloads.
// `stop_asked` and `progress` as for a clean.
deletion_outcome delete_visible_data(equity& share, bool above, double threshold,
                                     platform::TDateTime left, platform::TDateTime right,
                                     const std::function<bool()>& stop_asked = {},
                                     const upkeep_progress& progress = {});

// The end-of-day rows of the visible days rebuilt from their day files ("EOD Update failed :
// ..." logged on a failure, which counts 0), then the end-of-day file and the visible days
// reloaded. The days whose rows are in the file: 0 when the file could not be written or put
// in place, which then stays as it was and goes to `unwritten` with why (and to the error log).
// `stop_asked`, when given, is asked after each day read and up to the file's rename: a stop
// leaves the end-of-day file as it was (it is written once, for the whole range), reloads
// nothing and answers 0. Once the file is in place the days are reloaded whatever comes.
int update_visible_end_of_day(equity& share, platform::TDateTime left, platform::TDateTime right,
                              const std::function<bool()>& stop_asked = {},
                              unwritten_files* unwritten = nullptr);

// The share's series, sorted and without repeats, written to the file. False, with the file
// and the system's reason in the error log and in a message to the user, when the file could not be written (an old file
// of that name then stays as it was) or lies in the data archive: the archive's files are
// written only by the program's own commands, under their folder's lock, and an export holds
// only what the chart has loaded, so it would cut a time-series file down to the chart.
bool export_chart_prices(equity& share, const std::string& path);

// Reset default TS file: the file made afresh from the end-of-day file and the day files, the
// old one kept aside first (reset_time_series_prices), as one command of the share's turn.
reset_outcome reset_time_series_file(equity& share, const load_progress& progress = {},
                                     const std::function<bool()>& stop_asked = {},
                                     const std::function<bool()>& file_read = {},
                                     const load_steps& steps = {});

// The reload of the series after an archive rewrite: the end-of-day file, the day files of the
// visible days, and, when asked, the time-series file; then the share's latest stored prices
// (equity::restore_latest_prices), so that the latest price stays the last one stored. The
// caller holds no lock. A stop asked while another command rebuilds the share ends the wait
// for it, and reloads nothing.
void reload_visible_prices(equity& share, platform::TDateTime left, platform::TDateTime right,
                           bool with_time_series, const std::function<bool()>& stop_asked = {});
