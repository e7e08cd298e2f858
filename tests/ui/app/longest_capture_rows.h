#pragma once
// What the Data Capture window lists at its longest: a news page and a price page as the
// installation's source list gives them, and the states a pass of capture leaves in their rows
// (a news page whose clock runs fast, with three-digit counts, and a price page's).
#include <string>
#include <vector>

#include "capture/source_grid_row.h"

namespace test_support {

// The source list (locale/UK/datasource.info) of the two pages.
inline const std::string counting_sources =
    "<web_news_source>\n <base_url> http://127.0.0.1:1/markets/latest.html"
    " </base_url>\n</web_news_source>\n\n"
    "<web_price_source>\n <base_url> http://127.0.0.1:1/quotes </base_url>\n"
    " <arg> NONE </arg>\n <stocks_group> FTSE_100 </stocks_group>\n"
    "</web_price_source>\n";

inline std::vector<source_grid_row> longest_capture_rows()
{
    std::vector<source_grid_row> rows(2);
    rows[0].cells = {"Web News", "http://127.0.0.1:1/markets/latest.html", "", "600",
                     "0.01", "OK: 136 articles, 136 new, 136 dated when read, 23:59:59"};
    rows[0].kind = source_kind::web_news;
    rows[1].cells = {"Web Price", "http://127.0.0.1:1/quotes", "", "60",
                     "0.01", "OK: 110 prices, 110 new, 23:59:59"};
    rows[1].kind = source_kind::web_price;
    return rows;
}

} // namespace test_support
