#pragma once
// What the trade entry dialogs hand to a new trade: the texts of their fields as typed or
// picked, read into numbers and words and passed to the trade's setters. Every field is read
// before the first setter, so a field that is not a number leaves the trade exactly as the
// caller made it.
//
// Prices must be above 0, sizes (shares, contracts, stake) above 0, and cost rates 0 or more;
// numbers use "." whatever the locale. A refused entry gives a message naming the field
// and writes one line to the error log.
#include <string>

#include "platform/datetime.h"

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
// was. The symbol is taken in upper case.
std::string apply_trade_entry(const stock_trade_entry& entry, stock_trade& target);
std::string apply_trade_entry(const option_trade_entry& entry, option_trade& target);
std::string apply_trade_entry(const cfd_entry& entry, CFD& target);
std::string apply_trade_entry(const spread_bet_entry& entry, spread_bet& target);
