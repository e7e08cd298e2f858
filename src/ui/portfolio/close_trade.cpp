#include "ui/portfolio/close_trade.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialogs.h"
#include "portfolio/trade_closing.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCloseTradeForm::TCloseTradeForm(QWidget* parent, close_trade_request& request)
    : QDialog(parent), request_(request)
{
    setObjectName(QStringLiteral("CloseTradeForm"));
    setWindowTitle(QStringLiteral("Close Trade"));
    auto* outer = new QVBoxLayout(this);
    auto* kind = new QGroupBox(QStringLiteral("Closure Type"), this);
    auto* kind_rows = new QVBoxLayout(kind);
    EstRadioButton = new QRadioButton(QStringLiteral("Use Estimated Prices"), kind);
    EstRadioButton->setObjectName(QStringLiteral("EstRadioButton"));
    ActualRadioButton = new QRadioButton(QStringLiteral("Use Actual Prices"), kind);
    ActualRadioButton->setObjectName(QStringLiteral("ActualRadioButton"));
    EstRadioButton->setChecked(true);
    kind_rows->addWidget(EstRadioButton);
    kind_rows->addWidget(ActualRadioButton);
    outer->addWidget(kind);

    auto* prices = new QGroupBox(QStringLiteral("Set Prices for Underlying Stock"), this);
    auto* form = new QFormLayout(prices);
    BidEdit = add_text_row(form, QStringLiteral("Bid Price"), "BidEdit");
    OfferEdit = add_text_row(form, QStringLiteral("Offer Price"), "OfferEdit");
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
    const std::string refused = confirm_close_trade(EstRadioButton->isChecked(), text_of(BidEdit),
                                                    text_of(OfferEdit), request_);
    if (!refused.empty()) {
        StatusBar->showMessage(QString::fromLatin1(refused.c_str()));
        platform::current_dialogs().show_message(platform::message_kind::warning, "Close Trade",
                                                 refused);
        return;
    }
    accept();
}

void TCloseTradeForm::QuitBtnClick()
{
    request_.confirmed = false;
    reject();
}
