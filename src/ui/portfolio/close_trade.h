#pragma once
// The Close Trade dialog: whether the selected trade is closed at estimated prices (the last
// price of its share) or at bid and offer prices typed here. It only fills in the caller's
// request; the caller closes the trade (portfolio/trade_closing.h).
#include <QDialog>

#include "ui/portfolio/status_line.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
struct close_trade_request;

class TCloseTradeForm : public QDialog {
    Q_OBJECT
public:
    // request is the caller's: not confirmed, estimated, prices 0 before the run.
    TCloseTradeForm(QWidget* parent, close_trade_request& request);

    void CloseTradeBtnClick();
    void QuitBtnClick();

    QRadioButton* EstRadioButton = nullptr;
    QRadioButton* ActualRadioButton = nullptr;
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    QPushButton* CloseTradeBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    close_trade_request& request_;
};
