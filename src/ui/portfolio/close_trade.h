#pragma once
// The Close Trade dialog: whether the selected trade is closed at estimated prices (the last
// price of its share) or at bid and offer prices typed here, one pair for each share of a
// trade with legs on several. It only fills in the caller's request; the caller closes the
// trade (portfolio/trade_closing.h).
#include <string>
#include <vector>

#include <QDialog>

#include "ui/portfolio/status_line.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
struct close_trade_request;

class TCloseTradeForm : public QDialog {
    Q_OBJECT
public:
    // request is the caller's: not confirmed, estimated, prices 0 before the run. shares: the
    // trade's shares, its own first; with more than one, a Bid and Offer row for each.
    TCloseTradeForm(QWidget* parent, close_trade_request& request,
                    const std::vector<std::string>& shares = {});

    void CloseTradeBtnClick();
    void QuitBtnClick();

    QRadioButton* EstRadioButton = nullptr;
    QRadioButton* ActualRadioButton = nullptr;
    // The first share's; the others' follow in ShareBidEdits and ShareOfferEdits (the first
    // share's included, in the order of `shares`).
    QLineEdit* BidEdit = nullptr;
    QLineEdit* OfferEdit = nullptr;
    std::vector<QLineEdit*> ShareBidEdits;
    std::vector<QLineEdit*> ShareOfferEdits;
    QPushButton* CloseTradeBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    close_trade_request& request_;
    std::vector<std::string> shares_;
};
