/*
 * Collects a new user's details and turns them into a portfolio file, whose path travels back
 * through a string the caller owns. ask runs the dialog on a local string and returns it, so the
 * path is filled in just when CreateBtnClick has written the file and accepted. A
 * new_portfolio_error from the writing is shown and leaves the dialog open with its fields as
 * typed, ready for another try.
 */
#include "ui/portfolio/create_new_portfolio.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "market/region.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "portfolio/new_portfolio.h"
#include "ui/portfolio/dialog_rows.h"
#include "ui/common/modal_box_scope.h"

using namespace portfolio_dialogs;

// portfolio_path is kept by reference and must outlive the dialog; install_dir and name_taken are
// the dialog's own copies.
TCreateNewPortfolio::TCreateNewPortfolio(QWidget* parent, std::string& portfolio_path,
                                         std::string install_dir, name_check name_taken)
    : QDialog(parent),
      portfolio_path_(portfolio_path),
      install_dir_(std::move(install_dir)),
      name_taken_(std::move(name_taken))
{
    setObjectName(QStringLiteral("CreateNewPortfolio"));
    setWindowTitle(QStringLiteral("New Portfolio"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Please enter your details"), this);
    auto* form = new QFormLayout(group);
    NameEdit = add_text_row(form, QStringLiteral("Name"), "NameEdit");
    NameEdit->setMaxLength(static_cast<int>(max_portfolio_name_length));
    NameEdit->setToolTip(
        QStringLiteral("Letters, digits, blanks, \"_\", \"-\" and \".\"; also the file's name"));
    EmailEdit = add_text_row(form, QStringLiteral("E-mail"), "EmailEdit");
    TelEdit = add_text_row(form, QStringLiteral("Telephone"), "TelEdit");
    // The list is filled from known_market_regions, so the code that is picked can be read back by
    // parse_market_region in CreateBtnClick.
    QStringList region_codes;
    for (const market_region region : known_market_regions)
        region_codes << platform::cp1252_to_qstring(market_region_code(region));
    RegionListBox = add_list_row(form, QStringLiteral("Region"), "RegionListBox", region_codes);
    HostEdit = add_text_row(form, QStringLiteral("Email Host"), "HostEdit");
    UserIdEdit = add_text_row(form, QStringLiteral("Email User ID"), "UserIdEdit");
    std::tie(CreateBtn, QuitBtn) = add_create_quit_row(form, "CreateBtn", "QuitBtn");
    outer->addWidget(group);
    StatusBar = add_status_line(this, QStringLiteral("A Portfolio holds your trading interests"));
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCreateNewPortfolio::CreateBtnClick()
{
    new_portfolio_details details;
    details.name = text_of(NameEdit);
    details.email = text_of(EmailEdit);
    details.telephone = text_of(TelEdit);
    details.region = parse_market_region(text_of(RegionListBox));
    details.email_host = text_of(HostEdit);
    details.email_userid = text_of(UserIdEdit);
    try {
        const std::string path =
            create_new_portfolio_file(install_dir_, details, platform::Now(), name_taken_);
        // Assigned after the file call has returned: when that throws, the caller's path stays as
        // it was.
        portfolio_path_ = path;
        accept();
    } catch (const new_portfolio_error& e) {
        // Only new_portfolio_error is handled here; another exception leaves this method.
        platform::current_dialogs().show_message(platform::message_kind::warning,
                                                 "New Portfolio", e.what());
    }
}

void TCreateNewPortfolio::QuitBtnClick()
{
    reject();
}

std::string TCreateNewPortfolio::ask(QWidget* parent, const std::string& install_dir,
                                     name_check name_taken)
{
    // Stays empty when the user quits, since QuitBtnClick does not touch it; the caller can tell
    // by that.
    std::string path;
    TCreateNewPortfolio dialog(parent, path, install_dir, std::move(name_taken));
    run_modal_dialog(dialog);
    return path;
}
