/*
 * Takes the details of a CFD trade and applies them to the caller's trade object. The constructor
 * fills in the symbol, market and starting values; Create bundles the fields into a cfd_entry,
 * passes it to apply_trade_entry and leaves the outcome to finish_entry, which gets the ok flag
 * and the status line. Cancel clears the flag and rejects. The flag and the trade are the caller's
 * and must outlive the dialog.
 */
#include "ui/portfolio/create_cfd.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "platform/text_codec.h"
#include "portfolio/trade_entry.h"
#include "trades/cfd.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCreateCFD::TCreateCFD(QWidget* parent, bool& ok, CFD& trade, const std::string& symbol,
                       const std::string& market, market_tables shares)
    : QDialog(parent), ok_(ok), trade_(trade), shares_(shares)
{
    setObjectName(QStringLiteral("CreateCFD"));
    setWindowTitle(QStringLiteral("CFD Trade"));
    auto* outer = new QVBoxLayout(this);
    auto* params = new QGroupBox(QStringLiteral("Enter Parameters"), this);
    auto* form = new QFormLayout(params);
    ActionListBox = add_action_row(form);
    SymbolEdit = add_text_row(form, QStringLiteral("Symbol"), "SymbolEdit",
                              platform::cp1252_to_qstring(symbol));
    MarketListBox = add_list_row(form, QStringLiteral("Market"), "MarketListBox",
                                 {"LSE", "NYS", "NAS", "GER", "PAR", "MIL", "MAD", "FRA"});
    // Has to follow the row's creation, since the choice is made among the entries listed just
    // above.
    choose_entry(MarketListBox, market);  // the share's own market
    BidEdit = add_text_row(form, QStringLiteral("Bid Price"), "BidEdit");
    OfferEdit = add_text_row(form, QStringLiteral("Offer Price"), "OfferEdit");
    NumSharesEdit = add_text_row(form, QStringLiteral("Number of Shares"), "NumSharesEdit",
                                 QStringLiteral("1000"));
    outer->addWidget(params);

    auto* costs = new QGroupBox(QStringLiteral("Costs"), this);
    auto* cost_form = new QFormLayout(costs);
    FlatRateEdit = add_text_row(cost_form, QStringLiteral("Flat Rate"), "FlatRateEdit",
                                QStringLiteral("0"));
    CommissionEdit = add_text_row(cost_form, QStringLiteral("Commission (%age)"),
                                  "CommissionEdit", QStringLiteral("0"));
    FinancingEdit = add_text_row(cost_form, QStringLiteral("Daily Financing (%age)"),
                                 "FinancingEdit", QStringLiteral("0"));
    // The buttons join the costs form rather than a box of their own, so they sit below the
    // financing row.
    std::tie(CreateBtn, CancelBtn) = add_create_quit_row(cost_form, "CreateBtn", "CancelBtn");
    outer->addWidget(costs);
    StatusBar = add_status_line(this, QStringLiteral("CFD means 'contract-for-difference'"));
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
}

void TCreateCFD::CreateBtnClick()
{
    // The share fields are read from this dialog object itself, so its widget members must keep
    // the names and types share_fields_of expects. Financing is passed beside them as typed text.
    const cfd_entry entry{share_fields_of(*this), text_of(FinancingEdit)};
    // The entry is applied first, as an argument, and finish_entry then receives the result
    // together with the dialog, flag and status line.
    finish_entry(*this, ok_, StatusBar, apply_trade_entry(entry, trade_, shares_));
}

void TCreateCFD::CancelBtnClick()
{
    // Set before reject() so that the flag is already right when the dialog's run returns to the
    // caller.
    ok_ = false;
    reject();
}
