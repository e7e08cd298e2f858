#include "archive_upkeep/data_utility.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <mutex>

#include "archive/archive_folder.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/empty_files.h"
#include "archive_upkeep/eod_rebuild.h"
#include "archive_upkeep/tick_filters.h"
#include "platform/data_path.h"
#include "platform/folders.h"
#include "runtime/logs.h"

std::optional<int> read_day_count(const std::string& text)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    if (first == last)
        return std::nullopt;
    std::size_t digits = first;
    if (text[digits] == '+' || text[digits] == '-')
        ++digits;
    if (digits == last)
        return std::nullopt;
    for (std::size_t i = digits; i < last; ++i)
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    // from_chars takes "-" but not "+".
    const char* begin = text.data() + (text[first] == '+' ? first + 1 : first);
    int value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + last, value);
    if (error != std::errc() || end != text.data() + last)
        return std::nullopt;
    return value;
}

std::string utility_request_refusal(const utility_request& request)
{
    if (request.operation == utility_operation::delete_logs)
        return {};
    if (!request.single()) {
        // A group of the list that the share list has no share of ("NAS_100" when its shares
        // are filed under another subgroup) would run over nothing.
        if (group_shares(request.tables, request.group).empty())
            return "The share list has no share of the group " + request.group +
                   ": choose another group, or SINGLE and a share";
        return {};
    }
    if (request.symbol.find_first_not_of(" \t") == std::string::npos)
        return "Type the share's symbol in Symbol (or choose a stock group in place of SINGLE)";
    const std::string subgroup = request.tables.read([&](const market_info& m) {
        return m.get_market_subgroup(request.symbol, request.market);
    });
    if (subgroup.empty())
        return "The share list has no share " + request.symbol + " on " + request.market +
               ": check the symbol and the market";
    return {};
}

const char* working_caption(utility_operation operation)
{
    switch (operation) {
    case utility_operation::filter: return "Filtering Bad Data ... please wait";
    case utility_operation::update: return "Updating End of Day files ... please wait";
    case utility_operation::remove: return "Removing empty tick files ... please wait";
    case utility_operation::delete_logs: return "Deleting old logs ... please wait";
    }
    return "";
}

data_utility_job::data_utility_job(utility_request request)
    : job(working_caption(request.operation)), request_(std::move(request))
{
}

int data_utility_job::failed_files() const
{
    std::lock_guard hold(mutex_);
    return static_cast<int>(failed_.size());
}

unwritten_files data_utility_job::failures() const
{
    std::lock_guard hold(mutex_);
    return failed_;
}

std::string data_utility_job::summary() const
{
    std::lock_guard hold(mutex_);
    const std::string shares =
        std::to_string(shares_) + (shares_ == 1 ? " share" : " shares");
    std::string done;
    switch (request_.operation) {
    case utility_operation::filter:
        done = std::to_string(count_) + " bad ticks removed, " + shares;
        break;
    case utility_operation::update:
        done = std::to_string(count_) + " end-of-day rows written, " + shares;
        break;
    case utility_operation::remove:
        done = std::to_string(count_) + " empty day files removed, " + shares;
        break;
    case utility_operation::delete_logs:
        done = std::to_string(count_) + " log files deleted";
        break;
    }
    if (failed_.empty())
        return done;
    const bool deleting = request_.operation == utility_operation::remove ||
                          request_.operation == utility_operation::delete_logs;
    const std::size_t count = failed_.size();
    const bool one = count == 1;
    std::string text = done + "; " + std::to_string(count) + (one ? " file" : " files") +
                       (deleting ? " could not be deleted" : " could not be written") +
                       (one ? " and is as it was: " : " and are as they were: ") +
                       failed_.front().path + " (" + failed_.front().reason + ")";
    if (!one)
        text += " and " + std::to_string(count - 1) + " more, each named in the error log";
    return text;
}

int data_utility_job::run_share(const std::string& symbol, const std::string& market,
                                const upkeep_progress& progress, unwritten_files& failed)
{
    const archive_location archive{request_.install_dir, request_.tables};
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    int done = 0;
    // In the share's turn, as every command that rewrites a share's files: a load of the
    // share's history beside it runs before or after, never across it.
    run_in_share_turn(folder, [this] { return stop_requested(); }, [&] {
        if (request_.operation == utility_operation::remove)
            done = remove_empty_intraday_files(
                archive, symbol, market,
                [&](int files_done, int files) {
                    return progress(files_done, files) && !stop_requested();
                },
                &failed);
        else
            done = rewrite_share(archive, symbol, market, progress, failed);
    });
    return done;
}

int data_utility_job::rewrite_share(const archive_location& archive, const std::string& symbol,
                                    const std::string& market, const upkeep_progress& progress,
                                    unwritten_files& failed)
{
    const platform::TDateTime first = request_.today - request_.days;
    const platform::TDateTime last = request_.today;
    // The share's new files are copies until the last look for a stop, then take their
    // places together: Cancel or the program's end at any moment before leaves every file of
    // the share as it was.
    share_file_writes writes([this](const file_write_step&) { return stop_requested(); });
    const upkeep_progress looked = [&](int files_done, int files) {
        progress(files_done, files);
        return !writes.stop_heard({file_write_look::text, static_cast<std::size_t>(files_done),
                                   static_cast<std::size_t>(files)});
    };
    unwritten_files unwritten;
    // The day files capture appends to are read and renamed under their folder's lock held
    // throughout, so a tick saved meanwhile is never lost: nothing here may wait.
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty())
        return 0;
    std::lock_guard folder_guard(instrument_folder_lock(folder));
    if (request_.operation == utility_operation::filter)
        filter_intraday_files(writes, archive, symbol, market, first, last, utility_tolerance,
                              utility_upper_factor, utility_lower_factor, looked, &unwritten);
    else
        update_eod_from_intraday(writes, archive, symbol, market, first, last, looked,
                                 &unwritten);
    const share_file_writes::commit_result committed = commit_archive_files(writes, &unwritten);
    if (!committed.renamed())
        return 0;
    failed.insert(failed.end(), unwritten.begin(), unwritten.end());
    // What the files now in place hold: a file whose copy could not take its place counts
    // nothing.
    return committed.counted();
}

int data_utility_job::delete_logs(unwritten_files& failed)
{
    const std::string folder = build_data_path(request_.install_dir, {"log"});
    if (folder.empty())
        return 0;
    int deleted = 0;
    for (const std::string& name : platform::list_files(folder, "*.log")) {
        std::error_code error;
        const std::string path = folder + "/" + name;
        if (std::filesystem::remove(path, error))
            ++deleted;
        else if (error)
            failed.push_back({path, error.message()});
    }
    return deleted;
}

void data_utility_job::run()
{
    if (request_.operation == utility_operation::delete_logs) {
        unwritten_files failed;
        const int deleted = delete_logs(failed);
        std::lock_guard hold(mutex_);
        count_ = deleted;
        failed_ = std::move(failed);
    } else {
        std::vector<std::pair<std::string, std::string>> shares;
        if (request_.single())
            shares.emplace_back(request_.symbol, request_.market);
        else
            shares = group_shares(request_.tables, request_.group);
        const double share_count = static_cast<double>(shares.size());
        for (std::size_t i = 0; i < shares.size(); ++i) {
            if (!pause_point())
                break;
            const auto& [symbol, market] = shares[i];
            set_status(symbol + "." + market);
            // One share may hold years of day files: the bar moves within it too. This is told
            // with the share's folder locked, so nothing here waits; the pause gate is between
            // shares.
            const auto within_share = [this, i, share_count](int files_done, int files) {
                set_progress(100.0 * (static_cast<double>(i) +
                                      static_cast<double>(files_done) / files) /
                             share_count);
                return true;
            };
            int done = 0;
            unwritten_files failed;
            try {
                done = run_share(symbol, market, within_share, failed);
            } catch (const std::exception& e) {
                // One damaged share keeps none of the others from their turn; it is told.
                failed.push_back({symbol + "." + market, e.what()});
            } catch (...) {
                failed.push_back({symbol + "." + market, "an unknown fault"});
            }
            {
                std::lock_guard hold(mutex_);
                count_ += done;
                failed_.insert(failed_.end(), failed.begin(), failed.end());
                ++shares_;
            }
            if (stop_requested())
                break;
            set_progress(100.0 * static_cast<double>(i + 1) / share_count);
        }
    }
    // Each file that could not be written or deleted, and why, where the summary's reader finds
    // those it leaves out.
    const bool deleting = request_.operation == utility_operation::remove ||
                          request_.operation == utility_operation::delete_logs;
    for (const unwritten_file& f : failures())
        log_error(std::string("Data Utilities : ") + f.path +
                  (deleting ? " could not be deleted: " : " could not be written: ") + f.reason);
    // A stopped run keeps the bar where it stood.
    if (!stop_requested())
        set_progress(100);
    set_status(summary());
    // A run in which every file it came to failed did nothing: it did not finish its work.
    bool nothing_done = false;
    {
        std::lock_guard hold(mutex_);
        nothing_done = count_ == 0 && !failed_.empty();
    }
    if (nothing_done)
        set_failure(summary());
}
