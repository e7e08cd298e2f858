#include "web_agents/web_agent_urls.h"

#include <algorithm>
#include <array>
#include <memory>

#include "market/market_tables.h"
#include "platform/datetime.h"
#include "platform/http.h"
#include "platform/text_codec.h"
#include "regex/query_building.h"
#include "runtime/page_opener.h"
#include "text/conversions.h"
#include "text/string_helpers.h"
#include "web/http_fetch.h"
#include "web/web_address.h"

namespace {

std::vector<std::string> first_entries(const std::vector<std::string>& items, unsigned most)
{
    const std::size_t count = std::min<std::size_t>(items.size(), most);
    return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count)};
}

// A value of the program's text percent-encoded as the web reads addresses: the bytes of its
// UTF-8 form, so that "Nestl\xe9" reaches a search engine as "Nestl%C3%A9", which every
// engine reads as the accented name, not as a byte no UTF-8 text holds.
std::string address_value(std::string_view text)
{
    return url_encode(platform::cp1252_to_utf8(text));
}

// base_url, pre_arg, the encoded argument, post_arg.
std::optional<std::string> argument_url(const std::string& base_url, const std::string& pre_arg,
                                        std::string_view argument, const std::string& post_arg)
{
    return web_page_address(base_url + pre_arg + address_value(argument) + post_arg);
}

} // namespace

std::string plain_search_query(std::string_view query)
{
    return join_with_blanks(lower_case_words(query));
}

std::string word_query(const std::vector<std::string>& words)
{
    return join_with_blanks(words);
}

std::string and_search_query(const std::vector<std::string>& first,
                             const std::vector<std::string>& second)
{
    return and_query(or_query(first), or_query(second));
}

std::string topic_search_query(const std::vector<std::string>& names,
                               const std::vector<std::string>& keywords, unsigned most_names,
                               unsigned most_keywords)
{
    return and_search_query(first_entries(names, most_names),
                            first_entries(keywords, most_keywords));
}

share_reference look_up_share_reference(market_tables tables, const std::string& symbol,
                                        const std::string& market)
{
    share_reference reference;
    // One look-up per hold of the lock, as every user of the reference tables does.
    reference.company_name = tables.read(
        [&](const market_info& info) { return info.get_company_name(symbol, market); });
    reference.quote_symbol = tables.read(
        [&](const market_info& info) { return info.get_quote_symbol(symbol, market); });
    reference.download_symbol = tables.read(
        [&](const market_info& info) { return info.get_download_symbol(symbol, market); });
    return reference;
}

std::string report_argument(const report_server& server, const std::string& symbol,
                            const std::string& market, const share_reference& reference)
{
    if (server.arg_type == "SYMBOL")
        return symbol;
    if (server.arg_type == "INDEX")
        return join_with_dot(symbol, market);
    if (server.arg_type == "YAHOO_INDEX")
        return reference.quote_symbol;
    if (server.arg_type == "STOCK_NAME")
        return reference.company_name;
    return reference.company_name.empty() ? symbol : reference.company_name;
}

url_date today_for_urls()
{
    url_date date;
    platform::DecodeDate(platform::Date(), date.year, date.month, date.day);
    return date;
}

std::string replace_url_placeholders(std::string_view url_template,
                                     const placeholder_values& values)
{
    const int next_month = values.date.month >= 12 ? 1 : values.date.month + 1;
    // The year that goes with the month asked for: in December next month lies in next year.
    const bool asks_next_month =
        values.next_month && url_template.find("NEXT_MONTH") != std::string_view::npos;
    const int year = asks_next_month && next_month == 1 ? values.date.year + 1 : values.date.year;

    struct placeholder {
        std::string_view name;
        std::string value;
        bool replaced;
    };
    // None of the names is the start of another, so the first that matches at a position is
    // the only one that can.
    const std::array<placeholder, 7> table{{
        {"SYMBOL", address_value(values.symbol), true},
        {"MARKET", address_value(values.market), true},
        {"YAHOO_INDEX", address_value(values.yahoo_index), true},
        {"THIS_MONTH", int_to_string(values.date.month), true},
        {"NEXT_MONTH", int_to_string(next_month), values.next_month},
        {"THIS_DAY", int_to_string(values.date.day), true},
        {"THIS_YEAR", int_to_string(year), true},
    }};

    std::string out;
    out.reserve(url_template.size() + 32);
    std::size_t i = 0;
    while (i < url_template.size()) {
        const placeholder* found = nullptr;
        for (const placeholder& p : table) {
            if (p.replaced && url_template.compare(i, p.name.size(), p.name) == 0) {
                found = &p;
                break;
            }
        }
        if (found != nullptr) {
            out += found->value;
            i += found->name.size();
        } else {
            out += url_template[i];
            ++i;
        }
    }
    return out;
}

std::optional<std::string> search_url(const search_engine& engine, std::string_view query)
{
    return argument_url(engine.base_url, engine.pre_arg, query, engine.post_arg);
}

std::optional<std::string> news_archive_url(const news_archive& archive,
                                            const std::vector<std::string>& words)
{
    return argument_url(archive.base_url, archive.pre_arg, word_query(words), archive.post_arg);
}

std::optional<std::string> report_url(const report_server& server, const std::string& symbol,
                                      const std::string& market,
                                      const share_reference& reference)
{
    return argument_url(server.base_url, server.pre_arg,
                        report_argument(server, symbol, market, reference), server.post_arg);
}

std::optional<std::string> download_url(const historical_downloader& server,
                                        const std::string& symbol, const std::string& market,
                                        const std::string& download_symbol, url_date date)
{
    placeholder_values values{symbol, market, download_symbol, date, false};
    return web_page_address(replace_url_placeholders(
        server.base_url + server.pre_arg + server.arg + server.post_arg, values));
}

std::optional<std::string> option_page_url(const option_server& server,
                                           const std::string& symbol, const std::string& market,
                                           const std::string& quote_symbol, url_date date)
{
    placeholder_values values{symbol, market, quote_symbol, date, true};
    return web_page_address(replace_url_placeholders(
        server.base_url + server.pre_arg + server.arg + server.post_arg, values));
}

launch_result open_option_prices(job_owner& jobs, market_tables tables,
                                 const option_server& server, const std::string& symbol,
                                 const std::string& market)
{
    const std::string quote_symbol = tables.read(
        [&](const market_info& info) { return info.get_quote_symbol(symbol, market); });
    const std::optional<std::string> address =
        option_page_url(server, symbol, market, quote_symbol, today_for_urls());
    return address ? open_page(jobs, *address) : launch_result{};
}

bool download_prices(market_tables tables, const historical_downloader& server,
                     const std::string& symbol, const std::string& market, std::string& text,
                     platform::http_client* client, std::string* refused)
{
    try {
        const std::string download_symbol = tables.read(
            [&](const market_info& info) { return info.get_download_symbol(symbol, market); });
        const std::optional<std::string> url =
            download_url(server, symbol, market, download_symbol, today_for_urls());
        if (!url)
            return false;
        // The body's line ends are what is saved; its bytes are read as any outside text.
        std::unique_ptr<platform::http_client> own_client;
        if (client == nullptr) {
            own_client = std::make_unique<platform::http_client>();
            client = own_client.get();
        }
        client->set_url(*url);
        std::string body;
        client->get(body);
        platform::outside_text read = platform::reply_text(*client, body);
        if (!read.refused.empty()) {
            if (refused)
                *refused = read.refused;
            return false;
        }
        text = std::move(read.text);
        return true;
    } catch (...) {
        return false;
    }
}

share_key_parts split_share_key(std::string_view key)
{
    const std::size_t dot = key.rfind('.');
    if (dot == std::string_view::npos)
        return {std::string(key), std::string()};
    return {std::string(key.substr(0, dot)), std::string(key.substr(dot + 1))};
}
