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

// The installation folder whose "data_archive" holds every instrument folder, and the
// reference tables that give a share its subgroup folder. The start-up sets both once, from
// the program context, before any share is made (tests set them for their temporary
// installation); "" clears the folder. Until it is set no instrument has a folder; without
// tables no share is found in the share list. Safe to read from any thread.
void set_archive_installation(const std::string& install_dir, market_tables tables);
std::string archive_installation();

// Whether path lies inside "<archive installation>/data_archive", whose files only the program
// writes: an export must not replace one of them. Links and ".." are resolved (see
// platform::path_is_within); false while no archive installation is set.
bool within_data_archive(const std::string& path);
// What the user reads when an export names a file inside the data archive.
std::string export_into_archive_text(const std::string& path);

// "<archive installation>/data_archive/<market>/<subgroup>/<symbol>/". Ends with "/"; "" when
// a part is refused or no archive installation is set.
std::string instrument_archive_folder(const std::string& symbol, const std::string& market,
                                      const std::string& subgroup);
// The same with the subgroup the share list records for symbol.market (read from the tables
// set with the installation); a share the list does not hold has no subgroup and so no folder.
std::string instrument_archive_folder(const std::string& symbol, const std::string& market);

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

// The four header lines of a day file, each ended by "\n".
std::string intraday_header(const std::string& symbol, const std::string& market);

// One lock per instrument folder, the same object for the whole run. Whoever appends to or
// rewrites a file of the folder (the equity's saves, the archive upkeep tools) holds it for
// the file work only, so a filter never rewrites a day file under a save that is appending to
// it. Lock order: the map lock, an equity's lock, then this lock; nothing that takes another
// lock runs while it is held (log lines are written after it is released).
platform::critical_section& instrument_folder_lock(const std::string& folder);
