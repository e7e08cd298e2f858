#pragma once
// The portfolio dialogs as one call each, for the commands of the windows that open them.
// Each runs its dialog modally on the window thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "market/market_tables.h"
#include "portfolio/trade_closing.h"

class QWidget;
class broker_account;
class portfolio;
class trade;

// The entry dialog of the trade's kind (share trade, option, CFD or spread bet) over the
// trade; true when the user pressed "Create" and the trade took the entry. A composite or
// another kind opens nothing (false). The symbol must be one of the shares of `shares` (a
// handle without tables takes any symbol given).
bool edit_trade(QWidget* parent, trade& item, const std::string& symbol, const std::string& market,
                market_tables shares = {});

// The Close Trade dialog alone for a trade on `shares` (its own first; a Bid and Offer for
// each when there are several); true when the user confirmed (request filled in).
bool ask_close_trade(QWidget* parent, close_trade_request& request,
                     const std::vector<std::string>& shares = {});

// The whole "close the selected trade" command: a trade that is missing or already closed is
// refused with a message before the dialog opens; otherwise the dialog, then the closing at
// the last price of each leg's share (`last_price`) or at the prices typed for it. A closing that
// cannot be done is told to the user.
close_trade_result close_portfolio_trade(
    QWidget* parent, portfolio& owner, const std::string& trade_id,
    const std::function<double(const std::string& share_key)>& last_price);

// The New Account dialog over a blank account with the on-line details of the installation's
// settings; the account when the user pressed "Create", null after Quit.
std::unique_ptr<broker_account> ask_new_broker_account(QWidget* parent,
                                                       const std::string& install_dir);
