#include "ui/app/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <mutex>

#include "app/help_documents.h"
#include "app/long_commands.h"
#include "app/stocks_grid.h"
#include "app/update_check_job.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "runtime/processes.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/archive_windows_control.h"
#include "ui/app/data_reader_control.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/market_summary_control.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/simple_text_view.h"
#include "ui/app/splash_form.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/text_viewer.h"
#include "ui/app/web_agents_control.h"
#include "ui/app/window_pictures.h"
#include "ui/common/frame_placement.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

QString menu_caption(const std::string& name)
{
    // "&" would mark a shortcut letter in a menu caption.
    return platform::cp1252_to_qstring(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

constexpr std::array<int, 6> grid_column_widths = {70, 70, 100, 170, 95, 95};

} // namespace

TMain::TMain(main_services& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      archive_windows_(
          std::make_unique<archive_windows_control>(services.context(), services_.lists())),
      web_agents_(std::make_unique<web_agents_control>(services_)),
      charts_(std::make_unique<stock_chart_control>(
          services.context(), services_.shares(), services_.lists(), services_.portfolios(),
          services_.run(), *this, *archive_windows_)),
      portfolios_(std::make_unique<portfolio_control>(
          services_.portfolios(), services_.shares(), services_.run(), *charts_, *this,
          [this](const std::string& path) { SaveLayout(path); },
          [this](const std::string& path) { LoadLayout(path); })),
      market_summary_(std::make_unique<market_summary_control>(services_.news(), *charts_)),
      long_commands_(std::make_unique<long_commands>(services.context(), services_.shares(),
                                                     services_.lists()))
{
    build_form();
    commands_ = std::make_unique<long_commands_control>(
        *this, *StringGridBox,
        long_commands_control::menu_items{RefreshTSFilesMI, BuildConceptListsMI,
                                          ProcessAllNewsStatsMI, CheckforUpdateMI},
        *long_commands_, services_.context(), services_.lists().maker(), *charts_);
    services_.run().set_status_listener([this](int panel, const std::string& text) {
        if (QThread::currentThread() == thread()) {
            show_status_text(panel, text);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, panel, text] { show_status_text(panel, text); }, Qt::QueuedConnection);
    });
    const startup_outcome outcome = run_startup(services_, *this);
    if (!outcome.share_list_missing) {
        // The widths the grid was drawn with, each wide enough for the longest text its column
        // usually holds in the font in use.
        const QFontMetrics metrics(StocksGrid->font());
        const char* const widest_texts[] = {"^FTMC", "NYS", "EUROSTOXX_50", "", "", ""};
        for (std::size_t column = 0; column < grid_column_widths.size(); ++column)
            StocksGrid->setColumnWidth(
                static_cast<int>(column),
                std::max(grid_column_widths[column],
                         metrics.horizontalAdvance(QString::fromLatin1(widest_texts[column])) + 8));
    }
}

TMain::~TMain()
{
    closing_ = true;
    services_.stop_grid_ticks();
    commands_->close();
    // The Market Summary's feed runs on the services' job owner: the window goes first.
    close_market_summary_window();
    close_web_agent_windows();
    close_archive_windows();
    close_task_processor_window();
    // The threads and jobs end before the windows that might hear from them go.
    services_.stop_start_up_threads();
    services_.jobs().shutdown();
    services_.run().set_status_listener({});
    // Windows still open (a main window destroyed without its close) go while the controls
    // and services they reach are still here.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && qobject_cast<QMenu*>(child) == nullptr)
            delete child;
}

void TMain::build_form()
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Velmora Basic Edition ") +
                   QString::fromLatin1(program_version.data(),
                                       static_cast<int>(program_version.size())));
    resize(620, 480);

    // --- Menus ----------------------------------------------------------------------------
    TutorialsMenu = menuBar()->addMenu(QStringLiteral("Tutorials"));
    IntroductionMI = TutorialsMenu->addAction(QStringLiteral("Introduction"));
    LessonsMI = TutorialsMenu->addMenu(QStringLiteral("Lessons"));
    MarketsMI = LessonsMI->addAction(QStringLiteral("The Financial Markets"));
    StocksandSharesMI = LessonsMI->addAction(QStringLiteral("Stocks and Shares"));
    BondsGiltsCommoditiesMI = LessonsMI->addAction(QStringLiteral("Bonds, Gilts, Commodities"));
    DerivativesOptionsMI = LessonsMI->addAction(QStringLiteral("Options and Futures"));
    AnalysisMI = LessonsMI->addAction(QStringLiteral("Data Analysis - a guide"));
    TradingMI = LessonsMI->addAction(QStringLiteral("Making a Trade"));
    StrategyMI = LessonsMI->addAction(QStringLiteral("Advanced Strategies"));
    GlossaryMI = TutorialsMenu->addAction(QStringLiteral("Glossary"));
    FAQMI = TutorialsMenu->addAction(QStringLiteral("FAQ"));
    TutorialsMenu->addSeparator();
    WhatisthisMI = TutorialsMenu->addAction(QStringLiteral("What is this?"));
    TutorialsMenu->addSeparator();
    ShutdownMI = TutorialsMenu->addAction(QStringLiteral("Shutdown"));

    build_system_menu();

    HelpMenu = menuBar()->addMenu(QStringLiteral("Help"));
    AutoArrangeMI = HelpMenu->addAction(QStringLiteral("Auto Arrange"));
    SearchMI = HelpMenu->addAction(QStringLiteral("Search"));
    HelpMenu->addSeparator();
    LinksMI = HelpMenu->addMenu(QStringLiteral("Web Links"));
    NewsMI = LinksMI->addMenu(QStringLiteral("News Sources"));
    CompanyInfoMI = LinksMI->addMenu(QStringLiteral("Company Info"));
    OnlineBrokerageMI = LinksMI->addMenu(QStringLiteral("Online Brokerage"));
    HelpMenu->addSeparator();
    ProductInfoMI = HelpMenu->addAction(QStringLiteral("Information"));
    ContactMI = HelpMenu->addAction(QStringLiteral("Contact"));
    WebsiteMI = HelpMenu->addAction(QStringLiteral("Website"));
    SendFeedbackMI = HelpMenu->addAction(QStringLiteral("Send Feedback"));
    SendFeedbackMI->setVisible(false);
    HelpMenu->addSeparator();
    CheckforUpdateMI = HelpMenu->addAction(QStringLiteral("Check for Update"));

    ResearchMenu = menuBar()->addMenu(QStringLiteral("Research"));
    build_research_items();
    build_web_agent_items();

    const std::pair<QAction*, void (TMain::*)()> handlers[] = {
        {IntroductionMI, &TMain::IntroductionMIClick},
        {MarketsMI, &TMain::MarketsMIClick},
        {StocksandSharesMI, &TMain::StocksandSharesMIClick},
        {BondsGiltsCommoditiesMI, &TMain::BondsGiltsCommoditiesMIClick},
        {DerivativesOptionsMI, &TMain::DerivativesOptionsMIClick},
        {AnalysisMI, &TMain::AnalysisMIClick},
        {TradingMI, &TMain::TradingMIClick},
        {StrategyMI, &TMain::StrategyMIClick},
        {GlossaryMI, &TMain::GlossaryMIClick},
        {FAQMI, &TMain::FAQMIClick},
        {WhatisthisMI, &TMain::WhatisthisMIClick},
        {ShutdownMI, &TMain::ShutdownMIClick},
        {AutoArrangeMI, &TMain::AutoArrangeMIClick},
        {ProductInfoMI, &TMain::ProductInfoMIClick},
        {ContactMI, &TMain::ContactMIClick},
        {WebsiteMI, &TMain::WebsiteMIClick},
        {SendFeedbackMI, &TMain::SendFeedbackMIClick},
        {HelpUsMI, &TMain::HelpUsMIClick},
    };
    for (const auto& [action, handler] : handlers)
        connect(action, &QAction::triggered, this, handler);

    // --- Button panel, stocks grid and its popup menu -------------------------------------
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    setCentralWidget(central);
    build_button_panel(central);
    build_stocks_grid(central);

    StocksGridPopup = new QMenu(this);
    ShowChartPMI = StocksGridPopup->addAction(QStringLiteral("Show Chart"));
    NewsFilePMI = StocksGridPopup->addAction(QStringLiteral("News Archive"));
    StocksGridPopup->addSeparator();
    CompanyProfilePMI = StocksGridPopup->addAction(QStringLiteral("Company Profile"));
    FinancialsPMI = StocksGridPopup->addAction(QStringLiteral("Financials"));
    build_research_popup_items();
    StocksGridPopup->addSeparator();
    DebugPMI = StocksGridPopup->addMenu(QStringLiteral("Debug"));
    DebugPMI->menuAction()->setVisible(false);
    YahooChartPMI = DebugPMI->addAction(QStringLiteral("Yahoo Chart"));
    YahooProfilePMI = DebugPMI->addAction(QStringLiteral("Yahoo Profile"));
    StocksListsPMI = DebugPMI->addAction(QStringLiteral("Stocks Lists"));
    UpdateStocksListsPMI = DebugPMI->addAction(QStringLiteral("Update Stocks Lists"));
    connect(ShowChartPMI, &QAction::triggered, this, &TMain::ShowChartPMIClick);
    connect(YahooChartPMI, &QAction::triggered, this, &TMain::YahooChartPMIClick);
    connect(YahooProfilePMI, &QAction::triggered, this, &TMain::YahooProfilePMIClick);
    connect(StocksListsPMI, &QAction::triggered, this, &TMain::StocksListsPMIClick);
    connect(UpdateStocksListsPMI, &QAction::triggered, this, &TMain::UpdateStocksListsPMIClick);

    build_status_bar();
    build_timers();
    fix_window_width();
    // The menus, menu items and model are found by their names (ui/app/form_parts.h).
#define FORM_PART(part) std::pair<QObject*, const char*>(part, #part)
    for (const auto& [part, name] : {
             FORM_PART(TutorialsMenu), FORM_PART(LessonsMI), FORM_PART(IntroductionMI),
             FORM_PART(MarketsMI), FORM_PART(StocksandSharesMI), FORM_PART(BondsGiltsCommoditiesMI),
             FORM_PART(DerivativesOptionsMI), FORM_PART(AnalysisMI), FORM_PART(TradingMI),
             FORM_PART(StrategyMI), FORM_PART(GlossaryMI), FORM_PART(FAQMI), FORM_PART(WhatisthisMI),
             FORM_PART(ShutdownMI), FORM_PART(SystemMenu), FORM_PART(RegionalSettingsMI),
             FORM_PART(UK1), FORM_PART(USAMI), FORM_PART(EUMI), FORM_PART(MarketSummaryMI),
             FORM_PART(DataCaptureMI), FORM_PART(TaskProcessorMI), FORM_PART(SystemManagerMI),
             FORM_PART(DataUtilitiesMI), FORM_PART(ImportDataMI), FORM_PART(DataIntegrityMI),
             FORM_PART(CreateNewFilesMI), FORM_PART(SingleStockCreateMI), FORM_PART(MultiStockCreateMI),
             FORM_PART(HelpMenu), FORM_PART(AutoArrangeMI), FORM_PART(SearchMI), FORM_PART(LinksMI),
             FORM_PART(NewsMI), FORM_PART(CompanyInfoMI), FORM_PART(OnlineBrokerageMI),
             FORM_PART(ProductInfoMI), FORM_PART(ContactMI), FORM_PART(WebsiteMI),
             FORM_PART(SendFeedbackMI), FORM_PART(CheckforUpdateMI), FORM_PART(ResearchMenu),
             FORM_PART(WebAgentMI), FORM_PART(NewsBuilderMI), FORM_PART(DatabaseBuilderMI),
             FORM_PART(ProcessAllNewsDefaultMI), FORM_PART(ProcessAllNewsStatsMI),
             FORM_PART(BuildConceptListsMI), FORM_PART(BatchEODDownloaderMI), FORM_PART(DatabaseMI),
             FORM_PART(CreateQueryMI), FORM_PART(DataMiningMI), FORM_PART(Visualise3DMI),
             FORM_PART(UploadPriceDataMI), FORM_PART(HelpUsMI), FORM_PART(RefreshTSFilesMI),
             FORM_PART(BatchMenu), FORM_PART(LoadScriptMI), FORM_PART(WriteScriptMI),
             FORM_PART(ReferenceGuideMI), FORM_PART(StocksGridModel), FORM_PART(StocksGridPopup),
             FORM_PART(ShowChartPMI), FORM_PART(NewsFilePMI), FORM_PART(CompanyProfilePMI),
             FORM_PART(FinancialsPMI), FORM_PART(DebugPMI), FORM_PART(YahooChartPMI),
             FORM_PART(YahooProfilePMI), FORM_PART(StocksListsPMI), FORM_PART(UpdateStocksListsPMI)})
        part->setObjectName(QLatin1String(name));
#undef FORM_PART
}

void TMain::show_status_text(int panel, const std::string& text)
{
    if (panel >= 0 && panel < run_state::status_panels)
        StatusPanels[static_cast<std::size_t>(panel)]->setText(platform::cp1252_to_qstring(text));
}

// --- Start-up steps of the window ------------------------------------------------------------------

void TMain::show_splash()
{
    splash_ = new TSplash2Form(context(), this);
    show_window_centred(*splash_);
    // The start-up runs before the event loop: let the window system map and draw the splash
    // window. No input is taken, and no timer of this window runs yet.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMain::show_progress(double fraction)
{
    if (splash_ == nullptr)
        return;
    splash_->ShowProgress(fraction);
    draw_splash_if_due(fraction >= 1.0);
}

void TMain::draw_splash_if_due(bool now)
{
    // Drawn at most every 40 ms (the share list is read far faster than a screen shows it),
    // and only the gauge and the status line: the picture does not change.
    if (!splash_drawn_.isValid() || splash_drawn_.elapsed() >= 40 || now) {
        splash_->CGauge->repaint();
        splash_->StatusBar->repaint();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        splash_drawn_.restart();
    }
}

void TMain::show_status(const std::string& text)
{
    if (splash_ != nullptr)
        splash_->ShowStatus(text);
}

void TMain::show_share_progress(double fraction, const std::string& status)
{
    if (splash_ == nullptr)
        return;
    // The gauge and the status bar each draw themselves at once when their value changes;
    // here they only take the new values, and are drawn with the next due drawing.
    for (QWidget* part : {static_cast<QWidget*>(splash_->CGauge),
                          static_cast<QWidget*>(splash_->StatusBar)})
        part->setUpdatesEnabled(false);
    splash_->ShowProgress(fraction);
    splash_->ShowStatus(status);
    for (QWidget* part : {static_cast<QWidget*>(splash_->CGauge),
                          static_cast<QWidget*>(splash_->StatusBar)})
        part->setUpdatesEnabled(true);
    draw_splash_if_due(fraction >= 1.0);
}

void TMain::close_splash()
{
    if (splash_ == nullptr)
        return;
    save_window_picture(*splash_, QStringLiteral("Splash2Form"));
    delete splash_;
    splash_ = nullptr;
}

string_grid& TMain::stocks_grid()
{
    return *StocksGridModel;
}

void TMain::share_list_missing(const std::string& path)
{
    // Told once the message loop runs, then the program ends through its normal close.
    start_failed_ = true;
    QTimer::singleShot(0, this, [this, path] {
        platform::show_error("The share list could not be read:\n" + path +
                             "\n\nVelmoraFree cannot run without it and will now close.");
        close();
    });
}

void TMain::share_list_empty(const std::string& message)
{
    // Told once the message loop runs, over the main window with its empty grid; the reason
    // stays over the grid after the box has gone.
    StocksGridNotice->setText(QString::fromLatin1(message.c_str()));
    StocksGridNotice->show();
    QTimer::singleShot(0, this, [message] {
        platform::current_dialogs().show_message(platform::message_kind::warning,
                                                 "VelmoraFree", message);
    });
}

void TMain::create_long_lived_windows()
{
    data_reader_control* capture = data_reader_control::create(
        this, context(), services_, services_.run(), [this] { DataCaptureStateChanged(); });
    data_reader_window = capture->window();
    set_data_capture_control(capture);
    task_processor_window = new TTaskProcessor(this, context(), *portfolios_);
    charts_->set_task_processor(task_processor_window);
    market_summary_window = new TMarketSummary(this, context(), *market_summary_);
    market_summary_->set_window(market_summary_window);
}

void TMain::create_portfolio_window()
{
    portfolio_window = new TPortfolioForm(this, context(), *portfolios_);
    // The list and its loading notice follow the end of the loading at once.
    services_.portfolios().listen_for_loaded([this] {
        if (portfolio_window != nullptr)
            portfolio_window->PortfoliosChanged();
    });
}

void TMain::start_stock_initialisation(const string_matrix& rows, int days)
{
    // The grid shows the loaded prices at once rather than at the minute's refresh; the
    // portfolios load after the prices.
    services_.start_up_loads(rows, days, [this] { UpdateGridPrices(); });
}

void TMain::finish_startup()
{
    // The timers run from here on; none runs while the start-up is still building.
    ClockDisplayTimer->start();
    UpdateMoversTimer->start();
    UpdatePortfolioTimer->start();
    // Prices that capture records show in the grid within a fraction of a second; the
    // minute's refresh still moves every row's time on.
    services_.watch_grid_ticks(grid_tick_interval, [this](const std::vector<std::string>& keys) {
        UpdateChangedGridPrices(keys);
    });
    startup_completed_ = true;
}

void TMain::ShowChartPMIClick() { charts_->open_stock_chart(this, services_.shares().selected()[0]); }

// --- Help documents -------------------------------------------------------------------------------

void TMain::open_with_desktop(const std::string& target) const
{
    ::open_with_desktop(services_.context(), target);
}

void TMain::open_document(std::string_view command)
{
    const help_document* document = find_help_document(command);
    if (document == nullptr)
        return;
    const help_open_result result = open_help_document(services_, *document);
    if (!result.message.empty())
        platform::show_message(result.message);
}

void TMain::TutorialBtnClick()
{
    ResetButtonFocus();
    open_document("TutorialBtnClick");
}

void TMain::IntroductionMIClick() { open_document("IntroductionMIClick"); }
void TMain::MarketsMIClick() { open_document("MarketsMIClick"); }
void TMain::StocksandSharesMIClick() { open_document("StocksandSharesMIClick"); }
void TMain::BondsGiltsCommoditiesMIClick() { open_document("BondsGiltsCommoditiesMIClick"); }
void TMain::DerivativesOptionsMIClick() { open_document("DerivativesOptionsMIClick"); }
void TMain::AnalysisMIClick() { open_document("AnalysisMIClick"); }
void TMain::TradingMIClick() { open_document("TradingMIClick"); }
void TMain::StrategyMIClick() { open_document("StrategyMIClick"); }
void TMain::GlossaryMIClick() { open_document("GlossaryMIClick"); }
void TMain::FAQMIClick() { open_document("FAQMIClick"); }

// --- Texts in the text viewer -----------------------------------------------------------------

void TMain::WhatisthisMIClick()
{
    const QRect screen_area = screen()->availableGeometry();
    show_text_viewer(*this, "Main Window", std::string(main_window_explanation), 400, 280,
                     screen_area.left(), screen_area.top());
}

void TMain::ProductInfoMIClick()
{
    const QRect screen_area = screen()->availableGeometry();
    show_text_viewer(*this, "Product Information",
                     read_installation_text(context(), "product.info"), 400,
                     screen_area.height() - 30, screen_area.left(), screen_area.top());
}

void TMain::HelpUsMIClick()
{
    const QRect screen_area = screen()->availableGeometry();
    show_text_viewer(*this, "Velmora 2 : Companies Database",
                     read_installation_text(context(), "appeal.txt"), 400, 530,
                     screen_area.right() - 400, screen_area.bottom() - 559);
}

// --- The maker's links and the quote service ---------------------------------------------------

void TMain::ContactMIClick() { open_with_desktop(contact_link(services_.lists().maker())); }
void TMain::WebsiteMIClick() { open_with_desktop(website_link(services_.lists().maker())); }
void TMain::SendFeedbackMIClick() { open_with_desktop(feedback_link(services_.lists().maker())); }

void TMain::YahooChartPMIClick()
{
    const auto selected = services_.shares().selected();
    open_with_desktop(quote_chart_url(
        quote_symbol_for(services_.context().market(), selected[1], selected[2])));
}

void TMain::YahooProfilePMIClick()
{
    const auto selected = services_.shares().selected();
    open_with_desktop(quote_profile_url(
        quote_symbol_for(services_.context().market(), selected[1], selected[2])));
}

void TMain::StocksListsPMIClick()
{
    for (const auto& page : index_constituent_urls())
        open_with_desktop(page);
}

void TMain::UpdateStocksListsPMIClick()
{
    // The item has no command: the share list is maintained as a file of the installation.
}

// --- Web Links ------------------------------------------------------------------------------------

void TMain::BuildWebLinksMenus()
{
    const std::tuple<QMenu*, const std::vector<web_link>*, void (TMain::*)()> lists[] = {
        {NewsMI, &services_.lists().links().news_source_links, &TMain::NewsSourceLinkClick},
        {CompanyInfoMI, &services_.lists().links().company_info_links, &TMain::CompanyInfoLinkClick},
        {OnlineBrokerageMI, &services_.lists().links().broker_info_links, &TMain::OnlineBrokerageLinkClick},
    };
    for (const auto& [menu, links, handler] : lists) {
        for (std::size_t index = 0; index < links->size(); ++index) {
            QAction* item = menu->addAction(menu_caption((*links)[index].first));
            item->setData(static_cast<int>(index));
            connect(item, &QAction::triggered, this, handler);
        }
    }
}

void TMain::open_links_item(const std::vector<web_link>& links)
{
    const auto* item = qobject_cast<const QAction*>(sender());
    if (item == nullptr)
        return;
    const int index = item->data().toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= links.size())
        return;
    // The browser started here is the user's to close: it is not among the child processes.
    // An opener that gives up (no web browser) is said with the address, as for every page.
    const std::string& address = links[static_cast<std::size_t>(index)].second;
    if (!open_page(services_.jobs(), address).started)
        log_error("Web Links : could not open " + address);
}

void TMain::NewsSourceLinkClick() { open_links_item(services_.lists().links().news_source_links); }
void TMain::CompanyInfoLinkClick() { open_links_item(services_.lists().links().company_info_links); }
void TMain::OnlineBrokerageLinkClick() { open_links_item(services_.lists().links().broker_info_links); }

portfolio_services& TMain::portfolio_map() { return services_.portfolios(); }
