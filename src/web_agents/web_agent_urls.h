#pragma once
// The addresses built from the endpoint records (web_agents/endpoints.h), the option price
// page opened and the downloading done with them; other pages open through
// runtime/page_opener.h. Pure functions over the records: they never change a record or a list
// given to them, log nothing and show nothing; callers decide what to record or show.
//
// An address is base_url, pre_arg, the argument and post_arg joined with nothing between
// them. Every value that comes from outside the record (a query, a symbol, a market, a
// company name) is percent-encoded before it goes in, as the bytes of its UTF-8 form (an
// accented letter of the program's Windows-1252 text becomes two escaped bytes), so it cannot
// add parameters, change the path or leave the address; the record's own pieces are used as
// they stand. Only http
// and https addresses with a host are ever opened or fetched: any other result gives no
// address (std::nullopt), which the opener reports as a launch that did not start.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "market/market_tables.h"
#include "runtime/processes.h"
#include "web_agents/endpoints.h"

class job_owner;

namespace platform {
class http_client;
}

// --- Query texts (before encoding) ----------------------------------------------------------
// The query's blank-separated words, lower-cased, joined by single blanks.
std::string plain_search_query(std::string_view query);
// The words unchanged, in order, joined by single blanks ("" for none).
std::string word_query(const std::vector<std::string>& words);
// AND of (OR of the first list) and (OR of the second list).
std::string and_search_query(const std::vector<std::string>& first,
                             const std::vector<std::string>& second);
// The same with the names cut to their first most_names entries and the keywords to their
// first most_keywords (names first).
std::string topic_search_query(const std::vector<std::string>& names,
                               const std::vector<std::string>& keywords, unsigned most_names,
                               unsigned most_keywords);

// --- Report argument ------------------------------------------------------------------------
// What the market reference data know of a share; "" where they lack it.
struct share_reference {
    std::string company_name;
    std::string quote_symbol;     // on the outside quote service
    std::string download_symbol;  // on the historical price service
};
// From the tables, under their lock, one look-up each; all "" without tables.
share_reference look_up_share_reference(market_tables tables, const std::string& symbol,
                                        const std::string& market);

// The argument that the server's arg_type selects (compared exactly): "SYMBOL" the symbol,
// "INDEX" the key symbol "." market, "YAHOO_INDEX" the quote symbol, "STOCK_NAME" the company
// name; anything else the company name, or the symbol when the name is "".
std::string report_argument(const report_server& server, const std::string& symbol,
                            const std::string& market, const share_reference& reference);

// --- Placeholders ---------------------------------------------------------------------------
// Today's date for the date placeholders, read once per address.
struct url_date {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};
url_date today_for_urls();

// The values that replace the placeholders of a download or option address. The three texts
// are encoded when they go in; the numbers are written in decimal without leading zeros.
struct placeholder_values {
    std::string symbol;       // SYMBOL
    std::string market;       // MARKET
    std::string yahoo_index;  // YAHOO_INDEX
    url_date date;            // THIS_DAY, THIS_MONTH, THIS_YEAR (and NEXT_MONTH)
    // NEXT_MONTH is replaced only where asked for (option pages). The month after December
    // is 1 of the following year: in an address that names NEXT_MONTH, THIS_YEAR is that
    // month's year, so that the month and year asked for together name a month to come.
    bool next_month = false;
};
// Every placeholder of the template replaced by its value, in one pass over the template:
// text inserted for a placeholder is never searched again, so a value can bring in no
// placeholder of its own. "INDEX" and "STOCK_NAME" are no placeholders.
std::string replace_url_placeholders(std::string_view url_template,
                                     const placeholder_values& values);

// --- Addresses ------------------------------------------------------------------------------
// nullopt when the result is no http or https address.
std::optional<std::string> search_url(const search_engine& engine, std::string_view query);
std::optional<std::string> news_archive_url(const news_archive& archive,
                                            const std::vector<std::string>& words);
std::optional<std::string> report_url(const report_server& server, const std::string& symbol,
                                      const std::string& market,
                                      const share_reference& reference);
std::optional<std::string> download_url(const historical_downloader& server,
                                        const std::string& symbol, const std::string& market,
                                        const std::string& download_symbol, url_date date);
std::optional<std::string> option_page_url(const option_server& server,
                                           const std::string& symbol, const std::string& market,
                                           const std::string& quote_symbol, url_date date);

// --- Opening (the browser started from an argument vector, runtime/page_opener.h) -----------
// The quote symbol in the page's address is the tables'. The opener is watched as a job of
// `jobs`: one that gives up is said with the address.
launch_result open_option_prices(job_owner& jobs, market_tables tables,
                                 const option_server& server, const std::string& symbol,
                                 const std::string& market);

// --- Downloading ----------------------------------------------------------------------------
// Fetches the server's price history of the share into `text`, read by
// platform::decode_outside_text under the reply's charset (its line ends kept). False,
// leaving `text` as it was, when there is no http or https address, the connection or
// transfer fails, the server answers with a status of 400 or above, or the body is in a
// character set that is not read (then `refused`, when given, names it). What was fetched is
// not looked at here. Through the caller's client when one is given (so another thread can
// abort it), else through a client of the call's own. The download symbol in the address is
// the tables'.
bool download_prices(market_tables tables, const historical_downloader& server,
                     const std::string& symbol, const std::string& market, std::string& text,
                     platform::http_client* client = nullptr, std::string* refused = nullptr);

// A share key split at its last ".": symbols may hold dots ("BT.A.LSE" is BT.A of LSE). A
// key without a dot is all symbol.
struct share_key_parts {
    std::string symbol;
    std::string market;
};
share_key_parts split_share_key(std::string_view key);
