#include "archive_upkeep/eod_rebuild.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/day_file.h"
#include "archive/day_row.h"
#include "archive/eod_file.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "text/text_tables.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/number_text.h"

namespace {

constexpr std::size_t volume_cell = 5;
// What an end-of-day row holds for a volume nobody gave: the archive's mark for an unknown
// volume, as in the day files.
constexpr const char* unknown_volume = "-1";

// The end-of-day row of the ticks of one day file (archive/day_row.h); false when it holds no
// tick. When no tick kept carries a volume, the volume cell is left empty for the merge to
// fill.
bool condense_day_file(const std::string& day_path, std::vector<std::string>& row)
{
    const std::optional<day_row> made = day_row_of_file(day_path);
    if (!made)
        return false;
    // Shortest text that reads back the same value: a row rebuilt twice stays the same.
    row = {platform::format_round_trip(made->date),
           platform::format_round_trip(made->open),
           platform::format_round_trip(made->high),
           platform::format_round_trip(made->low),
           platform::format_round_trip(made->close),
           made->volume ? platform::format_round_trip(*made->volume) : std::string()};
    return true;
}

// The volume of the file's row of the row's date, when the file holds one with a volume.
const std::string* held_volume(const std::vector<std::string>& row, const string_matrix& file,
                               std::size_t header)
{
    double day = 0.0;
    const bool numeric = cell_number(row.front(), day);
    for (std::size_t r = header; r < file.size(); ++r) {
        const auto& held = file[r];
        if (held.size() <= volume_cell)
            continue;
        double held_day = 0.0;
        if (held.front() == row.front() ||
            (numeric && cell_number(held.front(), held_day) && held_day == day))
            return &held[volume_cell];
    }
    return nullptr;
}

// Writes the file anew: its header, then the rebuilt rows merged with the rows it held.
// A rebuilt row without a volume keeps the volume of the row it replaces, or gets the mark
// of an unknown volume: a figure made up from ticks that carry none would stand in the file
// as if it were the day's.
bool write_merged(share_file_writes& writes, const std::string& eod_path, std::string content, const string_matrix& file,
                  std::size_t header, string_matrix& rebuilt)
{
    for (auto& row : rebuilt)
        if (row[volume_cell].empty()) {
            const std::string* held = held_volume(row, file, header);
            row[volume_cell] = held != nullptr ? *held : unknown_volume;
        }
    std::vector<const std::vector<std::string>*> rows;
    rows.reserve(rebuilt.size() + file.size());
    for (const auto& row : rebuilt)
        rows.push_back(&row);
    for (std::size_t r = header; r < file.size(); ++r)
        rows.push_back(&file[r]);
    append_day_rows_by_date(content, rows);
    return rewrite_archive_file(writes, eod_path, content, nullptr,
                                static_cast<int>(rebuilt.size()));
}

// The end-of-day rows of the days whose files hold ticks, in `rebuilt`; false when `progress`,
// told after each day read, stopped the walk.
bool rebuild_day_rows(const std::string& folder, const std::string& symbol, const day_span& days,
                      const upkeep_progress& progress, string_matrix& rebuilt)
{
    for (int i = 0; i < days.count; ++i) {
        std::vector<std::string> row;
        if (condense_day_file(folder + intraday_file_name(symbol, days.first_day + i), row))
            rebuilt.push_back(std::move(row));
        if (progress && !progress(i + 1, days.count))
            return false;
    }
    return true;
}

} // namespace

bool first_value_less(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.empty() || b.empty())
        return a.empty() && !b.empty();
    return a.front() < b.front();
}

bool first_value_equal(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.empty() || b.empty() || a.front() == b.front();
}

int update_eod_from_intraday(share_file_writes& writes, const archive_location& archive,
                             const std::string& symbol, const std::string& market,
                             platform::TDateTime first, platform::TDateTime last,
                             const upkeep_progress& progress, unwritten_files* failed)
{
    const day_span days = covered_days(first, last);
    if (days.count == 0)
        return 0;
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;

    std::lock_guard guard(instrument_folder_lock(folder));
    string_matrix rebuilt;
    if (!rebuild_day_rows(folder, symbol, days, progress, rebuilt) || rebuilt.empty())
        return 0;
    // The file is written once for the whole range, not once per day.
    const std::string eod_path = folder + eod_file_name(symbol);
    const auto not_written = [&](std::string reason) {
        if (failed != nullptr)
            failed->push_back({eod_path, std::move(reason)});
        return 0;
    };
    errno = 0;
    std::unique_ptr<string_matrix> file = read_string_matrix(eod_path);
    const int read_error = errno;
    std::string content;
    std::size_t header = 0;
    if (file && !file->empty()) {
        // The header lines the file has, however many it kept: a row is never taken for one,
        // and a file without a header gets one.
        header = take_eod_header_rows(*file);
        if (header == 0)
            content = write_eod_header(symbol, market);
        else
            append_table_text(content, *file, 0, header);
    } else {
        if (!file && platform::file_exists(eod_path))
            // There but unreadable: never written over blind.
            return not_written(read_error != 0
                                   ? std::string("it could not be read: ") + std::strerror(read_error)
                                   : std::string("it could not be read"));
        file = std::make_unique<string_matrix>();
        content = write_eod_header(symbol, market);
    }
    errno = 0;
    if (!write_merged(writes, eod_path, std::move(content), *file, header, rebuilt))
        return writes.stopped() ? 0 : not_written(platform::system_reason(errno));
    return static_cast<int>(rebuilt.size());
}
