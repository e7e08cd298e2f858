#pragma once
// Removal of the intraday day files that hold no tick: a file whose four header lines (the
// first four lines that hold anything) are followed by no line of three or more cells. Such
// files pile up because every share gets a header-only file for each day the program runs.
//
// A file that cannot be read stays. The test and the deletion run under the lock of the
// file's folder, so a tick appended meanwhile is never deleted with its file.
#include <functional>
#include <string>
#include <vector>

#include "archive_upkeep/archive_upkeep.h"

// True when the row is no tick row.
bool has_fewer_than_three_cells(const std::vector<std::string>& row);

// True when the file was empty and has been deleted.
bool remove_empty_intraday_file(const std::string& path);
// Every "*.intra" file of the share's archive folder; the number of files deleted. An empty
// file that could not be deleted is added with the reason to `failed` when given. `progress` is told after
// each file and may stop the walk between files.
int remove_empty_intraday_files(const archive_location& archive, const std::string& symbol,
                                const std::string& market, const upkeep_progress& progress = {},
                                unwritten_files* failed = nullptr);
// Every share of a group (keys "symbol.market" of two pieces); after each share
// `after_each_share` runs, by default letting the windows handle their pending events.
int remove_group_empty_intraday_files(const archive_location& archive, const std::string& group,
                                      const std::function<void()>& after_each_share = {});
