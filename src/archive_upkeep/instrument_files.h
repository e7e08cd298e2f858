#pragma once
// The file set of a new instrument in its archive folder: the entity description
// "<symbol>.t_ent", the end-of-day file "<symbol>.eod" holding its header alone, the
// company-information template "<symbol>.cpy" and the instrument information file
// "<symbol>.info". The folder is made with its missing parents.
//
// Making the set again for an instrument that has one keeps what the set has gathered since:
// an end-of-day file or a company template that exists is never written over (they hold the
// price history and what the user filled in). The description and the information file are
// written anew. Symbol, market and subgroup name folders and files, so a set whose identity
// cannot name a folder (empty, ".", "..", holding "/" or "\") is refused and nothing is
// written. Both answer true when every file of the set is in place; the files (or the folder)
// that could not be written go with the system's reason to `unwritten` when it is given.
#include <string>

#include "archive/archive_folder.h"
#include "archive_upkeep/archive_upkeep.h"
#include "market/market_tables.h"

// The set for the Create Single Stock window: the type is "INDEX" for the symbols "^DJI",
// "^FTSE", "^NDX" and "STOXX50E", else "OPTION" on the market "LIFFE", else "EQUITY"; the
// subgroup and the company name come from the share list.
bool create_traded_entity_archive_files(const archive_location& archive, const std::string& symbol,
                                        const std::string& market, const std::string& basic_info,
                                        unwritten_files* unwritten = nullptr);
// The set for the Multiple Stock Files Creator: always "EQUITY", the subgroup and the name as
// given, no basic information.
bool create_equity_archive_files(const archive_location& archive, const std::string& symbol,
                                 const std::string& market, const std::string& market_subgroup,
                                 const std::string& company_name);

// Whether the folder holds the instrument's description or information file: the files a new
// set would write over.
bool holds_instrument_files(const std::string& folder, const std::string& symbol);
