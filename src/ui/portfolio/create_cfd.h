#pragma once
// The CFD Trade dialog: a new contract-for-difference's action, symbol, market, prices, size
// and costs, set on the caller's CFD on "Create".
#include <QDialog>
#include <string>

#include "market/market_tables.h"
#include "ui/portfolio/status_line.h"

class CFD;
class QComboBox;
class QLineEdit;
class QPushButton;

class TCreateCFD : public QDialog {
    Q_OBJECT
public:
    TCreateCFD(QWidget* parent, bool& ok, CFD& trade, const std::string& symbol,
               const std::string& market,
               market_tables shares = {});

    void CreateBtnClick();
    void CancelBtnClick();

    QComboBox* ActionListBox = nullptr;
    QLineEdit* SymbolEdit = nullptr;
    QComboBox* MarketListBox = nullptr;
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    QLineEdit* NumSharesEdit = nullptr;
    QLineEdit* FlatRateEdit = nullptr;
    QLineEdit* CommissionEdit = nullptr;
    QLineEdit* FinancingEdit = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    bool& ok_;
    CFD& trade_;
    market_tables shares_;  // the share list the symbol must name
};
