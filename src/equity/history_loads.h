#pragma once
// Loads of a share's whole stored history, for the commands that make them (the stock
// chart's Load All and Reset, the refresh of the time-series files): every day file into a
// share, and Load All, which builds the series aside and writes the time-series file.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class equity;
class series_editor;

// Told after each file a load has read; false asks the load to stop there.
using load_progress = std::function<bool(int files_done, int files, int points)>;

// The day files, in the order given, into `share` in batches (one merge of many files, where a
// merge per file would make a long load quadratic), telling `progress` after each; `stopped`
// when it asked to stop. The prices the files added.
int read_day_files_into(series_editor& share, const std::vector<std::string>& paths,
                        const load_progress& progress, bool& stopped);

struct load_all_outcome {
    int points = 0;        // prices the day files added
    bool stopped = false;  // progress asked to stop: the time-series file is left alone
    bool written = false;  // the time-series file was rewritten
    int error = 0;         // when it could not be written, the errno of the call that failed
    int file_points = 0;   // the points of the file written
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
// `stop_asked`, when given, is asked after each day file, while the time-series file is read,
// before and after its points are merged, while the new file's text is made and its temporary
// copy written, and once more just before the copy takes the file's place
// (archive/share_file_writes.h; with the folder's lock held while a file is read or written,
// so it must not wait): a stop in any of them leaves the file as it was and puts nothing in
// place. Once the new file has taken the old one's place a stop comes too late: the series the
// file holds is put in place.
struct load_step;
using load_steps = std::function<void(const load_step& step)>;
// `steps`, when given, is told at each of those looks in the time-series file how far the load
// is, with the same locks held (it must not wait).
load_all_outcome load_all_prices(equity& share, const load_progress& progress = {},
                                 const std::function<bool()>& stop_asked = {},
                                 const std::function<bool()>& file_read = {},
                                 const load_steps& steps = {});

// Reset default TS file: the time-series file made afresh from the end-of-day file and the day
// files alone, as Load All makes it but without reading the old file. The old file is kept
// aside first (platform::keep_copy_aside: "<file>.bak", else "<file>.<n>.bak"), once the new
// file's copy is whole and before it takes the old one's place; when it cannot be kept the
// old file stays and nothing is put in place. A stop as for Load All, heard after the old file
// is kept aside too: the copy kept then goes again.
struct reset_outcome {
    load_all_outcome load;
    bool had_file = false;   // the share had a time-series file
    int old_points = 0;      // the points it held, when it was replaced
    std::string kept_path;   // where it was kept; "" when it was not replaced
    bool not_kept = false;   // it could not be kept aside: nothing was replaced
};
reset_outcome reset_time_series_prices(equity& share, const load_progress& progress = {},
                                       const std::function<bool()>& stop_asked = {},
                                       const std::function<bool()>& file_read = {},
                                       const load_steps& steps = {});

// The phases of a load of a share's history, told at each look the load takes for a stop (Load
// All, the reset and a chart's load), on the load's thread, the folder's lock held while a
// file is read or written: the day files, the time-series file read, the merge, the new file's
// text and temporary copy written, and that copy whole on the disk before it takes the file's
// place.
enum class load_phase { day_files, time_series_file, merge, write, copy_written };
// How far a load is in the time-series file: the points read so far (time_series_file), the
// points of the new file's text made of all of them (write), then the bytes of its copy
// written of all of them (write, `bytes`).
struct load_step {
    load_phase phase = load_phase::time_series_file;
    std::size_t done = 0;
    std::size_t all = 0;
    bool bytes = false;
};
// A test's look at the phases: `hook` is told each one (an empty hook ends the look).
void set_load_phase_hook(std::function<void(load_phase)> hook);
void note_load_phase(load_phase phase);

