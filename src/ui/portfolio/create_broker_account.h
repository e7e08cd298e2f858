#pragma once
// The New Account dialog: a new broker account's details, copied as typed into the caller's
// account on "Create". The password field shows dots; the password goes into the account's
// secret_text only and is never written, logged or shown.
#include <QDialog>

#include "ui/portfolio/status_line.h"

class QLineEdit;
class QPushButton;
class broker_account;

class TCreateBrokerAccount : public QDialog {
    Q_OBJECT
public:
    // ok is the caller's, set false before the run.
    TCreateBrokerAccount(QWidget* parent, bool& ok, broker_account& account);
    ~TCreateBrokerAccount() override;

    void CreateBtnClick();
    void QuitBtnClick();

    QLineEdit* BrokerNameEdit = nullptr;
    QLineEdit* WebsiteEdit = nullptr;
    QLineEdit* ContactEdit = nullptr;
    QLineEdit* TelEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* YourNameEdit = nullptr;
    QLineEdit* LoginNameEdit = nullptr;
    QLineEdit* PasswordEdit = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    bool& ok_;
    broker_account& account_;
};
