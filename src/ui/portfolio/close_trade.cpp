/*
 * Builds the trade-closing dialog and turns its two buttons into an outcome for the caller. The
 * constructor lays out either one bid and offer pair or a pair for each share, and that choice
 * decides which form of confirm_close_trade the Confirm button later calls. A refusal comes back
 * as text, is shown, and leaves the dialog open for another try; an empty text ends it as
 * accepted. The request is held by reference, so it must outlive the dialog, while the share list
 * is the dialog's own member.
 */
#include "ui/portfolio/close_trade.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "portfolio/trade_closing.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCloseTradeForm::TCloseTradeForm(QWidget* parent, close_trade_request& request,
                                 const std::vector<std::string>& shares)
    : QDialog(parent), request_(request), shares_(shares)
{
    setObjectName(QStringLiteral("CloseTradeForm"));
    setWindowTitle(QStringLiteral("Close Trade"));
    auto* outer = new QVBoxLayout(this);
    auto* kind = new QGroupBox(QStringLiteral("Closure Type"), this);
    auto* kind_rows = new QVBoxLayout(kind);
    // Both radio buttons share the parent group box, which makes Qt keep them mutually exclusive.
    // Checking the estimated one matches the state the request arrives in.
    EstRadioButton = new QRadioButton(QStringLiteral("Use Estimated Prices"), kind);
    EstRadioButton->setObjectName(QStringLiteral("EstRadioButton"));
    ActualRadioButton = new QRadioButton(QStringLiteral("Use Actual Prices"), kind);
    ActualRadioButton->setObjectName(QStringLiteral("ActualRadioButton"));
    EstRadioButton->setChecked(true);
    kind_rows->addWidget(EstRadioButton);
    kind_rows->addWidget(ActualRadioButton);
    outer->addWidget(kind);

    auto* prices = new QGroupBox(shares_.size() > 1
                                     ? QStringLiteral("Set Prices for Each Underlying Stock")
                                     : QStringLiteral("Set Prices for Underlying Stock"),
                                 this);
    auto* form = new QFormLayout(prices);
    // With no share or a single one the per-share vectors stay empty, and CloseTradeBtnClick takes
    // that emptiness as its sign to read the single pair.
    if (shares_.size() > 1) {
        // A leg closes only at prices of its own share: a pair for each share of the trade.
        for (std::size_t i = 0; i < shares_.size(); ++i) {
            const QString share = platform::cp1252_to_qstring(shares_[i]);
            const std::string n = std::to_string(i);
            // Object names carry the share's index, so two shares give BidEdit0, OfferEdit0,
            // BidEdit1 and OfferEdit1. The joined name is a temporary that lives until the end of
            // this statement.
            ShareBidEdits.push_back(add_text_row(form, QStringLiteral("Bid Price of ") + share,
                                                 ("BidEdit" + n).c_str()));
            ShareOfferEdits.push_back(add_text_row(
                form, QStringLiteral("Offer Price of ") + share, ("OfferEdit" + n).c_str()));
        }
        // These point at the first share's fields and are not extra rows, so BidEdit and OfferEdit
        // are set in both layouts.
        BidEdit = ShareBidEdits.front();
        OfferEdit = ShareOfferEdits.front();
    } else {
        BidEdit = add_text_row(form, QStringLiteral("Bid Price"), "BidEdit");
        OfferEdit = add_text_row(form, QStringLiteral("Offer Price"), "OfferEdit");
    }
    outer->addWidget(prices);

    auto* buttons_box = new QGroupBox(this);
    auto* buttons = new QHBoxLayout(buttons_box);
    CloseTradeBtn = new QPushButton(QStringLiteral("Confirm"), buttons_box);
    CloseTradeBtn->setObjectName(QStringLiteral("CloseTradeBtn"));
    QuitBtn = new QPushButton(QStringLiteral("Quit"), buttons_box);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    buttons->addWidget(CloseTradeBtn);
    buttons->addWidget(QuitBtn);
    outer->addWidget(buttons_box);
    StatusBar =
        add_status_line(this, QStringLiteral("Use this form to exit the current selected trade"));
    connect(CloseTradeBtn, &QPushButton::clicked, this, [this] { CloseTradeBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCloseTradeForm::CloseTradeBtnClick()
{
    std::vector<typed_share_quote> typed;
    // Row i belongs to shares_[i] because the constructor added the rows in that order; the two
    // must stay in step. The prices go on as typed text, and with empty vectors the loop never
    // touches shares_.
    for (std::size_t i = 0; i < ShareBidEdits.size(); ++i)
        typed.push_back({shares_[i], text_of(ShareBidEdits[i]), text_of(ShareOfferEdits[i])});
    const std::string refused =
        typed.empty() ? confirm_close_trade(EstRadioButton->isChecked(), text_of(BidEdit),
                                            text_of(OfferEdit), request_)
                      : confirm_close_trade(EstRadioButton->isChecked(), typed, request_);
    if (!refused.empty()) {
        StatusBar->showMessage(platform::cp1252_to_qstring(refused));
        platform::current_dialogs().show_message(platform::message_kind::warning, "Close Trade",
                                                 refused);
        // Returning before accept() keeps the dialog and what was typed in place, so the user can
        // correct the prices and confirm again.
        return;
    }
    accept();
}

void TCloseTradeForm::QuitBtnClick()
{
    // Escape and the window's close button reach QDialog::reject() without passing here, which is
    // why the request has to come in unconfirmed.
    request_.confirmed = false;
    reject();
}
