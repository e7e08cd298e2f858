/*
 * Asks for the settings of a random walk simulation in a modal dialog and puts them into the
 * analyzer it was given. ask builds the dialog, runs it and tells whether it was accepted. Create
 * stores the choices and accepts, while Quit rejects and stores nothing. The analyzer is held by
 * reference, so it must outlive the dialog; running the simulation is left to the caller.
 */
#include "ui/analysis/create_stoch_an.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "analysis/stochastic_analyzer.h"
#include "ui/common/modal_box_scope.h"

namespace {

// The wanted item must equal one of the items as a whole. Otherwise no current item is set here,
// and CreateBtnClick passes over a list that has none.
QListWidget* list_of(QWidget* parent, const QStringList& items, const QString& selected)
{
    auto* list = new QListWidget(parent);
    list->addItems(items);
    const auto found = list->findItems(selected, Qt::MatchExactly);
    if (!found.isEmpty())
        list->setCurrentItem(found.front());
    list->setFixedHeight(80);
    return list;
}

} // namespace

TCreateStochAn::TCreateStochAn(QWidget* parent, stochastic_analyzer& analysis)
    : QDialog(parent), analysis_(analysis)
{
    setObjectName(QStringLiteral("CreateStochAn"));
    setWindowTitle(QStringLiteral("Random Walk"));
    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Enter Simulation Parameters"), this);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Number of Bins"), group), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Number of Runs"), group), 0, 1);
    NumBinsListBox = list_of(group,
                             {"7", "10", "15", "25", "35", "50", "65", "75", "90", "100", "125",
                              "150", "200"},
                             QStringLiteral("65"));
    NumRunListBox = list_of(group,
                            {"1000", "2500", "5000", "7500", "10000", "15000", "20000", "25000",
                             "35000", "50000", "75000", "100000", "150000", "250000", "350000",
                             "500000", "1000000", "5000000", "10000000"},
                            QStringLiteral("2500"));
    grid->addWidget(NumBinsListBox, 1, 0);
    grid->addWidget(NumRunListBox, 1, 1);
    DetrendBox = new QCheckBox(QStringLiteral("Linear Detrend"), group);
    DetrendBox->setChecked(true);
    grid->addWidget(DetrendBox, 2, 0, 1, 2);
    outer->addWidget(group);
    // Made without a parent; addLayout below hands it to the outer layout, which then owns it.
    auto* buttons = new QHBoxLayout;
    CreateBtn = new QPushButton(QStringLiteral("Create"), this);
    QuitBtn = new QPushButton(QStringLiteral("Quit"), this);
    buttons->addWidget(CreateBtn);
    buttons->addWidget(QuitBtn);
    outer->addLayout(buttons);
    auto* status = new QStatusBar(this);
    status->showMessage(QStringLiteral("Monte Carlo Simulation"));
    status->setSizeGripEnabled(false);
    outer->addWidget(status);
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

void TCreateStochAn::CreateBtnClick()
{
    // With no current item the analyzer keeps the number it had. The items are plain digits, and
    // the largest, 10000000, fits an int.
    if (const QListWidgetItem* bins = NumBinsListBox->currentItem())
        analysis_.set_num_bins(bins->text().toInt());
    if (const QListWidgetItem* runs = NumRunListBox->currentItem())
        analysis_.set_num_runs(runs->text().toInt());
    analysis_.set_detrend(DetrendBox->isChecked());
    // Comes after the settings are stored, as it ends the modal run and makes ask return true.
    accept();
}

void TCreateStochAn::QuitBtnClick()
{
    reject();
}

bool TCreateStochAn::ask(QWidget* parent, stochastic_analyzer& analysis)
{
    TCreateStochAn dialog(parent, analysis);
    return run_modal_dialog(dialog) == QDialog::Accepted;
}
