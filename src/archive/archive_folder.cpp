/*
 * Turns an instrument's symbol, market and subgroup into its folder and file names, and hands out
 * the lock for that folder. A folder refused by build_data_path stays "" through
 * instrument_archive_folder, and make_instrument_folder answers false for it. The names carry no
 * folder, so they are appended to one that ends in "/".
 */
#include "archive/archive_folder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "platform/data_path.h"
#include "platform/export_folder.h"
#include "platform/folders.h"

namespace {

void append_two_digits(std::string& text, int value)
{
    // Keeps the last two digits only: 7 gives "07". A negative value would give characters below
    // '0'.
    text.push_back(static_cast<char>('0' + value / 10 % 10));
    text.push_back(static_cast<char>('0' + value % 10));
}

} // namespace

bool within_data_archive(const archive_location& archive, const std::string& path)
{
    return !archive.install_dir.empty() &&
           platform::path_is_within(path, path_under(archive.install_dir, "data_archive"));
}

std::string export_into_archive_text(const archive_location& archive, const std::string& path)
{
    return "The prices were not exported: " + path +
           " is in the data archive, whose files the program keeps itself. Choose a file "
           "outside " + path_under(archive.install_dir, "data_archive") + ".";
}

std::string instrument_archive_folder(const archive_location& archive, const std::string& symbol,
                                      const std::string& market, const std::string& subgroup)
{
    if (archive.install_dir.empty())
        return {};
    std::string folder =
        build_data_path(archive.install_dir, {"data_archive", market, subgroup, symbol});
    // Without this test a refused folder would become "/", the root of the file system.
    if (!folder.empty())
        folder.push_back('/');
    return folder;
}

std::string instrument_archive_folder(const archive_location& archive, const std::string& symbol,
                                      const std::string& market)
{
    const std::string subgroup = archive.tables.read(
        [&](const market_info& m) { return m.get_market_subgroup(symbol, market); });
    return instrument_archive_folder(archive, symbol, market, subgroup);
}

bool make_instrument_folder(const std::string& folder)
{
    return !folder.empty() && platform::force_folders(folder);
}

std::string archive_date_text(platform::TDateTime t)
{
    int year = 0;
    int month = 0;
    int day = 0;
    platform::DecodeDate(t, year, month, day);
    std::string text;
    text.reserve(10);
    append_two_digits(text, day);
    text.push_back('-');
    append_two_digits(text, month);
    text.push_back('-');
    const std::string year_text = std::to_string(year);
    // Year 987 becomes "0987", so the date keeps the ten characters day_file_date_key counts on. A
    // negative year is not padded, as the zeros would land before its sign.
    if (year >= 0 && year_text.size() < 4)
        text.append(4 - year_text.size(), '0');
    text.append(year_text);
    return text;
}

std::string intraday_file_name(const std::string& symbol, platform::TDateTime day)
{
    // day_file_date_key finds the date by counting back from the end, so a change to the date or
    // the extension must be made there too.
    return symbol + "_" + archive_date_text(day) + ".intra";
}

std::string news_file_name(const std::string& symbol, platform::TDateTime day)
{
    return symbol + "_" + archive_date_text(day) + ".news";
}

std::string eod_file_name(const std::string& symbol) { return symbol + ".eod"; }

std::string time_series_file_name(const std::string& symbol, const std::string& market)
{
    return symbol + "_" + market + ".ts";
}

std::string intraday_header(const std::string& symbol, const std::string& market)
{
    // Four line ends, matching archive_header_rows: readers skip four rows, and holds_header takes
    // a file with fewer as cut.
    return "<intra_day>\n<symbol> " + symbol + " </symbol>\n<market> " + market +
           " </market>\n</intra_day>\n";
}

std::string file_folder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

platform::critical_section& instrument_folder_lock(const std::string& folder)
{
    static std::mutex registry_mutex;
    // The key is the exact text: "a/b" and "a/b/" would get different locks. Entries are never
    // erased, so a returned reference stays valid while others are added.
    static std::map<std::string, std::unique_ptr<platform::critical_section>> registry;
    std::lock_guard guard(registry_mutex);
    auto& slot = registry[folder];
    if (!slot)
        slot = std::make_unique<platform::critical_section>();
    return *slot;
}
