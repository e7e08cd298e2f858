/*
 * Takes a share trade's terms as text and has apply_trade_entry set them on the caller's
 * stock_trade. The fields shared with other share dialogs are read by share_fields_of, and the
 * stamp duty is added here. finish_entry then closes the dialog or shows the refusal. The trade
 * and the ok flag are references to the caller's objects, which must outlive the dialog.
 */
#include "ui/portfolio/create_stock_trade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "platform/text_codec.h"
#include "portfolio/trade_entry.h"
#include "trades/stock_trade.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCreateStockTrade::TCreateStockTrade(QWidget* parent, bool& ok, stock_trade& trade,
                                     const std::string& symbol, const std::string& market,
                                     market_tables shares)
    : QDialog(parent), ok_(ok), trade_(trade), shares_(shares)
{
    setObjectName(QStringLiteral("CreateStockTrade"));
    setWindowTitle(QStringLiteral("Stock Trade"));
    auto* outer = new QVBoxLayout(this);
    auto* params = new QGroupBox(QStringLiteral("Enter parameters for trade"), this);
    auto* form = new QFormLayout(params);
    // Read-only: the trade is for the symbol the dialog was opened with.
    SymbolEdit = add_text_row(form, QStringLiteral("Symbol"), "SymbolEdit",
                              platform::cp1252_to_qstring(symbol), true);
    // LSE, the first entry, remains selected when the caller's market is not among these.
    MarketListBox = add_list_row(form, QStringLiteral("Market"), "MarketListBox",
                                 {"LSE", "NYS", "NAS", "GER", "FRA", "PAR", "MIL", "MAD", "AEX"});
    choose_entry(MarketListBox, market);  // the share's own market
    ActionListBox = add_action_row(form);
    BidEdit = add_text_row(form, QStringLiteral("Bid Price"), "BidEdit");
    BidEdit->setToolTip(QStringLiteral("Bid price in pennies"));
    // The label was made by addRow from the caption, so it has to be fetched from the form; it
    // gets a hint of its own beside the field's.
    form->labelForField(BidEdit)->setToolTip(QStringLiteral("The price you SELL at"));
    OfferEdit = add_text_row(form, QStringLiteral("Offer Price"), "OfferEdit");
    OfferEdit->setToolTip(QStringLiteral("Offer price in pennies"));
    form->labelForField(OfferEdit)->setToolTip(QStringLiteral("The price you BUY at"));
    NumSharesEdit = add_text_row(form, QStringLiteral("Number of Shares"), "NumSharesEdit",
                                 QStringLiteral("1000"));
    outer->addWidget(params);

    auto* costs = new QGroupBox(QStringLiteral("Transaction Costs"), this);
    auto* cost_form = new QFormLayout(costs);
    FlatRateEdit = add_text_row(cost_form, QStringLiteral("Flat Rate"), "FlatRateEdit",
                                QStringLiteral("15"));
    FlatRateEdit->setToolTip(QStringLiteral("Flat rate in pounds"));
    CommissionEdit = add_text_row(cost_form, QStringLiteral("Commission (%age)"),
                                  "CommissionEdit", QStringLiteral("0.5"));
    CommissionEdit->setToolTip(QStringLiteral("Input as a percentage"));
    StampDutyEdit = add_text_row(cost_form, QStringLiteral("Stamp Duty (%age)"), "StampDutyEdit",
                                 QStringLiteral("0.5"));
    StampDutyEdit->setToolTip(QStringLiteral("Input as a percentage"));
    std::tie(AddBtn, QuitBtn) = add_create_quit_row(cost_form, "AddBtn", "QuitBtn");
    outer->addWidget(costs);
    StatusBar = add_status_line(this, QStringLiteral("Buy or sell shares in a company"));
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCreateStockTrade::AddBtnClick()
{
    // share_fields_of finds the fields by member name, so renaming one such as NumSharesEdit
    // breaks it. The entry is filled by position: the shared fields first, then the stamp duty.
    const stock_trade_entry entry{share_fields_of(*this), text_of(StampDutyEdit)};
    // An empty result from apply_trade_entry means the trade took the entry; otherwise it is the
    // text for the status line.
    finish_entry(*this, ok_, StatusBar, apply_trade_entry(entry, trade_, shares_));
}

void TCreateStockTrade::QuitBtnClick()
{
    // Also covers a caller whose flag was already true.
    ok_ = false;
    reject();
}
