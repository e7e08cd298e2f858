#pragma once
// The Spread Bet dialog: a new bet's direction, symbol, market, spread, stake per point and
// daily financing, set on the caller's bet on "Create".
#include <QDialog>
#include <string>

#include "market/market_tables.h"
#include "ui/portfolio/status_line.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class spread_bet;

class TCreateSpreadBet : public QDialog {
    Q_OBJECT
public:
    TCreateSpreadBet(QWidget* parent, bool& ok, spread_bet& trade, const std::string& symbol,
                     const std::string& market,
                     market_tables shares = {});

    void AddBtnClick();
    void QuitBtnClick();

    QComboBox* ActionListBox = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QComboBox* MarketListBox = nullptr;
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    QLineEdit* StakeEdit = nullptr;
    QLineEdit* FinancingEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    bool& ok_;
    spread_bet& trade_;
    market_tables shares_;  // the share list the symbol must name
};
