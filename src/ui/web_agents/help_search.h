#pragma once
// The "Search for Help" dialog: a query sent to the web search engines (the first two of the
// main window's list), the installation's help pages and the news archive. For the two local
// targets it opens a Local Search Results window of its own for every search, placed at the
// screen's bottom right. The dialog stays open for further searches and frees itself when
// closed.
#include <QDialog>

#include "web_agents/help_search_owner.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TLocalDocSearch;
class program_context;

class THelpSearch : public QDialog {
    Q_OBJECT
public:
    // parent: the main window, which also becomes the parent of the results windows (so they
    // outlive the dialog and go with the main window). The context outlives them all.
    THelpSearch(QWidget* parent, const program_context& context, help_search_owner& owner);

    void SearchLocalBtnClick();
    void QuitBtnClick();

    QLineEdit* SearchTextEdit = nullptr;
    QPushButton* SearchLocalBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QCheckBox* CheckBox2 = nullptr;  // "News Files"
    QCheckBox* CheckBox1 = nullptr;  // "Local Help"
    QCheckBox* CheckBox3 = nullptr;  // "Internet"
    QComboBox* MarketListBox = nullptr;
    QLabel* StatusText = nullptr;

Q_SIGNALS:
    void ResultsWindowOpened(TLocalDocSearch* window);

private:
    const program_context& context_;
    help_search_owner& owner_;
    QWidget* results_parent_;
};
