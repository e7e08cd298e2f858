/*
 * Deletes intraday files whose rows after the header are all too short to be ticks. One helper
 * decides and deletes for a single path; the public functions run it on one path, on a share's
 * folder or on the shares of a group, and add up the deletions. The folder's lock is taken anew
 * for each file, so a long walk lets other users of the folder in between two files.
 */
#include "archive_upkeep/empty_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "platform/files.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive/archive_folder.h"
#include "text/file_text.h"
#include "text/text_tables.h"

bool has_fewer_than_three_cells(const std::vector<std::string>& row) { return row.size() < 3; }

namespace {

enum class removal { kept, deleted, failed };

removal remove_if_empty(const std::string& path, int* error_number = nullptr)
{
    std::lock_guard guard(instrument_folder_lock(file_folder(path)));
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return removal::kept;
    // A null table means the file could not be read, which is no proof that it is empty, so it is
    // kept.
    const std::unique_ptr<string_matrix> table = read_string_matrix(path);
    if (!table)
        return removal::kept;
    // The size test keeps begin() + archive_header_rows inside the table. A file with no row
    // beyond the header goes on to deletion; one later row of three cells is enough to keep it.
    if (table->size() > archive_header_rows &&
        !std::all_of(table->begin() + archive_header_rows, table->end(), has_fewer_than_three_cells))
        return removal::kept;
    if (std::remove(path.c_str()) == 0)
        return removal::deleted;
    // Copied before the return, since the destructors that run then may change errno.
    if (error_number != nullptr)
        *error_number = errno;
    return removal::failed;
}

} // namespace

bool remove_empty_intraday_file(const std::string& path)
{
    return remove_if_empty(path) == removal::deleted;
}

int remove_empty_intraday_files(const archive_location& archive, const std::string& symbol,
                                const std::string& market, const upkeep_progress& progress,
                                unwritten_files* failed)
{
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    const std::unique_ptr<std::vector<std::string>> paths = list_directory(folder, "*.intra");
    if (!paths)
        return 0;
    int removed = 0;
    const int files = static_cast<int>(paths->size());
    for (int i = 0; i < files; ++i) {
        const std::string& path = (*paths)[static_cast<std::size_t>(i)];
        int error = 0;
        const removal done = remove_if_empty(path, &error);
        removed += done == removal::deleted ? 1 : 0;
        if (done == removal::failed && failed != nullptr)
            failed->push_back({path, platform::system_reason(error)});
        // A false answer ends the walk after this file; the deletions so far are still returned.
        if (progress && !progress(i + 1, files))
            break;
    }
    return removed;
}

int remove_group_empty_intraday_files(const archive_location& archive, const std::string& group,
                                      const std::function<void()>& after_each_share)
{
    int removed = 0;
    for (const auto& [symbol, market] : group_shares(archive.tables, group)) {
        removed += remove_empty_intraday_files(archive, symbol, market);
        // A given callback replaces the handling of pending messages; it does not run in addition
        // to it.
        if (after_each_share)
            after_each_share();
        else
            process_pending_messages();
    }
    return removed;
}
