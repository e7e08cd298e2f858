#pragma once
// What the Data Capture window lists at its longest: a news page and a price page as the
// installation's source list gives them, and the states a pass of capture leaves in their rows
// (a news page whose clock runs fast, with three-digit counts, and a price page's), and the
// longest reasons a failed read gives: a page over the size limit, an HTTP error, a time-out,
// a connection refused at a long address and a long host name not found, and a read the user
// stopped after a failed one.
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
    const char* const failures[] = {
        "FAILED 23:59:59 : page too large (over 4 MB)",
        "FAILED 23:59:59 : HTTP 503 Service Temporarily Unavailable",
        "FAILED 23:59:59 : Operation timed out after 30001 milliseconds with 0 out of 0 bytes "
        "received",
        "FAILED 23:59:59 : Failed to connect to 127.0.0.1 port 1 after 30001 ms: Couldn't "
        "connect to server",
        // A host name of 120 characters, one word with nowhere to break at.
        "FAILED 23:59:59 : Could not resolve host: quotesqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq"
        "qqqqqqqqqqqqqqqqq.pricesppppppppppppppppppppppppppppppppppppppppppp.localhost",
        // A read the user stopped after one that failed, whose failure it says beside.
        "STOPPED 23:59:59 : stopped by the user (last read: FAILED 23:59:58 : HTTP 503 Service "
        "Temporarily Unavailable)",
    };
    for (const char* reason : failures) {
        source_grid_row failed;
        failed.cells = {"Web Price",
                        "http://127.0.0.1:1/quotes/latest/FTSE_100/prices.csv",
                        "", "60", "0.01", reason};
        failed.kind = source_kind::web_price;
        failed.failed = true;
        rows.push_back(failed);
    }
    return rows;
}

} // namespace test_support
