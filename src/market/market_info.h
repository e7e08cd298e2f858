#pragma once
// The market reference data: every listed share's name, subgroup and outside symbols, the
// members of each share group, the derivative codes, the trade strategies and the keyword
// lists of the research topics. Loaded once from the installation folder's reference files
// and never changed afterwards.
//
// Callers hold the object's lock around each lookup; the program context hands the tables
// down, read through market_tables (market/market_tables.h), which takes the lock.
// The tables are immutable after construction, so an unlocked read sees the same data.
#include <mutex>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/text_tables.h"
#include "platform/locks.h"

// One trade strategy of "trade_strategy.info".
struct strategy_row {
    strategy_row(std::vector<std::int32_t> leg_profile_, std::string trade_code_,
                 std::string name_)
        : leg_profile(std::move(leg_profile_)), trade_code(std::move(trade_code_)),
          name(std::move(name_))
    {
    }

    std::vector<std::int32_t> leg_profile;  // ten counts for every row read from the file
    std::string trade_code;                 // the exchange's code, one word
    std::string name;                       // words joined by single blanks
};

class market_info {
public:
    // Reads the reference files of the installation folder that find_install_dir() names.
    market_info();
    // Reads them from the given installation folder ("" reads nothing).
    explicit market_info(const std::string& install_dir);
    ~market_info();
    market_info(const market_info&) = delete;
    market_info& operator=(const market_info&) = delete;

    void lock() { lock_.enter(); }
    void unlock() { lock_.leave(); }
    bool try_lock() { return lock_.try_enter(); }

    // True when the share list names the share (symbol "." market, compared exactly).
    bool has_share(const std::string& symbol, const std::string& market) const;
    // By share: the key is symbol "." market, compared exactly. "" when the share is unknown.
    std::string get_market_subgroup(const std::string& symbol, const std::string& market) const;
    std::string get_company_name(const std::string& symbol, const std::string& market) const;
    // Both at once, as a company takes them when it is made: one look-up for the pair.
    struct share_names {
        std::string name;
        std::string subgroup;
    };
    share_names get_share_names(const std::string& symbol, const std::string& market) const;
    // After one step of the renames of "YAHOO_NEW_INDEX.info".
    std::string get_quote_symbol(const std::string& symbol, const std::string& market) const;
    std::string get_download_symbol(const std::string& symbol, const std::string& market) const;
    std::string get_stock_column_8(const std::string& symbol, const std::string& market) const;
    std::string get_stock_column_9(const std::string& symbol, const std::string& market) const;
    std::string get_stock_column_10(const std::string& symbol, const std::string& market) const;

    // Derivative codes: the first row naming the share decides, even without a code; the
    // second CFD and spread-bet tables are asked only when the first gives "".
    std::string get_option_code(const std::string& symbol, const std::string& market) const;
    std::string get_future_code(const std::string& symbol, const std::string& market) const;
    std::string get_cfd_code(const std::string& symbol, const std::string& market) const;
    std::string get_spread_bet_code(const std::string& symbol, const std::string& market) const;

    // Copies in share-list (or file) order; null when the group or category is unknown.
    std::unique_ptr<std::vector<std::string>> get_group_members(const std::string& group) const;
    std::unique_ptr<std::vector<std::string>> get_group_symbols(const std::string& group) const;
    std::unique_ptr<std::vector<std::string>> get_group_quote_symbols(
        const std::string& group) const;
    std::unique_ptr<std::vector<std::string>> get_category_keywords(
        const std::string& category) const;
    // The key of every share-list row, duplicates included; empty, never missing.
    std::vector<std::string> get_all_stocks() const;
    // Every name a share-list row gives its share on pages, one entry a row in list order: the
    // symbol, the key, the quote symbol (renamed as get_quote_symbol renames it) and the CEEFAX,
    // teletext and videotext symbols ("" where the row has none).
    struct listed_names {
        std::string symbol, key, quote, ceefax, teletext, videotext;
    };
    std::vector<listed_names> get_all_share_names() const;

    // The first strategy whose leg profile equals the argument; "UNKNOWN" when none does.
    std::string find_strategy_name(const std::vector<std::int32_t>& leg_profile) const;
    std::string find_strategy_trade_code(const std::vector<std::int32_t>& leg_profile) const;

private:
    // The records of one derivative code file as read, with the first record of each share
    // found in constant time.
    struct code_table {
        string_matrix rows;
        std::unordered_map<std::string, std::size_t> first_row;

        explicit code_table(string_matrix records = {});
        std::string code(const std::string& symbol, const std::string& market) const;
    };

    using text_map = std::map<std::string, std::string>;
    using list_map = std::map<std::string, std::vector<std::string>>;

    void load(const std::string& install_dir);
    void load_share_list(const std::string& path);
    void load_strategies(const std::string& path);
    void load_categories(const std::string& path);
    void load_download_symbols(const std::string& path);
    void load_quote_symbol_renames(const std::string& path);
    const strategy_row* find_strategy(const std::vector<std::int32_t>& leg_profile) const;

    platform::critical_section lock_;
    std::vector<strategy_row> strategies;
    list_map category_keywords;
    text_map download_symbols;
    text_map quote_symbol_renames;
    code_table option_rows;
    code_table future_rows;
    code_table cfd_rows;
    code_table cfd2_rows;
    code_table spread_bet_rows;
    code_table spread_bet2_rows;
    // Name and subgroup by share key, of the first row of each key; looked up for every
    // company made, never walked in order.
    std::unordered_map<std::string, share_names> names_by_key;
    text_map stock_column_8;
    text_map stock_column_10;
    text_map stock_column_9;
    text_map quote_symbols;
    list_map group_members;
    list_map group_symbols;
    list_map group_quote_symbols;
    std::vector<std::string> all_stocks;
    std::vector<listed_names> all_names;  // the quote symbols before their renames
};
