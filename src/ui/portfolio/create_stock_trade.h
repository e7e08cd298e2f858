#pragma once
// The Stock Trade dialog: a new share trade's symbol, market, action, prices, size and costs,
// set on the caller's trade on "Create" (portfolio/trade_entry.h). A field that is not a
// number is named in the status line and the trade stays as it was.
#include <QDialog>
#include <string>

#include "market/market_tables.h"
#include "ui/portfolio/status_line.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class stock_trade;

class TCreateStockTrade : public QDialog {
    Q_OBJECT
public:
    // ok is the caller's, set false before the run; true once the trade took the entry.
    TCreateStockTrade(QWidget* parent, bool& ok, stock_trade& trade, const std::string& symbol,
                      const std::string& market,
                      market_tables shares = {});

    void AddBtnClick();
    void QuitBtnClick();

    QLineEdit* SymbolEdit = nullptr;
    QComboBox* MarketListBox = nullptr;
    QComboBox* ActionListBox = nullptr;
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    QLineEdit* NumSharesEdit = nullptr;
    QLineEdit* FlatRateEdit = nullptr;
    QLineEdit* CommissionEdit = nullptr;
    QLineEdit* StampDutyEdit = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    bool& ok_;
    stock_trade& trade_;
    market_tables shares_;  // the share list the symbol must name
};
