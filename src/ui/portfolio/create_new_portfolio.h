#pragma once
// The New Portfolio dialog: a new user's details. "Create" writes the user's portfolio file
// (portfolio/new_portfolio.h) and hands its path to the caller; a name that is refused or
// already taken is told to the user and the dialog stays open, with nothing written.
#include <QDialog>
#include <functional>
#include <string>

#include "ui/portfolio/status_line.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TCreateNewPortfolio : public QDialog {
    Q_OBJECT
public:
    using name_check = std::function<bool(const std::string& name)>;

    // portfolio_path is the caller's, passed in empty; it receives the path once the file is
    // written. name_taken tells whether a loaded portfolio already has a name.
    TCreateNewPortfolio(QWidget* parent, std::string& portfolio_path, std::string install_dir,
                        name_check name_taken = {});

    // Runs the dialog modally; the path of the new portfolio's file, "" when none was made.
    static std::string ask(QWidget* parent, const std::string& install_dir,
                           name_check name_taken = {});

    void CreateBtnClick();
    void QuitBtnClick();

    QLineEdit* NameEdit = nullptr;
    QLineEdit* EmailEdit = nullptr;
    QLineEdit* TelEdit = nullptr;
    QComboBox* RegionListBox = nullptr;
    QLineEdit* HostEdit = nullptr;
    QLineEdit* UserIdEdit = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    portfolio_dialogs::status_line* StatusBar = nullptr;

private:
    std::string& portfolio_path_;
    std::string install_dir_;
    name_check name_taken_;
};
