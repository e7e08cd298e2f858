#include "capture/demo_start_prices.h"

#include <map>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "platform/data_path.h"

namespace {

// The price of the latest tick of the newest day file that has one; 0 for none.
double last_tick_price(const std::string& folder)
{
    const std::vector<std::string> files = day_files_in_date_order(folder);
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        std::vector<vector2D> prices;
        std::vector<vector2D> volumes;
        if (read_day_file_ticks(*file, prices, volumes) == 0)
            continue;
        // Ticks of two sources may stand out of time order: the latest time wins, and of
        // equal times the one written last.
        const vector2D* latest = &prices.front();
        for (const vector2D& p : prices)
            if (p.x >= latest->x)
                latest = &p;
        return latest->y;
    }
    return 0.0;
}

double last_close(const std::string& path)
{
    std::vector<vector2D> price, open, high, low, close, volume;
    if (read_eod_rows(path, {price, open, high, low, close, volume}) == 0)
        return 0.0;
    return close.back().y > 0 ? close.back().y : 0.0;
}

} // namespace

double last_archive_price(const std::string& install_dir, const std::string& symbol,
                          const std::string& market, const std::string& subgroup)
{
    const std::string folder =
        build_data_path(install_dir, {"data_archive", market, subgroup, symbol});
    if (folder.empty())
        return 0.0;
    const double tick = last_tick_price(folder);
    if (tick > 0)
        return tick;
    return last_close(folder + "/" + eod_file_name(symbol));
}

void start_from_archive_prices(std::vector<demo_share>& shares,
                               const std::vector<std::vector<std::string>>& rows,
                               const std::string& install_dir)
{
    // The row each teletext symbol was taken from: the first one outside FTSE_AIM.
    std::map<std::string, const std::vector<std::string>*> row_of;
    for (const auto& row : rows)
        if (row.size() >= 9 && row[2] != "FTSE_AIM" && !row[8].empty())
            row_of.emplace(row[8], &row);
    for (demo_share& share : shares) {
        const auto it = row_of.find(share.symbol);
        if (it == row_of.end())
            continue;
        const std::vector<std::string>& row = *it->second;
        const double last = last_archive_price(install_dir, row[0], row[1], row[2]);
        if (last > 0) {
            share.start = last;
            share.price = last;
        }
    }
}
