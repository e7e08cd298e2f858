#include "ui/app/main_menus.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <map>

#include "app/help_documents.h"
#include "app/main_services.h"
#include "app/research_commands.h"
#include "context/program_context.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "runtime/page_opener.h"
#include "ui/app/archive_windows_control.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/long_commands_control.h"
#include "ui/app/market_summary_control.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/text_viewer.h"
#include "ui/app/web_agents_control.h"
#include "ui/common/standard_icons.h"

namespace {

QString main_menu_caption(const std::string& name)
{
    // "&" would mark a shortcut letter in a menu caption.
    return platform::cp1252_to_qstring(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QToolButton* main_picture_button(QWidget* parent, const char* name, const QString& caption,
                                 const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    auto* action = new QAction(standard_icon(*parent->style(), glyph), caption, button);
    action->setToolTip(hint);
    button->setDefaultAction(action);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(28, 28));
    button->setMinimumSize(80, 61);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QToolButton* main_plain_button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(new QAction(caption, button));
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(75, 25);
    return button;
}

// A window of the main window's, brought up from minimised or maximised.
void bring_up_main_window_part(QWidget* window)
{
    if (window == nullptr)
        return;
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->show();
    window->raise();
}

// The hidden research items of the grid's popup menu: parent ("" for none), caption and the
// category of their topic search ("LAWSUITS" is the AND search of all its keywords).
struct hidden_research_item {
    const char* parent;
    const char* caption;
    const char* category;
};

constexpr hidden_research_item hidden_research_items[] = {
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

#define MENU_PART(part) part->setObjectName(QStringLiteral(#part))

main_menus::main_menus(main_menus_host& host, main_services& services,
                       main_menus_controls controls, QWidget& central, QWidget& progress_area)
    : QObject(&host.frame()), host_(host), window_(host.frame()), services_(services),
      controls_(controls)
{
    build_tutorials_menu();
    build_system_menu();
    build_help_menu();
    build_research_menu();
    connect_commands();
    build_button_panel(central);
    build_grid_popup();
    commands_ = std::make_unique<long_commands_control>(
        window_, progress_area,
        long_commands_control::menu_items{RefreshTSFilesMI, BuildConceptListsMI,
                                          ProcessAllNewsStatsMI, CheckforUpdateMI},
        services_.context(), services_.shares(), services_.lists(), controls_.charts);
}

main_menus::~main_menus() = default;

// --- The menu bar ------------------------------------------------------------------------------

void main_menus::build_tutorials_menu()
{
    TutorialsMenu = window_.menuBar()->addMenu(QStringLiteral("Tutorials"));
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
    MENU_PART(TutorialsMenu);
    MENU_PART(LessonsMI);
    MENU_PART(IntroductionMI);
    MENU_PART(MarketsMI);
    MENU_PART(StocksandSharesMI);
    MENU_PART(BondsGiltsCommoditiesMI);
    MENU_PART(DerivativesOptionsMI);
    MENU_PART(AnalysisMI);
    MENU_PART(TradingMI);
    MENU_PART(StrategyMI);
    MENU_PART(GlossaryMI);
    MENU_PART(FAQMI);
    MENU_PART(WhatisthisMI);
    MENU_PART(ShutdownMI);
}

void main_menus::build_system_menu()
{
    SystemMenu = window_.menuBar()->addMenu(QStringLiteral("System"));
    RegionalSettingsMI = SystemMenu->addMenu(QStringLiteral("Regional Settings"));
    UK1 = RegionalSettingsMI->addAction(QStringLiteral("UK"));
    USAMI = RegionalSettingsMI->addAction(QStringLiteral("US"));
    EUMI = RegionalSettingsMI->addAction(QStringLiteral("Europe"));
    SystemMenu->addSeparator();
    MarketSummaryMI = SystemMenu->addAction(QStringLiteral("Market Summary"));
    DataCaptureMI = SystemMenu->addAction(QStringLiteral("Data Capture"));
    TaskProcessorMI = SystemMenu->addAction(QStringLiteral("Task Processor"));
    SystemManagerMI = SystemMenu->addAction(QStringLiteral("System Manager"));
    SystemManagerMI->setEnabled(false);
    SystemMenu->addSeparator();
    DataUtilitiesMI = SystemMenu->addMenu(QStringLiteral("Data Utilities"));
    ImportDataMI = DataUtilitiesMI->addAction(QStringLiteral("Download/Import CSV data"));
    DataIntegrityMI = DataUtilitiesMI->addAction(QStringLiteral("Data Integrity"));
    CreateNewFilesMI = DataUtilitiesMI->addMenu(QStringLiteral("Create new files"));
    SingleStockCreateMI = CreateNewFilesMI->addAction(QStringLiteral("Single Equity"));
    MultiStockCreateMI = CreateNewFilesMI->addAction(QStringLiteral("Multiple Equities"));
    // Enabled once the Data Capture window is made.
    DataCaptureMI->setEnabled(false);
    MENU_PART(SystemMenu);
    MENU_PART(RegionalSettingsMI);
    MENU_PART(UK1);
    MENU_PART(USAMI);
    MENU_PART(EUMI);
    MENU_PART(MarketSummaryMI);
    MENU_PART(DataCaptureMI);
    MENU_PART(TaskProcessorMI);
    MENU_PART(SystemManagerMI);
    MENU_PART(DataUtilitiesMI);
    MENU_PART(ImportDataMI);
    MENU_PART(DataIntegrityMI);
    MENU_PART(CreateNewFilesMI);
    MENU_PART(SingleStockCreateMI);
    MENU_PART(MultiStockCreateMI);
}

void main_menus::build_help_menu()
{
    HelpMenu = window_.menuBar()->addMenu(QStringLiteral("Help"));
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
    MENU_PART(HelpMenu);
    MENU_PART(AutoArrangeMI);
    MENU_PART(SearchMI);
    MENU_PART(LinksMI);
    MENU_PART(NewsMI);
    MENU_PART(CompanyInfoMI);
    MENU_PART(OnlineBrokerageMI);
    MENU_PART(ProductInfoMI);
    MENU_PART(ContactMI);
    MENU_PART(WebsiteMI);
    MENU_PART(SendFeedbackMI);
    MENU_PART(CheckforUpdateMI);
}

void main_menus::build_research_menu()
{
    ResearchMenu = window_.menuBar()->addMenu(QStringLiteral("Research"));
    WebAgentMI = ResearchMenu->addAction(QStringLiteral("Web Agent"));
    WebAgentMI->setEnabled(false);
    NewsBuilderMI = ResearchMenu->addAction(QStringLiteral("News Archive Builder"));
    DatabaseBuilderMI = ResearchMenu->addAction(QStringLiteral("Company Info Builder"));
    for (QAction* item : {NewsBuilderMI, DatabaseBuilderMI}) {
        item->setVisible(false);
        item->setEnabled(false);
    }
    ProcessAllNewsDefaultMI = ResearchMenu->addAction(QStringLiteral("Process All News - Default"));
    ProcessAllNewsStatsMI = ResearchMenu->addAction(QStringLiteral("Process All News Stats"));
    BuildConceptListsMI = ResearchMenu->addAction(QStringLiteral("Build Concept Lists"));
    for (QAction* item : {ProcessAllNewsDefaultMI, ProcessAllNewsStatsMI, BuildConceptListsMI})
        item->setVisible(false);
    ResearchMenu->addSeparator();
    BatchEODDownloaderMI = ResearchMenu->addAction(QStringLiteral("Batch Price Download"));
    DatabaseMI = ResearchMenu->addMenu(QStringLiteral("Database"));
    CreateQueryMI = DatabaseMI->addAction(QStringLiteral("Create Query"));
    DataMiningMI = DatabaseMI->addAction(QStringLiteral("Data-Mining Tools"));
    Visualise3DMI = DatabaseMI->addAction(QStringLiteral("Visualise 3D"));
    DatabaseMI->menuAction()->setVisible(false);
    UploadPriceDataMI = ResearchMenu->addAction(QStringLiteral("Upload Price Data"));
    UploadPriceDataMI->setVisible(false);
    HelpUsMI = ResearchMenu->addAction(QStringLiteral("Help Us!"));
    HelpUsMI->setVisible(false);
    RefreshTSFilesMI = ResearchMenu->addAction(QStringLiteral("Refresh TS Files"));
    RefreshTSFilesMI->setVisible(false);

    BatchMenu = window_.menuBar()->addMenu(QStringLiteral("Batch"));
    LoadScriptMI = BatchMenu->addAction(QStringLiteral("Load Script"));
    WriteScriptMI = BatchMenu->addAction(QStringLiteral("Write Script"));
    ReferenceGuideMI = BatchMenu->addAction(QStringLiteral("Reference Guide"));
    BatchMenu->menuAction()->setVisible(false);
    MENU_PART(ResearchMenu);
    MENU_PART(WebAgentMI);
    MENU_PART(NewsBuilderMI);
    MENU_PART(DatabaseBuilderMI);
    MENU_PART(ProcessAllNewsDefaultMI);
    MENU_PART(ProcessAllNewsStatsMI);
    MENU_PART(BuildConceptListsMI);
    MENU_PART(BatchEODDownloaderMI);
    MENU_PART(DatabaseMI);
    MENU_PART(CreateQueryMI);
    MENU_PART(DataMiningMI);
    MENU_PART(Visualise3DMI);
    MENU_PART(UploadPriceDataMI);
    MENU_PART(HelpUsMI);
    MENU_PART(RefreshTSFilesMI);
    MENU_PART(BatchMenu);
    MENU_PART(LoadScriptMI);
    MENU_PART(WriteScriptMI);
    MENU_PART(ReferenceGuideMI);
}

// --- What the menu items do ----------------------------------------------------------------------

void main_menus::connect_commands()
{
    const auto on = [this](QAction* item, auto command) {
        connect(item, &QAction::triggered, this, command);
    };
    // Help documents, and texts in the text viewer.
    const std::pair<QAction*, const char*> documents[] = {
        {IntroductionMI, "IntroductionMIClick"},
        {MarketsMI, "MarketsMIClick"},
        {StocksandSharesMI, "StocksandSharesMIClick"},
        {BondsGiltsCommoditiesMI, "BondsGiltsCommoditiesMIClick"},
        {DerivativesOptionsMI, "DerivativesOptionsMIClick"},
        {AnalysisMI, "AnalysisMIClick"},
        {TradingMI, "TradingMIClick"},
        {StrategyMI, "StrategyMIClick"},
        {GlossaryMI, "GlossaryMIClick"},
        {FAQMI, "FAQMIClick"},
    };
    for (const auto& [item, command] : documents)
        on(item, [this, command = command] { open_document(command); });
    on(WhatisthisMI, [this] {
        const QRect screen_area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Main Window", std::string(main_window_explanation), 400, 280,
                         screen_area.left(), screen_area.top());
    });
    on(ShutdownMI, [this] { window_.close(); });

    // System: the region, the long-lived windows and the archive windows.
    const std::pair<QAction*, market_region> regions[] = {
        {UK1, market_region::uk}, {USAMI, market_region::us}, {EUMI, market_region::eu}};
    for (const auto& [item, region] : regions)
        on(item, [this, region = region] {
            services_.context().set_region(region);
            host_.show_region_notice();
        });
    on(MarketSummaryMI, [this] { controls_.market_summary.show_window(); });
    on(DataCaptureMI, [this] {
        if (data_capture_control* capture = host_.data_capture())
            bring_up_main_window_part(capture->capture_window());
    });
    on(TaskProcessorMI, [this] { bring_up_main_window_part(host_.task_processor_window()); });
    archive_windows_control& archive_windows = controls_.archive_windows;
    on(ImportDataMI, [&archive_windows] { archive_windows.open_data_import(); });
    on(DataIntegrityMI, [&archive_windows] { archive_windows.open_data_integrity(); });
    on(SingleStockCreateMI, [&archive_windows] { archive_windows.open_single_stock_creation(); });
    on(MultiStockCreateMI, [&archive_windows] { archive_windows.open_multi_stock_creation(); });

    // Help: arrangement, the help search, the product texts and the maker's links.
    web_agents_control& web_agents = controls_.web_agents;
    program_context* context = &services_.context();
    on(AutoArrangeMI, [this] { host_.AutoArrange(); });
    on(SearchMI, [&web_agents] { web_agents.open_help_search(); });
    // Information stands at the top left, as high as the screen; the appeal at the bottom
    // right.
    on(ProductInfoMI, [this, context] {
        const QRect area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Product Information",
                         read_installation_text(*context, "product.info"), 400,
                         area.height() - 30, area.left(), area.top());
    });
    on(HelpUsMI, [this, context] {
        const QRect area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Velmora 2 : Companies Database",
                         read_installation_text(*context, "appeal.txt"), 400, 530,
                         area.right() - 400, area.bottom() - 559);
    });
    // The maker's links open in the browser the help pages use.
    const maker_addresses* maker = &services_.lists().maker();
    on(ContactMI, [this, maker] { open_maker_link(contact_link(*maker)); });
    on(WebsiteMI, [this, maker] { open_maker_link(website_link(*maker)); });
    on(SendFeedbackMI, [this, maker] { open_maker_link(feedback_link(*maker)); });

    // Research: the web-agent windows.
    on(BatchEODDownloaderMI, [&web_agents] { web_agents.open_batch_downloader(); });
    on(CreateQueryMI, [&web_agents] { web_agents.open_database_query(); });
}

void main_menus::open_document(const char* command)
{
    const help_document* document = find_help_document(command);
    if (document == nullptr)
        return;
    const help_open_result result = open_help_document(services_, *document);
    if (!result.message.empty())
        platform::show_message(result.message);
}

void main_menus::open_maker_link(const std::string& address)
{
    const help_open_result result = open_in_browser(services_, address);
    if (!result.message.empty())
        platform::show_message(result.message);
}

// --- Web Links -----------------------------------------------------------------------------------

void main_menus::build_web_links()
{
    const setup_links& links = services_.lists().links();
    const std::pair<QMenu*, const std::vector<web_link>*> lists[] = {
        {NewsMI, &links.news_source_links},
        {CompanyInfoMI, &links.company_info_links},
        {OnlineBrokerageMI, &links.broker_info_links},
    };
    for (int list = 0; list < 3; ++list) {
        const auto& [menu, items] = lists[list];
        for (std::size_t index = 0; index < items->size(); ++index) {
            QAction* item = menu->addAction(main_menu_caption((*items)[index].first));
            item->setData(static_cast<int>(index));
            connect(item, &QAction::triggered, this,
                    [this, item, list] { open_links_item(item, list); });
        }
    }
}

void main_menus::open_links_item(QAction* item, int list)
{
    const setup_links& all = services_.lists().links();
    const std::vector<web_link>& links = list == 0   ? all.news_source_links
                                         : list == 1 ? all.company_info_links
                                                     : all.broker_info_links;
    const int index = item->data().toInt();
    if (index < 0 || static_cast<std::size_t>(index) >= links.size())
        return;
    // The browser started here is the user's to close: it is not among the child processes.
    // An opener that gives up (no web browser) is said with the address, as for every page.
    const std::string& address = links[static_cast<std::size_t>(index)].second;
    if (!open_page(services_.jobs(), address).started)
        log_error("Web Links : could not open " + address);
}

// --- The button panel ----------------------------------------------------------------------------

void main_menus::build_button_panel(QWidget& central)
{
    ButtonPanel = new QWidget(&central);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setMouseTracking(true);
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(2);

    TutorialBtn = main_picture_button(ButtonPanel, "TutorialBtn", QStringLiteral("Start Tutorial"),
                                      QStringLiteral("Learn about the Stock Market"),
                                      QStyle::SP_DialogHelpButton);
    SummaryBtn = main_picture_button(ButtonPanel, "SummaryBtn", QStringLiteral("Market News"),
                                     QStringLiteral("Today's movers and news headlines"),
                                     QStyle::SP_FileDialogInfoView);
    PortfolioBtn = main_picture_button(ButtonPanel, "PortfolioBtn", QStringLiteral("Portfolio"),
                                       QStringLiteral("View your trading interests"),
                                       QStyle::SP_DirHomeIcon);
    NewPortfolioBtn = main_picture_button(ButtonPanel, "NewPortfolioBtn",
                                          QStringLiteral("New Portfolio"),
                                          QStringLiteral("Create a new user Portfolio"),
                                          QStyle::SP_FileDialogNewFolder);
    CompaniesBtn = main_picture_button(ButtonPanel, "CompaniesBtn", QStringLiteral("Research"),
                                       QStringLiteral("Look for specific information"),
                                       QStyle::SP_FileDialogContentsView);
    CompaniesBtn->defaultAction()->setEnabled(false);
    for (QToolButton* button :
         {TutorialBtn, SummaryBtn, PortfolioBtn, NewPortfolioBtn, CompaniesBtn}) {
        row->addWidget(button);
        button->installEventFilter(this);
    }
    row->addStretch(1);

    auto* capture_label = new QLabel(QStringLiteral("Data-Capture"), ButtonPanel);
    capture_label->setObjectName(QStringLiteral("DataCaptureLabel"));
    row->addWidget(capture_label);
    auto* capture_buttons = new QVBoxLayout;
    capture_buttons->setSpacing(2);
    StartDataGatherButton =
        main_plain_button(ButtonPanel, "StartDataGatherButton", QStringLiteral("Start"));
    StopDataGatherButton =
        main_plain_button(ButtonPanel, "StopDataGatherButton", QStringLiteral("Stop"));
    capture_buttons->addWidget(StartDataGatherButton);
    capture_buttons->addWidget(StopDataGatherButton);
    row->addLayout(capture_buttons);
    // Both wait for the Data Capture window (show_data_capture_state).
    StartDataGatherButton->defaultAction()->setEnabled(false);
    StopDataGatherButton->defaultAction()->setEnabled(false);

    const auto on = [this](QToolButton* button, auto command) {
        connect(button->defaultAction(), &QAction::triggered, this, command);
    };
    on(TutorialBtn, [this] {
        host_.ResetButtonFocus();
        open_document("TutorialBtnClick");
    });
    on(SummaryBtn, [this] {
        host_.ResetButtonFocus();
        MarketSummaryMI->trigger();
    });
    on(PortfolioBtn, [this] {
        host_.ResetButtonFocus();
        controls_.portfolios.show_window();
    });
    on(CompaniesBtn, [this] { host_.ResetButtonFocus(); });
    on(NewPortfolioBtn, [this] {
        host_.ResetButtonFocus();
        controls_.portfolios.new_portfolio(services_.context().install_dir());
    });
    on(StartDataGatherButton, [this] { start_or_stop_capture(true); });
    on(StopDataGatherButton, [this] { start_or_stop_capture(false); });
    ButtonPanel->installEventFilter(this);
    central.layout()->addWidget(ButtonPanel);
}

bool main_menus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ButtonPanel) {
        if (type == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (qobject_cast<QToolButton*>(ButtonPanel->childAt(at)) == nullptr)
                host_.ResetButtonFocus();
        }
        return false;
    }
    // The picture button under the pointer takes the focus.
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button != nullptr && type == QEvent::Enter && button->isEnabled())
        button->setFocus(Qt::MouseFocusReason);
    return QObject::eventFilter(watched, event);
}

// --- Data capture --------------------------------------------------------------------------------

void main_menus::show_data_capture_attached(bool attached)
{
    DataCaptureMI->setEnabled(attached);
}

void main_menus::show_data_capture_state()
{
    data_capture_control* capture = host_.closing() ? nullptr : host_.data_capture();
    StartDataGatherButton->defaultAction()->setEnabled(capture != nullptr &&
                                                       capture->start_enabled());
    StopDataGatherButton->defaultAction()->setEnabled(capture != nullptr &&
                                                      capture->stop_enabled());
}

void main_menus::start_or_stop_capture(bool start)
{
    data_capture_control* capture = host_.data_capture();
    if (capture == nullptr || host_.closing() ||
        !(start ? capture->start_enabled() : capture->stop_enabled()))
        return;
    if (QWidget* window = capture->capture_window())
        window->show();
    if (start)
        capture->start(&window_);
    else
        capture->stop(&window_);
    // A refused start leaves the Data Capture window's Start enabled, and so this one.
    show_data_capture_state();
}

// --- The grid's popup menu -----------------------------------------------------------------------

void main_menus::build_grid_popup()
{
    StocksGridPopup = new QMenu(&window_);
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
    MENU_PART(StocksGridPopup);
    MENU_PART(ShowChartPMI);
    MENU_PART(NewsFilePMI);
    MENU_PART(CompanyProfilePMI);
    MENU_PART(FinancialsPMI);
    MENU_PART(DebugPMI);
    MENU_PART(YahooChartPMI);
    MENU_PART(YahooProfilePMI);
    MENU_PART(StocksListsPMI);
    MENU_PART(UpdateStocksListsPMI);

    const auto on = [this](QAction* item, auto command) {
        connect(item, &QAction::triggered, this, command);
    };
    on(ShowChartPMI, [this] {
        controls_.charts.open_stock_chart(&window_, services_.shares().selected()[0]);
    });
    const auto quote_page = [this](std::string (*page)(std::string_view)) {
        const auto selected = services_.shares().selected();
        open_with_desktop(services_.context(),
                          page(quote_symbol_for(services_.context().market(), selected[1],
                                                selected[2])));
    };
    on(YahooChartPMI, [quote_page] { quote_page(&quote_chart_url); });
    on(YahooProfilePMI, [quote_page] { quote_page(&quote_profile_url); });
    on(StocksListsPMI, [this] {
        for (const auto& page : index_constituent_urls())
            open_with_desktop(services_.context(), page);
    });
    // Update Stocks Lists has no command: the share list is a file of the installation.
}

void main_menus::build_research_popup_items()
{
    connect(NewsFilePMI, &QAction::triggered, this, [this] { show_news_archive(services_); });
    connect(CompanyProfilePMI, &QAction::triggered, this,
            [this] { show_company_reports(services_); });
    connect(FinancialsPMI, &QAction::triggered, this,
            [this] { topic_search(services_, "FINANCIALS"); });

    std::map<std::string, QMenu*> parents;
    for (const hidden_research_item& item : hidden_research_items) {
        QAction* action = nullptr;
        if (*item.parent == '\0') {
            action = StocksGridPopup->addAction(QString::fromLatin1(item.caption));
            action->setVisible(false);
            action->setObjectName(QStringLiteral("HiddenResearchPMI"));
        } else {
            QMenu*& parent = parents[item.parent];
            if (parent == nullptr) {
                parent = StocksGridPopup->addMenu(QString::fromLatin1(item.parent));
                parent->menuAction()->setVisible(false);
                parent->menuAction()->setObjectName(QStringLiteral("HiddenResearchPMI"));
            }
            action = parent->addAction(QString::fromLatin1(item.caption));
        }
        const std::string category = item.category;
        if (category == "LAWSUITS")
            connect(action, &QAction::triggered, this, [this] { lawsuits_search(services_); });
        else
            connect(action, &QAction::triggered, this,
                    [this, category] { topic_search(services_, category); });
    }
}

#undef MENU_PART
