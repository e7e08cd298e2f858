/*
 * Makes the archive files of new shares, one at a time from typed or stored texts or many from a
 * symbol list. A single share passes through in order: basic information, a look for files already
 * kept, the file set, then its end-of-day rows, which are parsed, sifted and merged into the
 * end-of-day file. The list path runs the same look for kept files, makes the set and sorts the
 * symbols into groups that become the summary. Rows are read only once the file set stands, and a
 * failure at either stage is turned into a message for the user.
 */
#include "archive_upkeep/stock_creation.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_turn.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/csv_import.h"
#include "archive_upkeep/instrument_files.h"
#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "runtime/logs.h"
#include "text/file_text.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"

namespace {


std::string temp_input_path(const std::string& install_dir, const std::string& symbol,
                            const char* extension)
{
    // The symbol is as typed and becomes part of a file name, so one that cannot be a path part
    // gives "", which the caller takes as no file.
    if (!is_safe_path_part(symbol))
        return {};
    return build_data_path(install_dir, {"data_archive", "temp", symbol + extension});
}

// Why the file set of a share could not be made, with what the user can do about it;
// `unwritten` are the files (or the folder) the writes failed on, with the system's reasons.
std::string why_not_created(market_tables tables, const std::string& install_dir,
                            const std::string& symbol, const std::string& market,
                            const unwritten_files& unwritten)
{
    const std::string head = "The files of " + symbol + " (" + market + ") could not be created: ";
    if (symbol.empty())
        return head + "type the share's symbol and choose its market.";
    // The share's folder lies under the subgroup that the share list gives it.
    const std::string subgroup = tables.read(
        [&](const market_info& m) { return m.get_market_subgroup(symbol, market); });
    // Tested before the folder, so that a share without a row gets the advice on the share list
    // and not the message about its name.
    if (subgroup.empty())
        return head + "the share list has no row for " + symbol + " on " + market +
               ", so there is no subgroup to file the share under. Check the symbol (letter "
               "case counts) and the market. A share the list does not hold needs its row "
               "(Symbol,Market,Subgroup,Region,Name,...) in " +
               build_data_path(install_dir, {"stockslist.csv"}) +
               " and a new start of the program; Multiple Stock Files Creator makes the files "
               "of a share with the subgroup and name you give it.";
    const std::string folder =
        instrument_archive_folder({install_dir, tables}, symbol, market, subgroup);
    if (folder.empty())
        return head + "\"" + symbol + "\" cannot name a folder of the archive.";
    if (unwritten.empty())
        return head + "they could not be written in " + folder +
               " (is the folder writable, the disk full?).";
    // The folder itself, or the first file of it that failed.
    const unwritten_file& first = unwritten.front();
    // The folder is already named in the sentence, so its path is not repeated when the folder
    // itself failed.
    std::string text = head + "they could not be written in " + folder + ": " +
                       (first.path == folder ? std::string() : first.path + ": ") + first.reason;
    if (unwritten.size() > 1)
        text += " (and " + std::to_string(unwritten.size() - 1) + " more)";
    return text + ".";
}

// The folder that already holds the share's files: the one of the subgroup given, else the one
// the share list files it under; "" when neither does.
std::string kept_share_folder(const archive_location& archive, const std::string& symbol,
                              const std::string& market, const std::string& subgroup)
{
    // The subgroup given comes first. The two folders differ when a symbol list files a share
    // under another subgroup than the share list does, and files in either count as kept.
    for (const std::string& folder :
         {instrument_archive_folder(archive, symbol, market, subgroup),
          instrument_archive_folder(archive, symbol, market)})
        if (holds_instrument_files(folder, symbol))
            return folder;
    return {};
}

// An end-of-day row as the share's file is read: a day number, then open, high, low, close and
// volume, all numbers. A row of the day and four prices alone (an OHLC file without volumes)
// gets the archive's mark of an unknown volume, -1. False for a row the file's reader would
// pass over (a title line, a date written as text, a row cut short).
bool as_end_of_day_row(std::vector<std::string>& row)
{
    constexpr double first_day = 1;        // 31/12/1899
    constexpr double last_day = 2958466;   // 1/1/10000
    if (row.size() < 5)
        return false;
    double value = 0.0;
    // Only the first six cells are tested; further cells pass as they are. The day must be at
    // least 1 and below 2958466, and the negated form also refuses a value that is not a number.
    for (std::size_t c = 0; c < row.size() && c < 6; ++c)
        if (!cell_number(row[c], value) || (c == 0 && !(value >= first_day && value < last_day)))
            return false;
    // The row is changed in place: "45000 10 12 9 11" becomes "45000 10 12 9 11 -1" in the
    // caller's table.
    if (row.size() == 5)
        row.emplace_back("-1");
    return true;
}

// The count, with the names behind it when there are any: "2 (ABC, DEF)", or just "0".
std::string counted_names(const std::vector<std::string>& names)
{
    std::string text = std::to_string(names.size());
    if (!names.empty())
        text += " (" + join_strings(names, ", ") + ")";
    return text;
}

} // namespace

std::string precis_of(const std::string& info_text)
{
    return tagged_value(info_text, "precis");
}

string_matrix eod_rows_from_text(const std::string& text)
{
    string_matrix rows;
    // A comma alone does not make the text a CSV history: when csv_history_rows refuses it, the
    // text is read as blank-separated cells and whatever rows held is replaced.
    if (text.find(',') != std::string::npos && csv_history_rows(text, rows))
        return rows;
    rows = parse_string_matrix(std::string_view(text).substr(input_rows_start(text)));
    return rows;
}

bool add_eod_rows(const archive_location& archive, const std::string& symbol,
                  const std::string& market, const string_matrix& rows,
                  unwritten_files* unwritten)
{
    if (rows.empty())
        return false;
    const std::string folder = instrument_archive_folder(archive, symbol, market);
    if (folder.empty()) {
        if (unwritten != nullptr)
            unwritten->push_back({symbol + " (" + market + ")",
                                  "the share list gives it no folder of the archive"});
        return false;
    }
    // In the share's turn, as every command that rewrites a share's files.
    bool added = false;
    // The share's turn is taken first and the folder lock inside it; added stays false on an early
    // way out.
    run_in_share_turn(folder, {}, [&] {
        std::lock_guard guard(instrument_folder_lock(folder));
        if (!make_instrument_folder(folder)) {
            if (unwritten != nullptr)
                unwritten->push_back({folder, platform::system_reason(errno)});
            return;
        }
        const std::string path = folder + eod_file_name(symbol);
        std::unique_ptr<string_matrix> file = read_string_matrix(path);
        // The header lines the file has, however many it kept: a row is never taken for one.
        const std::size_t header = file ? take_eod_header_rows(*file) : 0;
        // A file without header lines keeps its rows, which then start at index 0, and gets a
        // fresh header block before them.
        const bool keep = header > 0;

        // The file's rows first, so that they stand against new rows of their dates.
        std::vector<const std::vector<std::string>*> ordered;
        // ordered holds pointers into *file and rows, so neither may be changed until
        // append_day_rows_by_date has run.
        if (file)
            for (std::size_t r = header; r < file->size(); ++r)
                ordered.push_back(&(*file)[r]);
        for (const auto& row : rows)
            if (!row.empty())
                ordered.push_back(&row);

        std::string content;
        if (keep)
            append_table_text(content, *file, 0, header);
        else
            content = eod_header_block(symbol, market, "");
        append_day_rows_by_date(content, ordered);
        share_file_writes writes({});
        // The new text is first written as a copy and put in place by the commit, which runs only
        // when the copy was written; both must succeed for true.
        added = rewrite_archive_file(writes, path, content, unwritten) &&
                commit_archive_files(writes, unwritten);
    });
    return added;
}

single_stock_result create_single_stock(const single_stock_input& input)
{
    single_stock_result result;
    if (!input.basic_info_pane.empty()) {
        result.basic_info = input.basic_info_pane;
    } else {
        const std::string info_path = temp_input_path(input.install_dir, input.symbol, ".info");
        if (!info_path.empty() && platform::file_exists(info_path))
            result.basic_info = precis_of(read_outside_file(info_path).text);
    }

    const archive_location archive{input.install_dir, input.tables};
    // This look comes before the first write, so a user who declines has nothing to undo; a later
    // call with replace_existing set skips it.
    if (!input.replace_existing) {
        const std::string subgroup = input.tables.read(
            [&](const market_info& m) { return m.get_market_subgroup(input.symbol, input.market); });
        const std::string kept = kept_share_folder(archive, input.symbol, input.market, subgroup);
        if (!kept.empty()) {
            result.already_kept = true;
            result.message =
                "The files of " + input.symbol + " (" + input.market + ") are already in " +
                kept + ". Replace its description and basic information with these? Its "
                "end-of-day rows stay, and rows of dates it lacks are added. No leaves every "
                "file as it was.";
            return result;
        }
    }
    unwritten_files not_created;
    result.created = create_traded_entity_archive_files(archive, input.symbol, input.market,
                                                        result.basic_info, &not_created);
    if (!result.created) {
        result.message = why_not_created(input.tables, input.install_dir, input.symbol,
                                         input.market, not_created);
        log_error("Create Single Stock : " + result.message);
        return result;
    }

    std::string rows_text = input.end_of_day_pane;
    // Unlike the basic information, a pane of blanks alone counts as empty here, so the stored
    // file is still tried.
    if (is_blank(rows_text)) {
        rows_text.clear();
        const std::string ohlc_path = temp_input_path(input.install_dir, input.symbol, ".ohlc");
        if (!ohlc_path.empty() && platform::file_exists(ohlc_path))
            rows_text = read_outside_file(ohlc_path).text;
    }
    // A share without rows is a full success: created is true, rows is 0, rows_written keeps its
    // true and message stays empty.
    if (is_blank(rows_text))
        return result;
    string_matrix rows = eod_rows_from_text(rows_text);
    // Rows the share's file would never read back are told, not stored.
    std::size_t refused = 0;
    std::string first_refused;
    std::erase_if(rows, [&](std::vector<std::string>& row) {
        if (as_end_of_day_row(row))
            return false;
        // Only the first line left out is quoted; the rest are just counted, so the message stays
        // short however many there are.
        if (refused++ == 0)
            first_refused = join_strings(row, " ");
        return true;
    });
    // Counts rows handed over, not rows added: with 10 rows of which 4 have dates already on file
    // it is still 10, and it keeps that value when the write fails.
    result.rows = static_cast<int>(rows.size());
    const std::string refusal =
        refused == 0 ? std::string()
                     : std::to_string(refused) + (refused == 1 ? " line is" : " lines are") +
                           " no end-of-day row (a day number, then open, high, low, close and "
                           "volume) and " + (refused == 1 ? "was" : "were") +
                           " left out, the first: \"" + first_refused + "\"";
    // rows_written is false here too: lines were found but none can be stored. The file set stays.
    if (rows.empty()) {
        result.rows_written = false;
        result.message = "The files were created, but no end-of-day row could be read" +
                         (refusal.empty() ? std::string() : ": " + refusal);
        return result;
    }
    unwritten_files unwritten;
    result.rows_written = add_eod_rows(archive, input.symbol, input.market, rows, &unwritten);
    // A failed write takes the message over; the lines left out are told only when the rows were
    // written.
    if (!result.rows_written)
        result.message = "The files were created, but the end-of-day rows could not be written" +
                         (unwritten.empty() ? std::string()
                                            : ": " + unwritten.front().path + ": " +
                                                  unwritten.front().reason);
    else if (!refusal.empty())
        result.message = "The files were created with " + std::to_string(rows.size()) +
                         " end-of-day rows; " + refusal;
    return result;
}

std::vector<stock_list_entry> stock_list_entries(const string_matrix& rows)
{
    std::vector<stock_list_entry> entries;
    for (const auto& row : rows) {
        // Only the number of cells is tested. "ABC LIFFE UK Alpha Beta" gives the subgroup "UK"
        // and the name "Alpha Beta".
        if (row.size() < 4)
            continue;
        stock_list_entry entry{row[0], row[1], row[2], {}};
        entry.name = join_strings(std::vector<std::string>(row.begin() + 3, row.end()), " ");
        entries.push_back(std::move(entry));
    }
    return entries;
}

stock_list_result create_stock_list_files(const archive_location& archive,
                                          const std::vector<stock_list_entry>& entries)
{
    stock_list_result result;
    for (const stock_list_entry& e : entries) {
        // A symbol that the list holds twice with the same market and subgroup is made the first
        // time and found as kept the second.
        if (!kept_share_folder(archive, e.symbol, e.market, e.subgroup).empty())
            result.kept.push_back(e.symbol);
        else if (create_equity_archive_files(archive, e.symbol, e.market, e.subgroup, e.name)) {
            result.made.push_back(e.symbol);
            // The set was made under the subgroup the symbol list gives, which need not be the
            // share list's; a differing one puts the symbol in unlisted as well as in made.
            const std::string listed = archive.tables.read([&](const market_info& m) {
                return m.get_market_subgroup(e.symbol, e.market);
            });
            if (listed != e.subgroup)
                result.unlisted.push_back(e.symbol);
        } else
            result.failed.push_back(e.symbol + " " + e.market);
    }
    return result;
}

std::string stock_list_summary(const stock_list_result& result)
{
    // Made and kept are told even at 0; the other two groups appear only when they hold a name.
    std::string text = "Made : " + counted_names(result.made) +
                       "; already kept, left as they were : " + counted_names(result.kept);
    if (!result.failed.empty())
        text += "; could not be made : " + counted_names(result.failed);
    if (!result.unlisted.empty())
        text += "; not in the share list under their market and subgroup, so not shown or "
                "read until stockslist.csv holds their rows (and the program starts again) : " +
                counted_names(result.unlisted);
    return text;
}
