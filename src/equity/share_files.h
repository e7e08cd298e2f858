#pragma once
// A share's archive files read into its series and its time-series file written: the day
// files, the end-of-day file and the time-series file of its folder (archive/archive_folder.h),
// in the formats of the archive folder's files. A function that reads or changes the series
// takes the share's editor (equity/series_editor.h: inside an edit of the share, or on a share
// set aside for a rebuild), which holds the right to them; one that writes or names the share's
// files takes who the share is, and needs no lock. Ticks captured but not yet written are the
// share's own business (equity::save_intraday, series_editor::restore_latest_prices).
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "platform/datetime.h"

class equity;
class series_editor;  // equity/series_editor.h
class time_series;  // equity/time_series.h
class share_file_writes;
struct share_identity;  // equity/share_identity.h

// --- Day files ---------------------------------------------------------------------------
// Appends the ticks of one day file to the price and volume series and sorts them; returns
// the number of prices appended.
int read_intraday_file(series_editor& share, const std::string& path);
// The day files of the whole days from start's day, (end - start) whole days further.
int load_intraday(series_editor& share, platform::TDateTime start, platform::TDateTime end);
// Every "*.intra" file of the folder.
int load_all_intraday(series_editor& share);
// Today and the `days` days before.
int load_recent_intraday(series_editor& share, int days);

// --- End-of-day file ---------------------------------------------------------------------
// Empties the six series and fills them from "<symbol>.eod".
int load_end_of_day(series_editor& share);
int read_eod_file(series_editor& share, const std::string& path);
// The end-of-day file, then the day files of the period; returns the day files' count.
int load_period(series_editor& share, platform::TDateTime start, platform::TDateTime end);

// --- Time-series file --------------------------------------------------------------------
// Sorts the price series, drops repeats and writes it as "time  value" lines up to the last
// price, so that the file ends where the share's prices do (points after it are of end-of-day
// rows, in the future or behind their day's ticks); false when the file could not be written
// (an old file then stays as it was).
bool export_prices(series_editor& share, const std::string& path);
// export_prices to "<symbol>_<market>.ts" in the share's folder, creating the folder; false
// leaves in errno the system's reason (ENOENT when the share has no folder).
bool save_time_series(series_editor& share);
// What save_time_series writes (the series sorted, without repeats, up to the last price), as
// a copy: a job writes it without holding the share's lock.
std::vector<vector2D> time_series_points(series_editor& share);
// The same of prices read without the share's lock (a reader's view, equity::views), which
// are left as they are.
std::vector<vector2D> time_series_points(std::span<const vector2D> prices);
// The same of prices copied already (a reader that let its view go once it had them), made in
// the copy itself.
std::vector<vector2D> time_series_points(time_series&& prices);
// Writes those points as the share's time-series file as save_time_series does, through a
// command's writes, which hear a stop up to the rename (write_time_series_file, whose
// `before_commit` runs in the commit): after a stop nothing is written and the answer is false.
// Needs no lock of the share (its folder's lock is taken).
bool write_time_series(const share_identity& share, const std::vector<vector2D>& points,
                       share_file_writes& writes,
                       const std::function<bool()>& before_commit = {});
// Why the time-series file could not be written, for the errno a failed write left:
// "<path>: <the system's reason>", or "the share has no archive folder".
std::string time_series_write_failure(const equity& share, int error);
// Adds the (time, value) pairs of a file to the price series, but none for a time the series
// holds already; returns how many pairs the file held.
int import_prices(series_editor& share, const std::string& path);
// The merge import_prices makes, of points read beforehand: a time the series holds keeps its
// price (the log counts the points left out for another price), and of the points given for
// one time only the first goes in; `points` is sorted in place (when out of order) and left
// with those added.
void merge_price_points(series_editor& share, std::vector<vector2D>& points);
// import_prices of the share's own time-series file.
int load_time_series(series_editor& share);
