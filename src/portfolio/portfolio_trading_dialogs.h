#pragma once
// What the portfolio window's core asks of its window: the trading windows and dialogs, which
// live beside the window and open over it. Window thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trades/trade.h"

class broker_account;
class composite_trade;
class portfolio;

// What the user chose in the Close Trade dialog.
struct close_trade_choice {
    bool confirmed = false;
    // True: close at the share's last price; false: at the bid and offer entered.
    bool use_estimated = true;
    double bid = 0;
    double offer = 0;
    // A trade with legs on several shares: the bid and offer entered for each share, by its
    // key (bid and offer above are the first share's).
    std::map<std::string, share_quote> quotes;
};

class portfolio_trading_dialogs {
public:
    virtual ~portfolio_trading_dialogs() = default;

    // A Trade Creator for a new trade of the portfolio.
    virtual void open_trade_creator(portfolio& entry) = 0;
    // A Trade Creator showing a copy of an open trade of the portfolio.
    virtual void inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy) = 0;
    // The Close Trade dialog for the trade whose open legs are on `shares` (its own first):
    // with several, it asks a bid and offer for each.
    virtual close_trade_choice close_trade(const std::string& composite_id,
                                           const std::vector<std::string>& shares) = 0;
    // A new account the user has filled in; null when cancelled.
    virtual std::unique_ptr<broker_account> new_account() = 0;
};
