#pragma once
// Where the bundled page exporter's walks start: each share's last price in the installation's
// archive, so that the first simulated page carries on from the history a chart shows instead
// of jumping to a level of its own.
#include <string>
#include <vector>

#include "capture/page_exporter.h"

// The last price the archive holds for the share: the latest tick of its newest day file that
// holds ticks, else the close of its last end-of-day row; 0 when it holds neither (or the
// share's identity names no folder).
double last_archive_price(const std::string& install_dir, const std::string& symbol,
                          const std::string& market, const std::string& subgroup);

// Sets start and price of every share whose share-list row (the one demo_shares_from_table
// took for its teletext symbol) has a last archive price; the others keep their levels.
void start_from_archive_prices(std::vector<demo_share>& shares,
                               const std::vector<std::vector<std::string>>& rows,
                               const std::string& install_dir);
