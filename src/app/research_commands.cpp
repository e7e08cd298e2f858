/*
 * Turns the selected share, or a text from the caller, into web addresses and opens them in the
 * browser. The share commands copy the share's facts, then let open_endpoints pick endpoints and
 * build one address for each; open_addresses drops the empty ones, opens the rest and records the
 * started processes. web_search skips the picking and goes straight to open_addresses, and
 * open_option_price_page uses neither helper. The endpoint lists are shared, so a shuffle by one
 * command changes which engines a later web_search finds at the front.
 */
#include "app/research_commands.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "app/main_services.h"
#include "app/reference_lists.h"
#include "app/run_state.h"
#include "app/share_registry.h"
#include "equity/equity.h"
#include "equity/equity_search_terms.h"
#include "market/market_tables.h"
#include "platform/random_numbers.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "text/string_helpers.h"
#include "web_agents/web_agent_urls.h"

research_services::research_services(main_services& services)
    : research_services(services.context(), services.shares(), services.lists(), services.run())
{
}

void research_services::add_child_process(std::uint32_t process_id) const
{
    run_.add_child_process(process_id);
}

namespace {

// What a command reads of the selected share, under the map lock and the equity's lock.
struct selected_facts {
    std::string name;
    std::string plain_name;
    std::string symbol;
    std::string market;
};

// Copies the strings out, so neither lock is held while addresses are built and pages opened. The
// result stays empty when the callback is not run, and the commands then return without opening
// anything.
std::optional<selected_facts> selected_equity(research_services services)
{
    std::optional<selected_facts> facts;
    services.shares().with_selected_equity([&](equity& share) {
        facts = selected_facts{share.get_name(), get_plain_name(share), share.get_symbol(),
                               share.get_market()};
    });
    return facts;
}

// Opens the pages together and keeps the openers' processes; the pages no browser shows are
// said in one message rather than one a page.
void open_addresses(research_services services,
                    const std::vector<std::optional<std::string>>& candidates)
{
    std::vector<std::string> addresses;
    for (const auto& address : candidates) {
        // An endpoint without an address costs only its own page: it is logged and the others
        // still open.
        if (address)
            addresses.push_back(*address);
        else
            log_error("web page : an endpoint gives no web address");
    }
    if (addresses.empty())
        return;
    for (const launch_result& launched : open_pages(services.context().jobs(), addresses))
        if (launched.started)
            services.add_child_process(launched.process_id);
}

// Shuffles a list of more than three in place, then opens the addresses that `address_of`
// gives for positions 0 to last_index.
template <class Endpoint, class Address>
void open_endpoints(research_services services, std::vector<Endpoint>& list, int last_index,
                    Address&& address_of)
{
    // With a last index of 2, a list of up to three is opened whole, so shuffling it would not
    // change which endpoints are used. With five entries, the shuffle decides which three are
    // opened this time and which two are left out.
    if (list.size() > 3) {
        random_source::with_engine([&](random_source::engine_type& engine) {
            std::shuffle(list.begin(), list.end(), engine);
            return 0;
        });
    }
    std::vector<std::optional<std::string>> addresses;
    // The size check guards short lists: two entries with last_index 2 give two addresses, and an
    // empty list gives none, on which open_addresses returns at once.
    for (std::size_t i = 0; i < list.size() && static_cast<int>(i) <= last_index; ++i)
        addresses.push_back(address_of(list[i]));
    open_addresses(services, addresses);
}

std::vector<std::string> category_keywords(market_tables tables, const std::string& category)
{
    // The keywords are copied inside the read, so the caller holds no reference into the market
    // data afterwards. An unknown category gives an empty list, and the search still goes ahead
    // with the name.
    return tables.read([&](const market_info& info) {
        auto keywords = info.get_category_keywords(category);
        return keywords ? *keywords : std::vector<std::string>{};
    });
}

} // namespace

void topic_search(research_services services, const std::string& category)
{
    const auto share = selected_equity(services);
    if (!share)
        return;
    // The quotation marks are part of the search text: the name Foo Bar goes in as "Foo Bar",
    // quotes included.
    const std::vector<std::string> names{"\"" + share->name + "\""};
    const std::vector<std::string> keywords =
        category_keywords(services.context().market(), category);
    // The lambda holds names and keywords by reference, which works because open_endpoints calls
    // it before returning. It runs once for each endpoint opened, so the query is built again for
    // each engine.
    open_endpoints(services, services.lists().endpoints().search_engines,
                   reference_lists::search_engine_last_index, [&](const search_engine& engine) {
                       return search_url(engine, topic_search_query(names, keywords, 3, 10));
                   });
}

void lawsuits_search(research_services services)
{
    const auto share = selected_equity(services);
    if (!share)
        return;
    const std::vector<std::string> names{"\"" + share->name + "\""};
    const std::vector<std::string> keywords =
        category_keywords(services.context().market(), "LAWSUITS");
    open_endpoints(services, services.lists().endpoints().search_engines,
                   reference_lists::search_engine_last_index, [&](const search_engine& engine) {
                       return search_url(engine, and_search_query(names, keywords));
                   });
}

void free_text_search(research_services services, const std::string& text)
{
    const auto share = selected_equity(services);
    if (!share)
        return;
    // The name goes in as a single entry, neither split nor lower-cased. For a share named Foo Bar
    // and the text "Debt RISK", the entries are Foo Bar, debt and risk.
    std::vector<std::string> words{share->name};
    for (std::string& word : lower_case_words(text))
        words.push_back(std::move(word));
    open_endpoints(services, services.lists().endpoints().search_engines,
                   reference_lists::search_engine_last_index,
                   [&](const search_engine& engine) { return search_url(engine, word_query(words)); });
}

void show_news_archive(research_services services)
{
    const auto share = selected_equity(services);
    if (!share)
        return;
    const std::vector<std::string> words{share->plain_name};
    open_endpoints(services, services.lists().endpoints().news_archives,
                   reference_lists::news_archive_last_index, [&](const news_archive& archive) {
                       return news_archive_url(archive, words);
                   });
}

void show_company_reports(research_services services)
{
    const auto share = selected_equity(services);
    if (!share)
        return;
    open_endpoints(services, services.lists().endpoints().report_servers,
                   reference_lists::report_server_last_index, [&](const report_server& server) {
                       // The share's reference is looked up inside the lambda, so only for servers
                       // that are opened, and once for each of them.
                       return report_url(server, share->symbol, share->market,
                                         look_up_share_reference(services.context().market(),
                                                                 share->symbol, share->market));
                   });
}

void web_search(research_services services, const std::string& query, int count, bool at_random)
{
    const std::vector<search_engine>& engines = services.lists().endpoints().search_engines;
    // Needed before the random draw too, whose upper bound would be -1 for an empty list.
    if (engines.empty())
        return;
    const auto address_of = [&](const search_engine& engine) {
        return search_url(engine, plain_search_query(query));
    };
    if (at_random) {
        // The bounds are list positions, 0 to 4 for five engines. The count plays no part in this
        // branch.
        const int draw = random_int(0, static_cast<int>(engines.size()) - 1);
        open_addresses(services, {address_of(engines[static_cast<std::size_t>(draw)])});
        return;
    }
    std::vector<std::optional<std::string>> addresses;
    // The count is capped by the list: 5 asked of three engines opens three. A count of zero or
    // less opens none.
    for (std::size_t i = 0; i < engines.size() && static_cast<int>(i) < count; ++i)
        addresses.push_back(address_of(engines[i]));
    open_addresses(services, addresses);
}

// Works on the symbol and market passed in, not on the selected share. True means that a server
// for the market was found and the opener was called, not that a page was shown.
bool open_option_price_page(research_services services, const std::string& symbol,
                            const std::string& market)
{
    for (const option_server& server : services.lists().endpoints().option_servers) {
        if (server.market == market) {
            // The browser is the user's; an opener that gives up is said with the address.
            open_option_prices(services.context().jobs(), services.context().market(), server,
                               symbol, market);
            return true;
        }
    }
    return false;
}
