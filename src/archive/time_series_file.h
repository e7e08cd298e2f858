#pragma once
// Time-series files, "<symbol>_<market>.ts": one "time  value" line per point, numbers at
// 12 significant digits.
#include <functional>
#include <string>
#include <vector>

#include "geometry/geometry.h"

// How many points a long read or write of a file handles between two looks at a stop.
inline constexpr int ts_points_between_looks = 65536;

// The file's text for the points, in their order.
std::string time_series_text(const std::vector<vector2D>& points);
// The same text appended to text.
void append_time_series_text(std::string& text, const std::vector<vector2D>& points);

// Writes the points as the file's whole text through a temporary file and a rename, unless the
// file holds exactly that text already: then it is left as it is (a refresh of hundreds of
// series rewrites, and flushes to the disk, only those that changed). False when the file could
// not be written, errno then saying why; an old file then stays as it was.
bool write_time_series_file(const std::string& path, const std::vector<vector2D>& points);
// The same through a command's writes (archive/share_file_writes.h), which hear a stop every
// ts_points_between_looks points while the text is made, while its copy is written and up to
// the rename: unless the file holds that text already, the copy is written and committed,
// `before_commit` running in the commit (share_file_writes::commit). False when it was not
// written: after a stop (writes.stopped(), errno 0) or a failure (errno). Years of ticks take
// seconds to write.
class share_file_writes;
bool write_time_series_file(const std::string& path, const std::vector<vector2D>& points,
                            share_file_writes& writes,
                            const std::function<bool()>& before_commit = {});

// Appends the (time, value) pairs of the file, read as a stream of blank-separated numbers
// that ends at the first item that is no number; a time written for a whole second is that
// second (whole_second_time). Returns how many (0 for a missing file).
int read_time_series_file(const std::string& path, std::vector<vector2D>& points);
// The same, asking `keep_going` every ts_points_between_looks points: when it answers false
// the reading ends there, with the points read so far, and `stopped` is set. A file of years
// of ticks takes seconds to read; a stop need not wait for its end.
int read_time_series_file(const std::string& path, std::vector<vector2D>& points,
                          const std::function<bool()>& keep_going, bool& stopped);

// True when the file holds at least one point and nothing else: blank-separated numbers, an
// even count of them. A page of HTML or a truncated pair is no time-series file.
bool is_time_series_file(const std::string& path);
