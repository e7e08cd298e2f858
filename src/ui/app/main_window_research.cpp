// The main window's web-agent commands: the help search, the batch price download, the
// database query window, the research items of the stocks grid's popup menu and the news
// statistics of the Research menu.
#include "ui/app/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <map>
#include <mutex>

#include "app/concept_build_job.h"
#include "app/research_commands.h"
#include "market/market_info.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/web_agents_control.h"
#include "ui/app/window_pictures.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/frame_placement.h"
#include "ui/web_agents/batch_downloader_window.h"
#include "ui/web_agents/cpy_db_query_frm.h"
#include "ui/web_agents/help_search.h"
#include "ui/web_agents/local_doc_search.h"

namespace {

// The hidden research items of the grid's popup menu: parent ("" for none), caption and the
// category of their topic search ("LAWSUITS" is the AND search of all its keywords).
struct research_item {
    const char* parent;
    const char* caption;
    const char* category;
};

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
            HiddenResearchPMIs.push_back(action);
        } else {
            QMenu*& parent = parents[item.parent];
            if (parent == nullptr) {
                parent = StocksGridPopup->addMenu(QString::fromLatin1(item.parent));
                parent->menuAction()->setVisible(false);
                HiddenResearchPMIs.push_back(parent->menuAction());
            }
            action = parent->addAction(QString::fromLatin1(item.caption));
        }
        const std::string category = item.category;
        if (category == "LAWSUITS")
            connect(action, &QAction::triggered, this, &TMain::Lawsuits1Click);
        else
            connect(action, &QAction::triggered, this, [this, category] { TopicSearch(category); });
    }
}

void TMain::build_web_agent_items()
{
    SearchMI->setEnabled(true);
    BatchEODDownloaderMI->setEnabled(true);
    connect(SearchMI, &QAction::triggered, this, &TMain::SearchMIClick);
    connect(BatchEODDownloaderMI, &QAction::triggered, this, &TMain::BatchEODDownloaderMIClick);
    connect(CreateQueryMI, &QAction::triggered, this, &TMain::CreateQueryMIClick);
    connect(ProcessAllNewsStatsMI, &QAction::triggered, this, &TMain::ProcessAllNewsStatsMIClick);
    connect(BuildConceptListsMI, &QAction::triggered, this, &TMain::BuildConceptListsMIClick);
}

void TMain::close_web_agent_windows()
{
    // Their jobs are discarded as they go, before the job owner and the entities go.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<TBatchDownloader*>(child) || qobject_cast<TLocalDocSearch*>(child) ||
            qobject_cast<THelpSearch*>(child) || qobject_cast<TCompanyDatabaseQueryFrm*>(child))
            delete child;
    if (concept_build_id_ != 0)
        services_->jobs().discard(std::exchange(concept_build_id_, 0));
    news_stats_running_ = false;
    news_stats_keys_.clear();
}

// --- Windows ----------------------------------------------------------------------------------

void TMain::SearchMIClick()
{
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

void TMain::open_web_agent_windows_for_pictures()
{
    BatchEODDownloaderMIClick();
    CreateQueryMIClick();
    auto* dialog = new THelpSearch(this, context(), *web_agents_);
    dialog->SearchTextEdit->setText(QStringLiteral("chart"));
    dialog->CheckBox1->setChecked(true);
    dialog->CheckBox2->setChecked(true);
    dialog->show();
    dialog->SearchLocalBtnClick();
    // What a research command says on a desktop without a web browser.
    save_message_picture(QStringLiteral("PageNotOpened"),
                         page_not_opened_text("https://news.example/search?q=Vodafone"), true);
}

// --- Research of the selected share ------------------------------------------------------------

void TMain::ShowNewsArchive() { show_news_archive(*services_); }
void TMain::NewsFilePMIClick() { ShowNewsArchive(); }
void TMain::ShowReportPMIClick() { show_company_reports(*services_); }
void TMain::FinancialsPMIClick() { TopicSearch("FINANCIALS"); }
void TMain::Lawsuits1Click() { lawsuits_search(*services_); }
void TMain::TopicSearch(const std::string& category) { topic_search(*services_, category); }
void TMain::FreeTextSearch(const std::string& text) { free_text_search(*services_, text); }

// --- News statistics ---------------------------------------------------------------------------

void TMain::BuildConceptListsMIClick()
{
    if (concept_build_id_ != 0 || closing_)
        return;
    const std::string install = services_->context().install_dir();
    if (install.empty())
        return;
    BuildConceptListsMI->setEnabled(false);
    caption_before_concepts_ = windowTitle();
    setWindowTitle(QStringLiteral("Building concept lists ... please wait"));
    concept_build_id_ = services_->jobs().start(
        std::make_unique<concept_build_job>(install + "/data_archive/"),
        [this](job&) { finish_concept_build(); });
    if (concept_build_id_ == 0)
        finish_concept_build();
}

void TMain::finish_concept_build()
{
    if (closing_)
        return;
    if (concept_build_id_ != 0)
        services_->jobs().remove(std::exchange(concept_build_id_, 0));
    BuildConceptListsMI->setEnabled(true);
    setWindowTitle(caption_before_concepts_);
    Q_EMIT ConceptListsBuilt();
}

void TMain::ProcessAllNewsStatsMIClick()
{
    if (news_stats_running_ || closing_)
        return;
    news_stats_keys_ = with_market_info([](const market_info& info) { return info.get_all_stocks(); });
    // Taken from the back: the last share of the list comes first.
    news_stats_running_ = true;
    caption_before_news_stats_ = windowTitle();
    process_news_stats_step();
}

void TMain::process_news_stats_step()
{
    if (!news_stats_running_ || closing_)
        return;
    if (news_stats_keys_.empty()) {
        news_stats_running_ = false;
        setWindowTitle(caption_before_news_stats_);
        Q_EMIT NewsStatsProcessed();
        return;
    }
    const std::string key = std::move(news_stats_keys_.back());
    news_stats_keys_.pop_back();
    setWindowTitle(platform::cp1252_to_qstring(key));
    // One share per turn of the event loop: the chart is built, shown and closed again, and
    // the window answers between shares.
    TStockChart* chart = nullptr;
    try {
        chart = charts_->new_stock_chart(this, key);
    } catch (...) {
        log_error("main : could not open stock chart");
    }
    if (chart != nullptr) {
        chart->show();
        delete chart;
    }
    QTimer::singleShot(0, this, [this] { process_news_stats_step(); });
}
