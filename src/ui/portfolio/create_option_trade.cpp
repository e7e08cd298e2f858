/*
 * Gathers the terms of one option trade as text and has apply_trade_entry check them and set them
 * on the caller's option_trade. The constructor lays out the rows and proposes values, AddBtnClick
 * copies the fields into an option_trade_entry, and finish_entry either shows the refusal or sets
 * the caller's flag and closes. The trade and the flag are held by reference, so both must outlive
 * the dialog.
 */
#include "ui/portfolio/create_option_trade.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "platform/datetime.h"
#include "platform/text_codec.h"
#include "portfolio/trade_entry.h"
#include "trades/option_trade.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCreateOptionTrade::TCreateOptionTrade(QWidget* parent, bool& ok, option_trade& trade,
                                       const std::string& symbol, const std::string& market,
                                       market_tables shares)
    : QDialog(parent), ok_(ok), trade_(trade), shares_(shares)
{
    setObjectName(QStringLiteral("CreateOptionTrade"));
    setWindowTitle(QStringLiteral("Option Trade"));
    // A fixed width is the maximum as well as the minimum. add_status_line widens a dialog only
    // where its maximum allows, so a standing text that needs 300 leaves this one at 273.
    setFixedWidth(273);
    auto* outer = new QVBoxLayout(this);
    auto* params = new QGroupBox(QStringLiteral("Enter Parameters"), this);
    auto* form = new QFormLayout(params);
    // add_list_row selects the first entry, so a call is what the dialog proposes.
    TypeListBox = add_list_row(
        form, QStringLiteral("Type of Option"), "TypeListBox",
        entries_of({option_type_text(option_type::call), option_type_text(option_type::put)}));
    ActionListBox = add_action_row(form);
    // Read-only: the symbol is the one the dialog was opened with.
    SymbolEdit = add_text_row(form, QStringLiteral("Symbol of Underlying"), "SymbolEdit",
                              platform::cp1252_to_qstring(symbol), true);
    // The first entry, LSE, is selected on creation and stays so when the caller's market is not
    // in this list.
    MarketListBox = add_list_row(form, QStringLiteral("Market of Underlying"), "MarketListBox",
                                 {"LSE", "NYS", "NAS", "GER", "FRA", "PAR", "MAD", "MIL", "AEX"});
    choose_entry(MarketListBox, market);  // the share's own market
    StrikeEdit = add_text_row(form, QStringLiteral("Strike Price"), "StrikeEdit");
    // The expiry already on the trade is read here, once, so the caller must set it before the
    // dialog is made.
    ExpiryEdit = add_text_row(
        form, QStringLiteral("Expiry Date"), "ExpiryEdit",
        platform::cp1252_to_qstring(platform::FormatDateTime(
            "dd mmm yyyy", propose_option_expiry(trade.get_expiry(), platform::Date()))));
    ExpiryEdit->setToolTip(QStringLiteral("The day the option expires, such as 18 Dec 2026; "
                                          "not before today"));
    BidEdit = add_text_row(form, QStringLiteral("Bid Price"), "BidEdit");
    OfferEdit = add_text_row(form, QStringLiteral("Offer Price"), "OfferEdit");
    NumContractsEdit = add_text_row(form, QStringLiteral("Number of Contracts"),
                                    "NumContractsEdit", QStringLiteral("1"));
    SharesPerContractListBox = add_list_row(form, QStringLiteral("Shares per Contract"),
                                            "SharesPerContractListBox",
                                            {"1000", "100", "10", "10000"});
    outer->addWidget(params);

    auto* costs = new QGroupBox(QStringLiteral("Costs"), this);
    auto* cost_form = new QFormLayout(costs);
    FlatRateEdit = add_text_row(cost_form, QStringLiteral("Flat Rate Charge"), "FlatRateEdit",
                                QStringLiteral("15"));
    CommissionEdit = add_text_row(cost_form, QStringLiteral("Commission (%age)"),
                                  "CommissionEdit", QStringLiteral("0.5"));
    std::tie(AddBtn, QuitBtn) = add_create_quit_row(cost_form, "AddBtn", "QuitBtn");
    outer->addWidget(costs);
    StatusBar = add_status_line(this, QStringLiteral("An OPTION is a kind of derivative"));
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCreateOptionTrade::AddBtnClick()
{
    option_trade_entry entry;
    entry.symbol = text_of(SymbolEdit);
    entry.market = text_of(MarketListBox);
    entry.action = text_of(ActionListBox);
    entry.option_type = text_of(TypeListBox);
    entry.strike = text_of(StrikeEdit);
    entry.bid = text_of(BidEdit);
    entry.offer = text_of(OfferEdit);
    entry.contracts = text_of(NumContractsEdit);
    entry.shares_per_contract = text_of(SharesPerContractListBox);
    entry.flat_rate = text_of(FlatRateEdit);
    entry.commission = text_of(CommissionEdit);
    entry.expiry = text_of(ExpiryEdit);
    // Taken at the press, not when the dialog was opened, so an entry left open past midnight is
    // judged by the new day.
    entry.today = platform::Date();
    // apply_trade_entry runs first; its result is the refusal's text, or empty when the trade took
    // the entry.
    finish_entry(*this, ok_, StatusBar, apply_trade_entry(entry, trade_, shares_));
}

void TCreateOptionTrade::QuitBtnClick()
{
    // Written on quitting too, so the caller's flag is right whatever it held before.
    ok_ = false;
    reject();
}
