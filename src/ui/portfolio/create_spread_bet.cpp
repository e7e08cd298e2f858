/*
 * Takes the terms of a spread bet as text and has apply_trade_entry set them on the caller's
 * spread_bet. The fields are passed on unread, and a refusal comes back as a message that
 * finish_entry shows while the dialog stays open. The bet and the ok flag are the caller's, held
 * by reference, and must outlive the dialog.
 */
#include "ui/portfolio/create_spread_bet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "platform/text_codec.h"
#include "portfolio/trade_entry.h"
#include "trades/spread_bet.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCreateSpreadBet::TCreateSpreadBet(QWidget* parent, bool& ok, spread_bet& trade,
                                   const std::string& symbol, const std::string& market,
                                   market_tables shares)
    : QDialog(parent), ok_(ok), trade_(trade), shares_(shares)
{
    setObjectName(QStringLiteral("CreateSpreadBet"));
    setWindowTitle(QStringLiteral("Spread Bet"));
    auto* outer = new QVBoxLayout(this);
    auto* params = new QGroupBox(QStringLiteral("Enter Parameters"), this);
    auto* form = new QFormLayout(params);
    ActionListBox = add_action_row(form);
    ActionListBox->setToolTip(QStringLiteral("Also called an UP-BET or a DOWN-BET"));
    // Left editable, so the symbol that reaches AddBtnClick can differ from the one passed in.
    SymbolEdit = add_text_row(form, QStringLiteral("Symbol"), "SymbolEdit",
                              platform::cp1252_to_qstring(symbol));
    // A market that is not listed leaves the first entry selected: opened for AEX, the dialog
    // shows LSE.
    MarketListBox = add_list_row(form, QStringLiteral("Market"), "MarketListBox",
                                 {"LSE", "NYS", "NAS", "GER", "PAR", "MIL", "MAD", "FRA"});
    choose_entry(MarketListBox, market);  // the share's own market
    BidEdit = add_text_row(form, QStringLiteral("Lower - Spread"), "BidEdit");
    OfferEdit = add_text_row(form, QStringLiteral("Upper - Spread"), "OfferEdit");
    StakeEdit = add_text_row(form, QStringLiteral("Stake (per point)"), "StakeEdit",
                             QStringLiteral("10"));
    outer->addWidget(params);

    auto* costs = new QGroupBox(QStringLiteral("Costs"), this);
    auto* cost_form = new QFormLayout(costs);
    FinancingEdit = add_text_row(cost_form, QStringLiteral("Daily Financing (%age)"),
                                 "FinancingEdit", QStringLiteral("0"));
    std::tie(AddBtn, QuitBtn) = add_create_quit_row(cost_form, "AddBtn", "QuitBtn");
    outer->addWidget(costs);
    StatusBar = add_status_line(this, QStringLiteral("This is a bet on market direction"));
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCreateSpreadBet::AddBtnClick()
{
    spread_bet_entry entry;
    entry.symbol = text_of(SymbolEdit);
    entry.market = text_of(MarketListBox);
    entry.action = text_of(ActionListBox);
    entry.bid = text_of(BidEdit);
    entry.offer = text_of(OfferEdit);
    entry.stake = text_of(StakeEdit);
    // A percentage as typed; the proposed 0 stands for no financing charge.
    entry.daily_financing = text_of(FinancingEdit);
    // The arguments are worked out before the call, so the bet has taken or refused the entry by
    // the time finish_entry decides whether to close.
    finish_entry(*this, ok_, StatusBar, apply_trade_entry(entry, trade_, shares_));
}

void TCreateSpreadBet::QuitBtnClick()
{
    // Quitting clears the flag itself, so the caller need not rely on the dialog's result code.
    ok_ = false;
    reject();
}
