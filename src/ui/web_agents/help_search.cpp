/*
 * Lets the user type a phrase, tick where to look and start searches from one small form. Return
 * in the text field and the Search button lead to the same handler, which converts the phrase to
 * the 8-bit set, passes it to the owner for the web and makes a results window for the local
 * targets. The handler keeps no state between searches: each run reads the widgets afresh.
 */
#include "ui/web_agents/help_search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/text_codec.h"
#include "ui/common/frame_placement.h"
#include "ui/web_agents/local_doc_search.h"

THelpSearch::THelpSearch(QWidget* parent, const program_context& context, help_search_owner& owner)
    : QDialog(parent), context_(context), owner_(owner), results_parent_(parent)
{
    setObjectName(QStringLiteral("HelpSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Search for Help"));
    setModal(false);

    auto* rows = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Enter your Query"), this);
    auto* grid = new QGridLayout(group);
    SearchTextEdit = new QLineEdit(group);
    SearchTextEdit->setObjectName(QStringLiteral("SearchTextEdit"));
    SearchTextEdit->setMinimumWidth(300);
    grid->addWidget(SearchTextEdit, 0, 0, 1, 3);
    CheckBox2 = new QCheckBox(QStringLiteral("News Files"), group);
    CheckBox1 = new QCheckBox(QStringLiteral("Local Help"), group);
    CheckBox3 = new QCheckBox(QStringLiteral("Internet"), group);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(CheckBox1, 2, 0);
    grid->addWidget(CheckBox3, 3, 0);
    MarketListBox = new QComboBox(group);
    MarketListBox->setObjectName(QStringLiteral("MarketListBox"));
    MarketListBox->addItems(
        {"ALL", "LSE", "NYS", "NAS", "GER", "FRA", "PAR", "AEX", "MAD", "MIL"});
    MarketListBox->setCurrentIndex(0);
    grid->addWidget(MarketListBox, 1, 1, Qt::AlignTop);
    SearchLocalBtn = new QPushButton(QStringLiteral("Search"), group);
    SearchLocalBtn->setObjectName(QStringLiteral("SearchLocalBtn"));
    SearchLocalBtn->setToolTip(QStringLiteral("Search Local Help files"));
    // A button in a QDialog is auto-default unless told otherwise, and Return would then click it.
    // With returnPressed connected below as well, one key press would search twice, so both
    // buttons turn it off.
    SearchLocalBtn->setAutoDefault(false);
    QuitBtn = new QPushButton(QStringLiteral("Quit"), group);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    QuitBtn->setToolTip(QStringLiteral("Cancel"));
    QuitBtn->setAutoDefault(false);
    grid->addWidget(SearchLocalBtn, 1, 2);
    grid->addWidget(QuitBtn, 2, 2);
    grid->setColumnStretch(1, 1);
    rows->addWidget(group);
    StatusText = new QLabel(QStringLiteral("Enter exact phrase or regular expression"), this);
    StatusText->setFrameShape(QFrame::StyledPanel);
    rows->addWidget(StatusText);

    connect(SearchTextEdit, &QLineEdit::returnPressed, this, [this] { SearchLocalBtnClick(); });
    connect(SearchLocalBtn, &QPushButton::clicked, this, [this] { SearchLocalBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void THelpSearch::SearchLocalBtnClick()
{
    const std::string query = platform::qstring_to_cp1252(SearchTextEdit->text());
    if (query.empty())
        return;
    const std::string market = platform::qstring_to_cp1252(MarketListBox->currentText());
    if (CheckBox3->isChecked())
        owner_.WebSearch(query, 2, false);
    // The web search above needs no results window, so a run with just "Internet" ticked ends
    // here; so does one with no box ticked.
    if (!CheckBox1->isChecked() && !CheckBox2->isChecked())
        return;
    // The parent is the dialog's own parent rather than the dialog, which deletes itself on close
    // and would take its children with it. News comes before help in the arguments, and both are
    // bool, so a swap would compile.
    auto* results = new TLocalDocSearch(results_parent_, context_, market.empty() ? "ALL" : market,
                                        CheckBox2->isChecked(), CheckBox1->isChecked(), query);
    show_window_in_corner(*results, screen_corner::bottom_right);
    Q_EMIT ResultsWindowOpened(results);
}

void THelpSearch::QuitBtnClick()
{
    close();
}
