#pragma once
// Time-series files, "<symbol>_<market>.ts": one "time  value" line per point, numbers at
// 12 significant digits.
#include <string>
#include <vector>

#include "charts/geometry.h"

// The file's text for the points, in their order.
std::string time_series_text(const std::vector<vector2D>& points);

// Appends the (time, value) pairs of the file, read as a stream of blank-separated numbers
// that ends at the first item that is no number. Returns how many (0 for a missing file).
int read_time_series_file(const std::string& path, std::vector<vector2D>& points);

// True when the file holds at least one point and nothing else: blank-separated numbers, an
// even count of them. A page of HTML or a truncated pair is no time-series file.
bool is_time_series_file(const std::string& path);
