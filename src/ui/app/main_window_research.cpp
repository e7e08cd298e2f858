// The main window's web-agent commands: the help search, the batch price download, the
// database query window and the research items of the stocks grid's popup menu.
#include "ui/app/main_window.h"

#include <QAction>
#include <QMenu>
#include <map>

#include "app/research_commands.h"
#include "ui/app/web_agents_control.h"
#include "ui/common/frame_placement.h"
#include "ui/web_agents/batch_downloader_window.h"
#include "ui/web_agents/cpy_db_query_frm.h"
#include "ui/web_agents/help_search.h"
#include "ui/web_agents/local_doc_search.h"

namespace {

// The hidden research items of the grid's popup menu: parent ("" for none), caption and the
// category of their topic search ("LAWSUITS" is the AND search of all its keywords).
struct research_item {
    // Rows whose text here is spelled the same share one submenu, since the text is also the
    // lookup key while the menu is built.
    const char* parent;
    const char* caption;
    const char* category;
};

// Row order is menu order: a submenu takes its place at the first row that names it, so
// Expenditure lands between Risk Profile and Activities. Later rows of a submenu join it wherever
// they stand in the table.
constexpr research_item hidden_research_items[] = {
    {"Risk Profile", "All", "RISK"},
    {"Risk Profile", "Lawsuits", "LAWSUITS"},
    {"Risk Profile", "Legal Settlements", "LEGAL_SETTLEMENTS"},
    {"Risk Profile", "Derivatives Exposure", "DERIVATIVES"},
    {"", "Expenditure", "EXPENDITURE"},
    {"Activities", "Research and Development", "R&D"},
    {"Activities", "Marketing", "MARKETING"},
    {"Activities", "Public Relations", "PUBLIC_RELATIONS"},
    {"Directors", "Board Members", "DIRECTORS"},
    {"Directors", "Stock Options", "STOCK_OPTIONS"},
    {"Directors", "Share Dealings", "INSIDER_DEALING"},
    {"Directors", "Chairman Profile", "CHAIRMAN"},
    {"Directors", "Chief Executive", "CEO"},
    {"", "Management Profile", "MANAGEMENT"},
    {"", "Management Pay", "REMUNERATION"},
    {"", "Shareholders", "SHAREHOLDERS"},
    {"", "Worker Profile", "WORKFORCE"},
    {"", "Worker Pay", "WORKER_PAY"},
    {"", "Alliances", "ALLIANCES"},
    {"", "Rivals", "RIVALS"},
    {"Ethical Profile", "All", "ETHICAL_INFO"},
    {"Ethical Profile", "Tobacco", "TOBACCO"},
    {"Ethical Profile", "Defence", "DEFENCE"},
    {"Ethical Profile", "Repression", "REPRESSION"},
    {"Ethical Profile", "Political Donations", "DONATIONS"},
    {"Ethical Profile", "Lobbying Groups", "LOBBYING"},
    {"Ethical Profile", "Proxy Voting Record", "PROXYVOTING"},
    {"Ethical Profile", "Intellectual Property", "INTELLECTUAL_PROPERTY"},
    {"Green Profile", "Environment", "ENVIRONMENT"},
    {"Green Profile", "Animal Rights", "ANIMAL_RIGHTS"},
};

} // namespace

// Needs the popup and its three fixed actions to exist already. Run it once only: a second run
// would append every table item again and connect the fixed actions twice, so one click would run
// its command twice.
void TMain::build_research_popup_items()
{
    connect(NewsFilePMI, &QAction::triggered, this, &TMain::NewsFilePMIClick);
    connect(CompanyProfilePMI, &QAction::triggered, this, &TMain::ShowReportPMIClick);
    connect(FinancialsPMI, &QAction::triggered, this, &TMain::FinancialsPMIClick);

    std::map<std::string, QMenu*> parents;
    for (const research_item& item : hidden_research_items) {
        QAction* action = nullptr;
        if (*item.parent == '\0') {
            action = StocksGridPopup->addAction(QString::fromLatin1(item.caption));
            action->setVisible(false);
            action->setObjectName(QStringLiteral("HiddenResearchPMI"));
        } else {
            // The lookup inserts a null entry for a new name, and the reference lets the
            // assignment below fill that entry. The first "Risk Profile" row thus creates the
            // submenu and the next three rows reuse it.
            QMenu*& parent = parents[item.parent];
            if (parent == nullptr) {
                parent = StocksGridPopup->addMenu(QString::fromLatin1(item.parent));
                // Hiding the submenu's own action hides the whole branch, so its items need no
                // hiding of their own. It carries the same object name as the hidden top-level
                // items.
                parent->menuAction()->setVisible(false);
                parent->menuAction()->setObjectName(QStringLiteral("HiddenResearchPMI"));
            }
            action = parent->addAction(QString::fromLatin1(item.caption));
        }
        // A std::string makes the test below compare text rather than pointers, and gives the
        // lambda its own copy to keep after the loop ends.
        const std::string category = item.category;
        if (category == "LAWSUITS")
            connect(action, &QAction::triggered, this, &TMain::Lawsuits1Click);
        else
            connect(action, &QAction::triggered, this, [this, category] { TopicSearch(category); });
    }
}

// CreateQueryMI is only connected here; its enabled state stays as it was.
void TMain::build_web_agent_items()
{
    SearchMI->setEnabled(true);
    BatchEODDownloaderMI->setEnabled(true);
    connect(SearchMI, &QAction::triggered, this, &TMain::SearchMIClick);
    connect(BatchEODDownloaderMI, &QAction::triggered, this, &TMain::BatchEODDownloaderMIClick);
    connect(CreateQueryMI, &QAction::triggered, this, &TMain::CreateQueryMIClick);
}

// Finds the windows by type among the main window's direct children, as no pointers to them are
// kept. The list is a separate copy, so deleting a child does not upset the loop. Plain delete
// destroys each window before this returns, which deleteLater would not.
void TMain::close_web_agent_windows()
{
    // Their jobs are discarded as they go, before the job owner and the entities go.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<TBatchDownloader*>(child) || qobject_cast<TLocalDocSearch*>(child) ||
            qobject_cast<THelpSearch*>(child) || qobject_cast<TCompanyDatabaseQueryFrm*>(child))
            delete child;
}

// --- Windows ----------------------------------------------------------------------------------

void TMain::SearchMIClick()
{
    // Each click makes another window, and show() returns at once without waiting for it to close.
    // web_agents_ must be set by then, as it is dereferenced here.
    auto* dialog = new THelpSearch(this, context(), *web_agents_);
    dialog->show();
}

void TMain::BatchEODDownloaderMIClick()
{
    auto* window = new TBatchDownloader(this, context(), *web_agents_);
    window->show();
}

void TMain::CreateQueryMIClick()
{
    show_window_centred(*new TCompanyDatabaseQueryFrm(this));
}

// --- Research of the selected share ------------------------------------------------------------

void TMain::ShowNewsArchive() { show_news_archive(services_); }
void TMain::NewsFilePMIClick() { ShowNewsArchive(); }
void TMain::ShowReportPMIClick() { show_company_reports(services_); }
void TMain::FinancialsPMIClick() { TopicSearch("FINANCIALS"); }
void TMain::Lawsuits1Click() { lawsuits_search(services_); }
// Only the category is passed on: the share is not an argument, and services_ is where the grid
// records the selected one.
void TMain::TopicSearch(const std::string& category) { topic_search(services_, category); }
void TMain::FreeTextSearch(const std::string& text) { free_text_search(services_, text); }
