/*
 * Sets up a window that shows a fixed list of captions in a grid and can be closed from its menu.
 * The caption list is one shared static object: the constructor walks it in order, makes one label
 * per caption and keeps the labels in FactLabels in that same order, so index i means the same
 * fact in both lists. The child widgets are handed to Qt parents, which free them with the window.
 */
#include "ui/web_agents/cpy_db_query_frm.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

#include "ui/web_agents/cpy_db_query_menu_items.h"

namespace query_items = company_query_item;

const QStringList& company_fact_captions()
{
    // Built on the first call and shared afterwards, so the returned reference stays valid for
    // callers that keep it.
    static const QStringList captions{
        "Name", "Symbol", "Market", "Market Subgroup", "Sector", "Main Products", "Base Country",
        "Other Locations", "Approx Share Price", "Share Price Growth 1yr",
        "Share Price Growth 5 yr", "Market Cap", "Sales", "Order Book", "Inventory",
        "Taxes Paid", "Govt Subsidy", "Net Profit", "Assets - Tangible", "Assets Intangible",
        "Total Liabilities", "Exceptional Items", "Auditors Employed",
        "Auditors are Consultants", "PE Ratio", "PEG Ratio", "Quick Ratio", "Current Ratio",
        "Dividend per Share", "Return on Equity", "Return on Assets", "Return on Investment",
        "Alpha", "Beta", "Gamma", "Lawsuits", "Newsfile", "Derivatives Exposure",
        "Main ShareHolders", "Percentage Insiders", "Percentage Institutions", "Subsidiaries",
        "Rivals", "Alliances", "Lobbyists", "Cross Employment", "Donations", "CEO", "Chairman",
        "Directors", "CEO Salary", "Chairman Salary", "Mean Board Salary", "Directors Dealings",
        "Directors Share Options", "Management Number", "Mean Manager Salary",
        "Mean Manager Education", "Worker Numbers", "Median Worker Salary",
        "Median Worker Education", "Labour Disputes", "Spending Total",
        "Spending - Plant/Equipment", "Spending - Worker Wages",
        "Spending - Research and Development", "Spending - Compensation",
        "Spending - Consultants", "Spending - Admin", "Spending - Public Relations",
        "Spending - Unexplained", "Charity Donations", "Ethical Index", "Green Index",
        "Defence Links", "Tobacco Links", "Patent Piracy", "Repression Links", "Union Bashing",
        "Eco Damage", "Genetic Links", "Child Labour", "Animal Cruelty", "MAI abuse"};
    return captions;
}

TCompanyDatabaseQueryFrm::TCompanyDatabaseQueryFrm(QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CompanyDatabaseQueryFrm"));
    setWindowTitle(QStringLiteral("Database Query"));
    resize(974, 661);

    QMenu* action = menuBar()->addMenu(QStringLiteral("Action"));
    action->setObjectName(query_items::ActionMenu.qt());
    ExitMI = add_menu_item(action, query_items::ExitMI, QStringLiteral("Exit"), this,
                           &TCompanyDatabaseQueryFrm::ExitMIClick);

    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    constexpr int rows_per_column = 21;
    const QStringList& captions = company_fact_captions();
    for (int i = 0; i < captions.size(); ++i) {
        auto* label = new QLabel(captions[i], panel);
        FactLabels.push_back(label);
        // The list fills the grid column by column: the row is i % 21 and the column i / 21. Index
        // 20 ends the first column at row 20, and index 21, "Exceptional Items", starts the second
        // at row 0. The 84 captions give four full columns; one more would open a fifth.
        grid->addWidget(label, i % rows_per_column, i / rows_per_column);
    }
    setCentralWidget(panel);
    // QMainWindow makes its status bar on the first call, so the call is enough to show an empty
    // one.
    statusBar();
}

void TCompanyDatabaseQueryFrm::ExitMIClick()
{
    close();
}
