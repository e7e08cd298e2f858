#pragma once
// Share prices from web quote pages over HTTP, in one of two ways chosen by `arg`:
//   - "NONE" or empty: one request to base_url + pre_arg + post_arg per update;
//   - "YAHOO_INDEX", "SYMBOL", "STOCK_INDEX" or "INDEX": the quote texts of every share of
//     the market subgroup (the block's `stocks_group`), looked up once when the source is
//     built, requested in batches of 20 to 50 (in a fresh random order at each update), each
//     batch joined by blanks and encoded into the query of one URL; the pages of the batches
//     are concatenated.
// The text is post-processed, then a newline and the identifier are appended, so that the
// extraction recognises the source's price hint in it.
//
// A polite source sends each request through a proxy drawn from the user's proxy list; all
// other requests go direct. A round in which no batch could be read gives no text, and a
// batch source without symbols requests nothing; both wait a full period like a failed
// request.
#include <string>
#include <vector>

#include "capture/scheduled_source.h"
#include "capture/source_blocks.h"
#include "market/market_tables.h"

class capture_http;

// Whether the requests of a source being made would name the shares whose prices it is meant
// to read, with what the user is told.
struct web_price_symbol_check {
    enum class verdict {
        symbols,     // every request carries a batch of the subgroup's symbols
        fixed_page,  // Arg is empty or "NONE": one fixed address, no symbol in it
        refused,     // Arg asks for symbols but none come of it, or names no kind of symbol
    };
    verdict outcome = verdict::symbols;
    // For the other verdicts: the address or the Arg field, and the Market Subgroup.
    std::string text;
};

class web_price_source : public scheduled_source {
public:
    // `tables` give the symbols of the shares of the subgroup (build_symbol_list); a source
    // made without them has none.
    explicit web_price_source(market_tables tables = {});
    // From the content of one <web_price_source> block; requests go through http. The rate
    // is at least 60 s. The identifier is the block's, or the base URL when it has none.
    web_price_source(const std::string& block, capture_http* http, market_tables tables = {});
    ~web_price_source() override;

    source_kind kind() const final { return source_kind::web_price; }
    void write_config(std::ostream& out) const override;
    void update() override;

    // The window's HTTP client; null leaves the source without one.
    void attach_http(capture_http* client) { http = client; }

    // Fills `symbols` from `arg` and the market subgroup through the tables the source was made
    // with.
    void build_symbol_list();
    // After build_symbol_list: whether the requests would carry symbols. A source that would
    // request nothing is refused; a single page is made only when the user wants it so.
    web_price_symbol_check check_symbols() const;

    // The address a request reads, whole: Base Url + Pre Arg + Post Arg for a fixed page;
    // for batches, the symbols stand named in their place between Pre Arg and Post Arg
    // ("...?s=[20 to 50 of the 101 YAHOO_INDEX symbols of FTSE_100]&f=x").
    std::string address_text() const;
    std::string get_place() const override { return address_text(); }
    std::string get_base_url() const { return base_url; }
    std::string get_arg() const { return arg; }
    bool is_polite() const { return polite; }
    const std::vector<std::string>& get_symbols() const { return symbols; }

    // The pieces of the address are kept without the blanks around them.
    void set_base_url(const std::string& v) { base_url = trimmed_address(v); }
    void set_pre_arg(const std::string& v) { pre_arg = trimmed_address(v); }
    void set_arg(const std::string& v) { arg = trimmed_address(v); }
    void set_post_arg(const std::string& v) { post_arg = trimmed_address(v); }
    void set_region(const std::string& v) { region = v; }
    void set_polite(bool v) { polite = v; }

private:
    bool single_url() const { return arg.empty() || arg == "NONE"; }
    void fetch_single_page();
    void fetch_batches();
    void choose_proxy();

    capture_http* http = nullptr;
    market_tables tables_;
    std::string base_url;
    std::string pre_arg;
    std::string arg;
    std::string post_arg;
    std::string polite_text;
    bool polite = false;
    std::string region;
    std::vector<std::string> symbols;
    // How many symbols build_symbol_list found (the list itself is shuffled while it is read).
    std::size_t symbol_count = 0;
};
