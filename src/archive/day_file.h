#pragma once
// The day files of an instrument, "<symbol>_<dd-mm-yyyy>.intra" in its archive folder: the
// four header lines of intraday_header(), then one "time price volume" row per tick, the
// volume -1 when the source gave none.
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"

// One tick row, ended by "\n", numbers at 12 significant digits.
void append_day_file_row(std::string& rows, double time, double price, double volume);

// Appends the rows to the file, writing the header first when the file is missing or empty
// (an empty file has no header either, so its first rows would be taken for one). A file left
// ending in a cut row (a full disk, a crash) loses that part first, and one whose header was
// cut starts again; either is logged. True when everything was written; otherwise the file is
// left as it was before the call. The caller holds the instrument folder's lock.
bool append_day_file_rows(const std::string& path, const std::string& symbol,
                          const std::string& market, const std::string& rows);

// The number as a row of a day file gives it back: what a tick's price becomes once written,
// and what reading its row returns.
double day_file_number(double value);
// A time of the present century keeps seven decimals of a day in a row of a day or
// time-series file, a step of 8.64 ms: a tick stored for a whole second reads back up to
// 4.32 ms to either side of it, and a clock showing seconds would put one read short in the
// second before ("05:57:59" for 05:58:00). A time read within 5 ms of a whole second is that
// second; any other is left as read.
double whole_second_time(double time);
// day_file_number for a tick's time: a time written for a whole second reads back as that
// second.
double day_file_time(double time);

// The tick rows (time, price, volume) among the last `tail_bytes` bytes of the file, in file
// order: the whole rows after the first line end of that stretch (after the header when the
// stretch starts the file); a cut last row is left out. Rows that are no tick are left out
// without a log line (a full read logs them). Empty for a missing or unreadable file. The
// caller holds the instrument folder's lock.
std::vector<std::array<double, 3>> read_day_file_tail(const std::string& path,
                                                      std::size_t tail_bytes);

// Appends the file's ticks in file order: each row of price above 0 to prices, and its volume
// to volumes unless it is -1. Returns the number of prices appended (0 for a missing file).
// A row that is not three numbers, or whose time lies more than a day outside the day of the
// file's name, is no tick: it is skipped and logged with the file and line.
int read_day_file_ticks(const std::string& path, std::vector<vector2D>& prices,
                        std::vector<vector2D>& volumes);

// Several day files of one instrument read as one load: every file's bytes are read first, so
// the series can be given room for all their rows at once, before any row is parsed; a series
// grown file by file would move to a new block at each file. The bytes are held in buffers the
// thread keeps for its next batch (up to a few megabytes). The caller holds the instrument
// folder's lock from construction to the last append.
class day_file_batch {
public:
    explicit day_file_batch(std::vector<std::string> paths);
    ~day_file_batch();
    day_file_batch(const day_file_batch&) = delete;
    day_file_batch& operator=(const day_file_batch&) = delete;

    std::size_t size() const { return paths_.size(); }
    // The lines of the files read, the most tick rows they can give.
    std::size_t lines() const { return lines_; }
    // Room in both series for lines() more points, unless they have it already.
    void make_room(std::vector<vector2D>& prices, std::vector<vector2D>& volumes) const;
    // As read_day_file_ticks, for the batch's file of that index (0 for a missing file).
    int append_ticks(std::size_t file, std::vector<vector2D>& prices,
                     std::vector<vector2D>& volumes) const;

private:
    struct buffers;
    static buffers& thread_buffers();

    std::vector<std::string> paths_;
    std::vector<bool> read_;
    std::vector<std::string>* bytes_ = nullptr;
    std::unique_ptr<std::vector<std::string>> own_;
    std::size_t lines_ = 0;
};

// Every tick row of the file as (time, price, volume), in file order, whatever its price; rows
// that are no tick are skipped and logged as read_day_file_ticks does.
std::vector<std::array<double, 3>> read_day_file_rows(const std::string& path);

// The "*.intra" files of the folder (full paths), oldest date first; files named otherwise
// come last in name order.
std::vector<std::string> day_files_in_date_order(const std::string& folder);
