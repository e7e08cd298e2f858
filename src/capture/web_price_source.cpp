/*
 * Fetches share prices over HTTP, either from one fixed address or in batches of symbols looked up
 * in the market tables. The block constructor fills the address pieces and the shared fields
 * first, then build_symbol_list turns arg and the subgroup into the symbol list that later updates
 * shuffle and cut into batches. Each update picks its way of fetching from arg, gathers the pages
 * in the text, post-processes them and appends the identifier. Failures, partial reads and user
 * stops are reported separately, so the order of the checks after the batch loop matters.
 */
#include "capture/web_price_source.h"

#include <algorithm>
#include <ostream>

#include "capture/capture_http.h"
#include "capture/source_blocks.h"
#include "market/market_tables.h"
#include "platform/random_numbers.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "web/post_processing.h"

namespace {

// Both limits also appear in the wording of address_text, so the description follows when they
// change. Only the last batch of a round can be smaller than the lower one.
constexpr int smallest_batch = 20;
constexpr int largest_batch = 50;

// The comparison is exact: "Yes" or "1" counts as not polite.
bool is_polite_text(const std::string& text)
{
    return text == "YES" || text == "yes" || text == "TRUE" || text == "true";
}

// The block as web price sources write it; its text format keeps the local time as text and a
// thousands separator.
constexpr block_line web_price_lines[] = {
    {"base_url"},
    {"arg"},
    {"pre_arg"},
    {"post_arg"},
    {"update_rate", block_field::update_rate},
    {"start", block_field::start},
    {"stop", block_field::stop},
    {"name", block_field::name},
    {"identifier", block_field::identifier},
    {"stocks_group", block_field::market_subgroups},
    {{}, block_field::text_format},
    {"post_processing", block_field::post_processing},
    {"region"},
    {"polite"},
};
constexpr block_form web_price_form{web_price_lines, web_price_format_layout};

} // namespace

web_price_source::web_price_source(market_tables tables)
    : scheduled_source(false, web_price_form), tables_(tables)
{
}

web_price_source::web_price_source(const std::string& block, capture_http* client,
                                   market_tables tables)
    : scheduled_source(false, web_price_form), http(client), tables_(tables)
{
    set_base_url(source_value(block, "base_url"));
    set_arg(source_value(block, "arg"));
    set_pre_arg(source_value(block, "pre_arg"));
    set_post_arg(source_value(block, "post_arg"));
    read_fields(block);
    // This has to follow read_fields, which brings in the block's own rate; a block asking for 10
    // seconds ends up at the minimum.
    update_rate = std::max(update_rate.load(), minimum_update_rate);
    if (common.identifier.empty())
        common.identifier = base_url;
    region = source_value(block, "region");
    polite_text = source_value(block, "polite");
    polite = is_polite_text(polite_text);
    // The lookup uses both arg and the market subgroup, so it comes after set_arg and read_fields.
    build_symbol_list();
    log_activity("Web Price Source : Created");
}

web_price_source::~web_price_source()
{
    log_activity("Web Price Source : Destroyed");
}

void web_price_source::build_symbol_list()
{
    // Cleared first, so a lookup that yields nothing leaves an empty list and not the symbols of
    // an earlier arg or subgroup.
    symbols.clear();
    auto found = tables_.read(
        [this](const market_info& info) -> std::unique_ptr<std::vector<std::string>> {
            if (arg == "YAHOO_INDEX")
                return info.get_group_quote_symbols(common.market_subgroups);
            if (arg == "SYMBOL")
                return info.get_group_symbols(common.market_subgroups);
            if (arg == "STOCK_INDEX" || arg == "INDEX")
                return info.get_group_members(common.market_subgroups);
            // Reached for an empty arg, "NONE" and any unknown word; the list then stays empty.
            return nullptr;
        });
    if (found)
        symbols = std::move(*found);
    // Only symbols with something other than blanks and tabs are counted, so this number can be
    // lower than symbols.size().
    symbol_count = static_cast<std::size_t>(
        std::count_if(symbols.begin(), symbols.end(), [](const std::string& symbol) {
            return symbol.find_first_not_of(" \t") != std::string::npos;
        }));
}

std::string web_price_source::address_text() const
{
    if (single_url())
        return base_url + pre_arg + post_arg;
    const int count = static_cast<int>(symbol_count);
    const std::string& group = common.market_subgroups;
    const std::string of_group = " of " + (group.empty() ? std::string("no subgroup") : group);
    // The wording follows what a batch can hold: 15 symbols give "the 15 ... symbols", 30 give "20
    // to 30 of the 30" and 101 give "20 to 50 of the 101".
    std::string batch;
    if (count == 0)
        batch = "no " + arg + " symbol" + of_group;
    else if (count == 1)
        batch = "the 1 " + arg + " symbol" + of_group;
    else if (count <= smallest_batch)
        batch = "the " + int_to_string(count) + " " + arg + " symbols" + of_group;
    else
        batch = int_to_string(smallest_batch) + " to " +
                int_to_string(std::min(largest_batch, count)) + " of the " + int_to_string(count) +
                " " + arg + " symbols" + of_group;
    return base_url + pre_arg + "[" + batch + "]" + post_arg;
}

// Judges the list as build_symbol_list last left it and looks nothing up itself, so call that
// again after changing arg or the subgroup. A fixed page is settled first, then an unknown arg,
// and only then an empty result, so each message names the actual cause.
web_price_symbol_check web_price_source::check_symbols() const
{
    using verdict = web_price_symbol_check::verdict;
    const std::string group = "the Market Subgroup \"" + common.market_subgroups + "\"";
    const char* kinds = "YAHOO_INDEX (the shares' quote-service symbols), SYMBOL (their symbols) "
                        "or STOCK_INDEX (symbol.market)";
    if (single_url())
        return {verdict::fixed_page,
                "The address " + base_url + pre_arg + post_arg +
                    " carries no quote symbol: the Arg field is " +
                    (arg.empty() ? std::string("empty") : "NONE") + ", so the shares of " +
                    group + " are not named in it and this one page is read at every update.\n\n" +
                    "To ask for the prices of the shares of " + group + ", put " + kinds +
                    " into the Arg field: each request then carries a batch of them between Pre "
                    "Arg and Post Arg."};
    if (arg != "YAHOO_INDEX" && arg != "SYMBOL" && arg != "STOCK_INDEX" && arg != "INDEX")
        return {verdict::refused,
                "The Arg field holds \"" + arg + "\", which names no kind of symbol: put " + kinds +
                    " there for the shares of " + group +
                    ", or leave it empty to read one fixed page."};
    const bool any = std::any_of(symbols.begin(), symbols.end(),
                                 [](const std::string& symbol) {
                                     return symbol.find_first_not_of(" \t") != std::string::npos;
                                 });
    if (!any)
        return {verdict::refused,
                "The Arg field " + arg + " finds no symbol in " + group +
                    " of the share list: no request would carry a symbol. Choose a subgroup "
                    "that holds shares with such symbols, or another Arg."};
    // The default result: the verdict symbols, with no text for the user.
    return {};
}

void web_price_source::write_config(std::ostream& out) const
{
    // The polite line comes from the flag and not from the text read, so a block that said "true"
    // is saved with "YES".
    write_block(out, {{"base_url", base_url},
                      {"arg", arg},
                      {"pre_arg", pre_arg},
                      {"post_arg", post_arg},
                      {"region", region},
                      {"polite", polite ? "YES" : "NO"}});
}

void web_price_source::update()
{
    // The way of fetching is chosen anew at each update, so a changed arg takes effect at the next
    // one; the symbols, however, change only through build_symbol_list.
    run_update([this] {
        if (single_url())
            fetch_single_page();
        else
            fetch_batches();
    });
}

// Both branches set the client's proxy state in full, because the client keeps it between
// requests: a direct request would otherwise go out through a proxy chosen earlier.
void web_price_source::choose_proxy()
{
    if (http == nullptr)
        return;
    if (polite) {
        http->set_use_proxy(true);
        http->select_proxy();
    } else {
        http->set_use_proxy(false);
        http->clear_proxy();
    }
}

void web_price_source::fetch_single_page()
{
    choose_proxy();
    const std::string url = base_url + pre_arg + post_arg;
    // Stands as the reason when there is no client, since get_lines is then not called.
    std::string failure = "no HTTP client";
    if (http == nullptr || !http->get_lines(url, text, &failure)) {
        text.clear();
        report_request_failure(failure, url, "Web Price : Read Error : " + url + " : " + failure);
        return;
    }
    // Post-processing runs before the identifier is added, so it cannot alter the text by which
    // the price hint is recognised.
    apply_post_processing(common.post_processing, text);
    text += "\n";
    text += common.identifier;
    log_activity("Read Web Price : " + url);
}

void web_price_source::fetch_batches()
{
    if (symbols.empty()) {
        log_error("Web Price Error : no symbols for \"" + common.market_subgroups + "\" : " +
                  base_url);
        report_failure("no symbols for \"" + common.market_subgroups + "\"");
        return;
    }
    random_source::with_engine(
        [this](random_source::engine_type& engine) {
            std::shuffle(symbols.begin(), symbols.end(), engine);
        });
    const int total = static_cast<int>(symbols.size());
    bool any_read = false;
    int requests = 0;
    int failed = 0;
    // The reason given if the loop ends before any request has failed; each failed request
    // replaces it, so the last cause is the one reported.
    std::string failure = http == nullptr ? "no HTTP client" : "aborted";
    // The user's Stop cut the round short: the requests it ended or left unmade failed of
    // nothing.
    bool stopped = false;
    // With 101 symbols and sizes 40, 35 and 30, the batches cover 0 to 39, 40 to 74 and 75 to 100;
    // position then reaches 105 and the loop ends.
    for (int position = 0; position < total;) {
        if (http == nullptr || http->aborted()) {
            stopped = http != nullptr && http->stopped_by_user();
            break;
        }
        const int size = random_int(smallest_batch, largest_batch);
        // Called for each batch, so a polite source selects a proxy anew for every request.
        choose_proxy();
        const int end = std::min(position + size, total);
        const std::vector<std::string> batch(symbols.begin() + position, symbols.begin() + end);
        // The blanks between the symbols are encoded together with them, as one piece of the
        // query.
        const std::string url = base_url + pre_arg + http->encode(join_strings(batch, " ")) + post_arg;
        std::string page;
        std::string why;
        if (http->get_lines(url, page, &why)) {
            ++requests;
            text += page;
            any_read = true;
            log_activity("Read Price from Web : " + base_url + " : " + int_to_string(position) +
                         " / " + int_to_string(total));
        } else if (why == capture_http::stopped_text) {
            // A stopped request counts neither as made nor as failed, which keeps it out of the
            // partial report.
            log_stopped_request(url);
            stopped = true;
            break;
        } else {
            ++requests;
            log_error("Web Price Error : " + url + " : " + int_to_string(position) + " : " + why);
            ++failed;
            failure = why;
        }
        // Moves on after a failed batch too: its symbols are not asked for again in this round.
        position += size;
    }
    // A stop before anything was read or had failed is not a failure. If a request failed before
    // the stop and none succeeded, the next check reports a failure instead.
    if (!any_read && failed == 0 && stopped) {
        text.clear();
        report_stopped(update_report::stop::nothing_read);
        return;
    }
    if (!any_read) {
        text.clear();
        log_error("Web Price : Read Error : " + base_url + " : no batch could be read (" +
                  failure + ")");
        report_failure("no batch could be read (" + failure + ")");
        return;
    }
    // The shares of a failed request get no price from this read: say so beside the OK.
    if (failed > 0)
        report_partial(int_to_string(failed) + " of " + int_to_string(requests) +
                       " requests failed (" + failure + ")");
    // Can follow a partial report: one batch read, one failed and then a stop gives both.
    if (stopped)
        report_stopped(update_report::stop::part_read);
    // Runs once over the joined pages of all batches, and the identifier is likewise added once.
    apply_post_processing(common.post_processing, text);
    text += "\n";
    text += common.identifier;
}
