#pragma once
// The Option Trade dialog: a new option's type, action, underlying, strike, expiry, prices,
// size, shares per contract and costs, set on the caller's option on "Create". The expiry
// proposed is the one the caller set on the option (the Trade Creator's closing time) while
// that is still to come, else a month from today; an expiry before today is refused.
#include <QDialog>
#include <string>

#include "market/market_tables.h"
#include "ui/portfolio/status_line.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class option_trade;

class TCreateOptionTrade : public QDialog {
    Q_OBJECT
public:
    TCreateOptionTrade(QWidget* parent, bool& ok, option_trade& trade, const std::string& symbol,
                       const std::string& market,
                       market_tables shares = {});

    void AddBtnClick();
    void QuitBtnClick();

    QComboBox* TypeListBox = nullptr;
    QComboBox* ActionListBox = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QComboBox* MarketListBox = nullptr;
    QLineEdit* StrikeEdit = nullptr;
    QLineEdit* ExpiryEdit = nullptr;
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    QLineEdit* NumContractsEdit = nullptr;
    QComboBox* SharesPerContractListBox = nullptr;
    QLineEdit* FlatRateEdit = nullptr;
    QLineEdit* CommissionEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    bool& ok_;
    option_trade& trade_;
    market_tables shares_;  // the share list the symbol must name
};
