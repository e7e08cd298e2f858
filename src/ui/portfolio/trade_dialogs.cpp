/*
 * Runs the trade entry, trade closing and new account dialogs modally and turns the user's answer
 * into a return value. Each dialog works on objects the caller holds, through references, so the
 * answer is read only after run_modal_dialog has returned. Closing a trade passes through three
 * stages: a check against the portfolio, the dialog that fills a close_trade_request, and
 * close_trade, which carries the request out.
 */
#include "ui/portfolio/trade_dialogs.h"

#include "platform/dialogs.h"
#include "portfolio/portfolio.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "ui/portfolio/close_trade.h"
#include "ui/portfolio/create_broker_account.h"
#include "ui/portfolio/create_cfd.h"
#include "ui/portfolio/create_option_trade.h"
#include "ui/portfolio/create_spread_bet.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/common/modal_box_scope.h"

namespace {

// ok starts false and is declared before the dialog that refers to it, so a dialog dismissed
// without setting it counts as no entry.
template <class Dialog, class Kind>
bool run_entry(QWidget* parent, Kind& item, const std::string& symbol, const std::string& market,
               market_tables shares)
{
    bool ok = false;
    Dialog dialog(parent, ok, item, symbol, market, shares);
    run_modal_dialog(dialog);
    return ok;
}

void tell(const std::string& text)
{
    platform::current_dialogs().show_message(platform::message_kind::warning, "Close Trade", text);
}

} // namespace

// The trade's dynamic type picks the dialog, and each cast hands that dialog the same object under
// its own type, so the entry lands in the caller's trade.
bool edit_trade(QWidget* parent, trade& item, const std::string& symbol, const std::string& market,
                market_tables shares)
{
    // The option first: it is no single position.
    if (auto* option = dynamic_cast<option_trade*>(&item))
        return run_entry<TCreateOptionTrade>(parent, *option, symbol, market, shares);
    if (auto* bet = dynamic_cast<spread_bet*>(&item))
        return run_entry<TCreateSpreadBet>(parent, *bet, symbol, market, shares);
    if (auto* contract = dynamic_cast<CFD*>(&item))
        return run_entry<TCreateCFD>(parent, *contract, symbol, market, shares);
    if (auto* listed = dynamic_cast<stock_trade*>(&item))
        return run_entry<TCreateStockTrade>(parent, *listed, symbol, market, shares);
    return false;
}

bool ask_close_trade(QWidget* parent, close_trade_request& request,
                     const std::vector<std::string>& shares)
{
    // Reset first, so that a confirmation left over from an earlier use of the same request cannot
    // be returned as this one's.
    request = close_trade_request{};
    TCloseTradeForm dialog(parent, request, shares);
    run_modal_dialog(dialog);
    return request.confirmed;
}

close_trade_result close_portfolio_trade(
    QWidget* parent, portfolio& owner, const std::string& trade_id,
    const std::function<double(const std::string& share_key)>& last_price)
{
    const trade* found = owner.find_trade(trade_id);
    // The null test must come first, as the second half dereferences the pointer. The pointer is
    // not used after this check: the dialog and the closing go by trade_id.
    if (found == nullptr || !found->get_is_open()) {
        const auto refused =
            found == nullptr ? close_trade_result::no_such_trade : close_trade_result::already_closed;
        tell(close_trade_message(refused));
        return refused;
    }
    close_trade_request request;
    // Backing out of the dialog is reported to the caller only; the user gets no message for it.
    if (!ask_close_trade(parent, request, owner.open_shares_of(trade_id)))
        return close_trade_result::not_confirmed;
    const close_trade_result result = close_trade(owner, trade_id, request, last_price);
    // An empty text means that this result has nothing to tell the user.
    if (const std::string message = close_trade_message(result); !message.empty())
        tell(message);
    return result;
}

std::unique_ptr<broker_account> ask_new_broker_account(QWidget* parent,
                                                       const std::string& install_dir)
{
    // The dialog edits this account in place; after Quit it is freed here and the caller gets
    // null.
    auto account = std::make_unique<broker_account>(read_broker_account_defaults(install_dir));
    bool ok = false;
    TCreateBrokerAccount dialog(parent, ok, *account);
    run_modal_dialog(dialog);
    if (!ok)
        return nullptr;
    return account;
}
