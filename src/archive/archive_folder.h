#pragma once
// The archive folder of an instrument, "<installation folder>/data_archive/<market>/
// <subgroup>/<symbol>/", the names of the files in it, and the lock that every writer of those
// files takes.
//
// Symbol, market and subgroup are data from the share list or a download, so they go through
// the path builder: a part that is empty or could leave its folder gives no folder at all ("")
// and the caller reads or writes nothing.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/datetime.h"
#include "platform/locks.h"
#include "market/market_tables.h"

// Where the instrument folders lie and how a share finds its own: the installation folder
// whose "data_archive" holds every instrument folder, and the reference tables that give a
// share its subgroup folder. Start-up makes it from the program context (archive_of), a test
// from its temporary installation, and whoever reads or writes an instrument's files is handed
// it. With an empty folder no instrument has a folder; without tables no share is found in the
// share list.
struct archive_location {
    std::string install_dir;
    market_tables tables;
};

// Whether path lies inside "<archive installation>/data_archive", whose files only the program
// writes: an export must not replace one of them. Links and ".." are resolved (see
// platform::path_is_within); false without an installation folder.
bool within_data_archive(const archive_location& archive, const std::string& path);
// What the user reads when an export names a file inside the data archive.
std::string export_into_archive_text(const archive_location& archive, const std::string& path);

// "<archive installation>/data_archive/<market>/<subgroup>/<symbol>/". Ends with "/"; "" when
// a part is refused or the archive has no installation folder.
std::string instrument_archive_folder(const archive_location& archive, const std::string& symbol,
                                      const std::string& market, const std::string& subgroup);
// The same with the subgroup the share list records for symbol.market (read from the
// archive's tables); a share the list does not hold has no subgroup and so no folder.
std::string instrument_archive_folder(const archive_location& archive, const std::string& symbol,
                                      const std::string& market);

// The folder of a file of an instrument folder, as instrument_archive_folder gives it: the
// path up to and with its last "/"; "" for a bare name.
std::string file_folder(const std::string& path);

// Creates the folder and its missing parents; true when it exists afterwards.
bool make_instrument_folder(const std::string& folder);

// The date of a file name, "dd-mm-yyyy", of the whole day of t.
std::string archive_date_text(platform::TDateTime t);
// "<symbol>_<dd-mm-yyyy>.intra", "<symbol>_<dd-mm-yyyy>.news", "<symbol>.eod",
// "<symbol>_<market>.ts".
std::string intraday_file_name(const std::string& symbol, platform::TDateTime day);
std::string news_file_name(const std::string& symbol, platform::TDateTime day);
std::string eod_file_name(const std::string& symbol);
std::string time_series_file_name(const std::string& symbol, const std::string& market);

// Day files and end-of-day files both open with a block of this many header lines.
inline constexpr std::size_t archive_header_rows = 4;

// The four header lines of a day file, each ended by "\n".
std::string intraday_header(const std::string& symbol, const std::string& market);

// One lock per instrument folder, the same object for the whole run. Whoever appends to or
// rewrites a file of the folder (the equity's saves, the archive upkeep tools) holds it for
// the file work only, so a filter never rewrites a day file under a save that is appending to
// it. Lock order: the map lock, an equity's lock, then this lock; nothing that takes another
// lock runs while it is held (log lines are written after it is released).
platform::critical_section& instrument_folder_lock(const std::string& folder);
