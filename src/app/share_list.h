#pragma once
// The share list "stockslist.csv" of the installation folder: one company and one equity for
// every listed share outside the FTSE_AIM subgroup.
//
// Row cells: 0 symbol, 1 market, 2 subgroup, 3 region, 4 company name, 5 (not used),
// 6 quote-service symbol, 7 download symbol, 8-10 further symbols (empty when the row is
// shorter). The first row is the title row.
#include <functional>
#include <memory>
#include <string>

#include "archive/archive_folder.h"
#include "text/text_tables.h"

class share_registry;

// Progress of the loading: the fraction done and, for each share created, its status text
// ("Stocks loaded : 3 : VOD.LSE").
using share_list_progress = std::function<void(double fraction, const std::string& status)>;

// Reads the share list and fills the companies and the master map of traded entities; the
// companies take their names from the archive's tables, the equities keep the archive. A key
// already in the map keeps its first equity. A row of fewer than eight cells, or one whose
// share cannot be created, is skipped with one error-log line naming its row; the rows after
// it go on. Returns the table (the stock initialisation thread gets its rows), or null when
// the file cannot be opened; nothing is created then.
std::unique_ptr<string_matrix> load_share_list(const archive_location& archive,
                                               share_registry& shares, const std::string& path,
                                               const share_list_progress& progress = {});
