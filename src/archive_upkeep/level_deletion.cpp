#include "archive_upkeep/level_deletion.h"
#include "platform/files.h"

#include <memory>
#include <mutex>

#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "text/text_tables.h"

namespace {

constexpr std::size_t day_header_rows = 4;

// Rows of fewer than two cells have no price to test and stay.
int delete_rows(const std::string& path, std::size_t header_rows, bool above, double level,
                platform::TDateTime start, platform::TDateTime end)
{
    std::lock_guard guard(archive_file_lock(path));
    const std::unique_ptr<string_matrix> table = read_string_matrix(path);
    if (!table || table->size() <= header_rows)
        return 0;

    std::string content;
    append_table_text(content, *table, 0, header_rows);
    int deleted = 0;
    for (std::size_t r = header_rows; r < table->size(); ++r) {
        const std::vector<std::string>& row = (*table)[r];
        if (row.size() >= 2) {
            double time = 0.0;
            double price = 0.0;
            cell_number(row[0], time);
            cell_number(row[1], price);
            if (start < time && time < end && (above ? price >= level : price <= level)) {
                ++deleted;
                continue;
            }
        }
        append_row_text(content, row);
    }
    if (deleted == 0)
        return 0;
    return platform::replace_file_contents(path, content) ? deleted : 0;
}

} // namespace

bool is_empty_text_row(const std::vector<std::string>& row) { return row.empty(); }

int delete_intraday_file_rows(const std::string& path, bool above, double level,
                              platform::TDateTime start, platform::TDateTime end)
{
    return delete_rows(path, day_header_rows, above, level, start, end);
}

int delete_ts_file_rows(const std::string& path, bool above, double level,
                        platform::TDateTime start, platform::TDateTime end)
{
    return delete_rows(path, 0, above, level, start, end);
}

int delete_intraday_selection(const archive_location& archive, const std::string& symbol,
                              const std::string& market, bool above, double level,
                              platform::TDateTime first, platform::TDateTime last)
{
    return for_each_covered_day_file(
        archive, symbol, market, first, last, [&](const std::string& path) {
            return delete_intraday_file_rows(path, above, level, first, last);
        });
}

int delete_ts_selection(const archive_location& archive, const std::string& symbol,
                        const std::string& market, bool above, double level,
                        platform::TDateTime start, platform::TDateTime end)
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    try {
        return delete_ts_file_rows(folder + time_series_file_name(symbol, market), above, level,
                                   start, end);
    } catch (...) {
        return 0;
    }
}
