/*
 * Collects a broker account's details in one form and hands them over when Create is pressed. The
 * fields are gathered into a broker_account_entry, which apply_broker_account_entry puts into the
 * caller's account; Quit leaves the account alone. The result travels through the caller's ok flag
 * as well as the dialog code, and both the flag and the account are references that must outlive
 * the dialog. Each button handler empties the password field before closing.
 */
#include "ui/portfolio/create_broker_account.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "portfolio/trade_closing.h"
#include "trades/broker_account.h"
#include "ui/portfolio/dialog_rows.h"

using namespace portfolio_dialogs;

TCreateBrokerAccount::TCreateBrokerAccount(QWidget* parent, bool& ok, broker_account& account)
    : QDialog(parent), ok_(ok), account_(account)
{
    setObjectName(QStringLiteral("CreateBrokerAccount"));
    setWindowTitle(QStringLiteral("New Account"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Enter Account Details"), this);
    auto* form = new QFormLayout(group);
    BrokerNameEdit = add_text_row(form, QStringLiteral("Broker Name"), "BrokerNameEdit");
    WebsiteEdit = add_text_row(form, QStringLiteral("Website"), "WebsiteEdit");
    ContactEdit = add_text_row(form, QStringLiteral("Contact Person"), "ContactEdit");
    TelEdit = add_text_row(form, QStringLiteral("Telephone"), "TelEdit");
    EmailEdit = add_text_row(form, QStringLiteral("Email"), "EmailEdit");
    YourNameEdit = add_text_row(form, QStringLiteral("Your Name"), "YourNameEdit");
    LoginNameEdit = add_text_row(form, QStringLiteral("Login Name"), "LoginNameEdit");
    PasswordEdit = add_text_row(form, QStringLiteral("Login Password"), "PasswordEdit");
    PasswordEdit->setEchoMode(QLineEdit::Password);
    std::tie(CreateBtn, QuitBtn) = add_create_quit_row(form, "CreateBtn", "QuitBtn");
    outer->addWidget(group);
    StatusBar = add_status_line(this, QStringLiteral("Use an online broker for discount trading"));
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

// Covers the ways out that skip both button handlers, such as Escape. The field is a child widget,
// which Qt deletes in the base class destructor after this body, so the pointer is still valid
// here.
TCreateBrokerAccount::~TCreateBrokerAccount()
{
    // The typed password is not left behind in the field's buffer.
    PasswordEdit->clear();
}

void TCreateBrokerAccount::CreateBtnClick()
{
    broker_account_entry entry;
    entry.broker_name = text_of(BrokerNameEdit);
    entry.website = text_of(WebsiteEdit);
    entry.contact = text_of(ContactEdit);
    entry.telephone = text_of(TelEdit);
    entry.email = text_of(EmailEdit);
    entry.owner_name = text_of(YourNameEdit);
    entry.login_name = text_of(LoginNameEdit);
    entry.password = secret_text(text_of(PasswordEdit));
    // No result is looked at, so Create always goes on to accept, even with fields left empty.
    apply_broker_account_entry(entry, account_);
    // Cleared after the entry has taken the text and before the dialog closes, since a closed
    // dialog object can live on with its fields intact.
    PasswordEdit->clear();
    ok_ = true;
    accept();
}

void TCreateBrokerAccount::QuitBtnClick()
{
    PasswordEdit->clear();
    ok_ = false;
    reject();
}
