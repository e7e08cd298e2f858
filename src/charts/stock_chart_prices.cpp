#include "charts/stock_chart_prices.h"

#include <filesystem>
#include <system_error>

#include "archive/archive_folder.h"
#include "equity/equity.h"

chart_load_result load_chart_prices(equity& share)
{
    const std::string folder = share.get_archive_folder();
    const std::string ts_file =
        folder.empty() ? std::string()
                       : folder + time_series_file_name(share.get_symbol(), share.get_market());
    std::error_code ec;
    int n = 0;
    if (!ts_file.empty() && std::filesystem::is_regular_file(ts_file, ec)) {
        n += share.load_recent_intraday(3);
        n += share.import_prices(ts_file);
    } else {
        n = share.load_end_of_day();
        if (n != 0)
            n += share.load_recent_intraday(90);
        else
            n += share.load_all_intraday();
    }
    chart_load_result result{n, share.get_price_extent()};
    if (!has_chart_extent(result)) {
        result.count += share.load_recent_intraday(1000);
        result.extent = share.get_price_extent();
    }
    return result;
}

bool has_chart_extent(const chart_load_result& loaded)
{
    const rectangle& e = loaded.extent;
    return loaded.count >= 10 && e.left() != e.right() && e.top() != e.bottom();
}

void trim_prices_after_chart(equity& share)
{
    const bool had_prices = share.get_price_count() > 0;
    const vector2D last = share.get_last_price_point();
    const double volume = share.get_last_volume();
    share.clear_prices();
    if (had_prices)
        share.add_price_point(price_record{last.x, last.y, volume});
    share.load_recent_intraday(3);
}
