#pragma once
// Loads of a share's whole stored history, for the commands that make them (the stock
// chart's Load All and Reset, the refresh of the time-series files): every day file into a
// share, and Load All, which builds the series aside and writes the time-series file.
#include <functional>
#include <string>
#include <vector>

class equity;

// Told after each file a load has read; false asks the load to stop there.
using load_progress = std::function<bool(int files_done, int files, int points)>;

// The day files, in the order given, into `share` in batches (one merge of many files, where a
// merge per file would make a long load quadratic), telling `progress` after each; `stopped`
// when it asked to stop. The prices the files added.
int read_day_files_into(equity& share, const std::vector<std::string>& paths,
                        const load_progress& progress, bool& stopped);

struct load_all_outcome {
    int points = 0;        // prices the day files added
    bool stopped = false;  // progress asked to stop: the time-series file is left alone
    bool written = false;  // the time-series file was rewritten
    int error = 0;         // when it could not be written, the errno of the call that failed
};
// What the user is told when the time-series file of a load could not be written:
// "The time-series file of ABC LSE could not be written: <path>: <the system's reason>".
std::string unwritten_time_series_message(const equity& share, const load_all_outcome& outcome);
// The end-of-day file, every day file of the share's folder (newest first), then the
// time-series file merged in; the whole series, sorted and without repeats, is written back as
// the time-series file, and the series takes the share's place. A stopped load writes
// nothing and leaves the share's series as they were.
// `progress` is told after each day file, and `file_read` once the time-series file is read,
// with no lock held (so either may wait); false from either stops the load. The share's lock
// is held only to put the new series in place.
// `stop_asked`, when given, is asked while the time-series file is read, after its points are
// merged and while the file is written (with its folder's lock held, so it must not wait): a
// stop in any of them leaves the file as it was.
load_all_outcome load_all_prices(equity& share, const load_progress& progress = {},
                                 const std::function<bool()>& stop_asked = {},
                                 const std::function<bool()>& file_read = {});

