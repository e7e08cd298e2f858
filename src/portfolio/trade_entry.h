#pragma once
// What the trade entry dialogs hand to a new trade: the texts of their fields as typed or
// picked, read into numbers and words and passed to the trade's setters. Every field is read
// before the first setter, so a field that is not a number leaves the trade exactly as the
// caller made it.
//
// Prices must be above 0, a bid no higher than its offer, sizes (shares, contracts, stake)
// above 0, and cost rates 0 or more; numbers use "." whatever the locale. Nothing beyond what
// a trade can sensibly hold is taken: prices, stakes and flat rates up to max_trade_amount,
// percentage rates up to 100, and counts of shares and contracts that the portfolio file holds
// (max_trade_count). A symbol must be given, and, when the share list is at hand, be one of
// its shares on that market. A refused entry gives a message naming the field and the reason,
// and writes one line to the error log.
#include <limits>
#include <string>

#include "market/market_tables.h"
#include "platform/datetime.h"

// The largest price, stake or flat rate an entry takes: beyond it a figure is a slip of the
// keyboard, and its payoffs no longer fit the windows that show them.
inline constexpr double max_trade_amount = 1e9;
// The largest number of shares or contracts a trade holds: the portfolio file keeps it as a
// 32-bit count.
inline constexpr int max_trade_count = std::numeric_limits<int>::max();

class CFD;
class option_trade;
class spread_bet;
class stock_trade;

// What the share trade's and the CFD's dialogs have alike.
struct share_entry {
    std::string symbol;
    std::string market;
    std::string action;
    std::string bid;
    std::string offer;
    std::string shares;
    std::string flat_rate;
    std::string commission;  // percent
};

struct stock_trade_entry : share_entry {
    std::string stamp_duty;  // percent
};

struct option_trade_entry {
    std::string symbol;  // of the underlying share
    std::string market;
    std::string action;
    std::string option_type;  // "CALL" or "PUT"
    std::string strike;
    std::string bid;
    std::string offer;
    std::string contracts;
    std::string shares_per_contract;
    std::string flat_rate;
    std::string commission;  // percent
    // "dd mmm yyyy" (or "dd/mm/yyyy"); "" keeps the option's expiry. A date before `today`
    // is refused: that option has expired.
    std::string expiry;
    platform::TDateTime today = 0;
};

// The expiry the option dialog proposes: the one the option carries (the Trade Creator's
// closing time) while that is today or later, else the same day a month from today (the
// month's last day where it is shorter).
platform::TDateTime propose_option_expiry(platform::TDateTime carried, platform::TDateTime today);

struct cfd_entry : share_entry {
    std::string daily_financing;  // percent
};

struct spread_bet_entry {
    std::string symbol;
    std::string market;
    std::string action;
    std::string bid;    // lower end of the spread
    std::string offer;  // upper end
    std::string stake;  // per point
    std::string daily_financing;  // percent
};

// "" when the trade took the entry; otherwise what to tell the user, and the trade is as it
// was. The symbol is taken in upper case; `shares` is the share list it must name (a handle
// without tables takes any symbol that is not empty).
std::string apply_trade_entry(const stock_trade_entry& entry, stock_trade& target,
                              market_tables shares = {});
std::string apply_trade_entry(const option_trade_entry& entry, option_trade& target,
                              market_tables shares = {});
std::string apply_trade_entry(const cfd_entry& entry, CFD& target, market_tables shares = {});
std::string apply_trade_entry(const spread_bet_entry& entry, spread_bet& target,
                              market_tables shares = {});
