/*
 * Builds the main window's menu bar, button panel and grid popup, and connects their items to
 * lambdas that forward to the host, the services or one of the controls. The constructor builds
 * everything once, in an order that matters: the long commands receive menu items as pointers, so
 * those items must exist first. Most commands look up what they work on, such as the selected
 * share or the data-capture control, when they run, not when the menus are built. Web links are
 * added by a separate call, and the data-capture item and buttons start disabled until the
 * show_data_capture functions update them.
 */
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
#include <functional>
#include <map>
#include <utility>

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
#include "ui/app/main_menu_items.h"
#include "ui/app/market_summary_control.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/text_viewer.h"
#include "ui/app/web_agents_control.h"
#include "ui/common/frame_placement.h"
#include "ui/common/standard_icons.h"

namespace {

// The bytes are decoded first and the ampersands doubled afterwards, on the decoded text. A
// caption stored as "A&B" becomes "A&&B", which Qt draws as "A&B".
QString main_menu_caption(const std::string& name)
{
    // "&" would mark a shortcut letter in a menu caption.
    return platform::cp1252_to_qstring(name).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The caption, icon, hint and enabled state live in the default action, and the button mirrors
// them. Callers therefore connect to the action and disable the action, not the button. The action
// is a child of the button and goes with it.
QToolButton* main_picture_button(QWidget* parent, menu_item_name name, const QString& caption,
                                 const QString& hint, QStyle::StandardPixmap glyph)
{
    auto* button = new QToolButton(parent);
    auto* action = new QAction(standard_icon(*parent->style(), glyph), caption, button);
    action->setToolTip(hint);
    button->setDefaultAction(action);
    button->setObjectName(name.qt());
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(28, 28));
    button->setMinimumSize(80, 61);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// As with the picture buttons, the command hangs on the default action. Two of these stacked with
// a spacing of 2 take 25 + 2 + 25 = 52 pixels, which fits beside picture buttons at least 61 high.
QToolButton* main_plain_button(QWidget* parent, menu_item_name name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(new QAction(caption, button));
    button->setObjectName(name.qt());
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(75, 25);
    return button;
}

// A window of the main window's brought up, while it is there.
void bring_up_main_window_part(QWidget* window)
{
    // The host hands out null for a window that is not made yet or is already closing, so such a
    // click does nothing.
    if (window != nullptr)
        bring_up_window(*window);
}

// The hidden research items of the grid's popup menu: parent ("" for none), caption and the
// category of their topic search ("LAWSUITS" is the AND search of all its keywords).
struct hidden_research_item {
    // Rows are grouped by the text of this field: the same spelling means the same submenu, and a
    // different spelling starts another one.
    const char* parent;
    const char* caption;
    // Handed unchanged to topic_search, so it has to be a category that search knows. "LAWSUITS"
    // is caught in build_research_popup_items and goes to lawsuits_search instead.
    const char* category;
};

// Table order is menu order, and a submenu stands where its first row stands. The 30 rows give 22
// items in five submenus and eight items directly in the popup.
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

namespace item = main_menu_item;

// The host's window becomes the QObject parent, so Qt deletes this object with the window if
// nothing deletes it sooner. The controls are copied as a struct of references, so the struct may
// be a temporary but the controls themselves may not.
main_menus::main_menus(main_menus_host& host, main_services& services,
                       main_menus_controls controls, QWidget& central, QWidget& progress_area)
    : QObject(&host.frame()), host_(host), window_(host.frame()), services_(services),
      controls_(controls)
{
    // The order of these calls is the order of the menus in the bar, from left to right.
    build_tutorials_menu();
    build_system_menu();
    build_help_menu();
    build_research_menu();
    build_button_panel(central);
    build_grid_popup();
    // This must follow build_help_menu and build_research_menu: the four items passed here are
    // null until those have run. The items' lambdas reach commands_ through this object when
    // clicked, so building them before commands_ exists does no harm.
    commands_ = std::make_unique<long_commands_control>(
        window_, progress_area,
        long_commands_control::menu_items{RefreshTSFilesMI, BuildConceptListsMI,
                                          ProcessAllNewsStatsMI, CheckforUpdateMI},
        services_.context(), services_.shares(), services_.lists(), controls_.charts);
}

// Defined here because the header only forward-declares long_commands_control, and the unique_ptr
// needs the complete type to delete it.
main_menus::~main_menus() = default;

// The new menu belongs to the menu or menu bar it is added to. The object name goes on the QMenu,
// while hiding one from its parent is done through its menuAction().
QMenu* main_menus::add_menu(QMenu* parent, menu_item_name name, const QString& text)
{
    QMenu* menu = parent != nullptr ? parent->addMenu(text) : window_.menuBar()->addMenu(text);
    menu->setObjectName(name.qt());
    return menu;
}

// --- The menu bar ------------------------------------------------------------------------------

void main_menus::build_tutorials_menu()
{
    QMenu* tutorials = add_menu(nullptr, item::TutorialsMenu, QStringLiteral("Tutorials"));
    // Makes the click handler for one help document. The handler keeps the bare pointer, which
    // holds good because the callers pass string literals; the text is a key for
    // find_help_document, so it must match an entry there exactly.
    const auto document = [this](const char* command) {
        return [this, command] { open_document(command); };
    };
    add_menu_item(tutorials, item::IntroductionMI, QStringLiteral("Introduction"), this,
                  document("IntroductionMIClick"));
    QMenu* lessons = add_menu(tutorials, item::LessonsMI, QStringLiteral("Lessons"));
    add_menu_item(lessons, item::MarketsMI, QStringLiteral("The Financial Markets"), this,
                  document("MarketsMIClick"));
    add_menu_item(lessons, item::StocksandSharesMI, QStringLiteral("Stocks and Shares"), this,
                  document("StocksandSharesMIClick"));
    add_menu_item(lessons, item::BondsGiltsCommoditiesMI,
                  QStringLiteral("Bonds, Gilts, Commodities"), this,
                  document("BondsGiltsCommoditiesMIClick"));
    add_menu_item(lessons, item::DerivativesOptionsMI, QStringLiteral("Options and Futures"), this,
                  document("DerivativesOptionsMIClick"));
    add_menu_item(lessons, item::AnalysisMI, QStringLiteral("Data Analysis - a guide"), this,
                  document("AnalysisMIClick"));
    add_menu_item(lessons, item::TradingMI, QStringLiteral("Making a Trade"), this,
                  document("TradingMIClick"));
    add_menu_item(lessons, item::StrategyMI, QStringLiteral("Advanced Strategies"), this,
                  document("StrategyMIClick"));
    add_menu_item(tutorials, item::GlossaryMI, QStringLiteral("Glossary"), this,
                  document("GlossaryMIClick"));
    add_menu_item(tutorials, item::FAQMI, QStringLiteral("FAQ"), this, document("FAQMIClick"));
    tutorials->addSeparator();
    add_menu_item(tutorials, item::WhatisthisMI, QStringLiteral("What is this?"), this, [this] {
        // The screen is asked at each click, so the text opens on whichever screen the window
        // stands on then, in the part not taken by task bars.
        const QRect screen_area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Main Window", std::string(main_window_explanation), 400, 280,
                         screen_area.left(), screen_area.top());
    });
    tutorials->addSeparator();
    // close() goes through the window's close event, so the window's own closing steps run and it
    // can still refuse.
    add_menu_item(tutorials, item::ShutdownMI, QStringLiteral("Shutdown"), this,
                  [this] { window_.close(); });
}

void main_menus::build_system_menu()
{
    QMenu* system = add_menu(nullptr, item::SystemMenu, QStringLiteral("System"));
    QMenu* regions = add_menu(system, item::RegionalSettingsMI, QStringLiteral("Regional Settings"));
    // Returns a handler holding its own copy of the region, since the parameter is gone by the
    // time of the click. The region is set before the notice is shown, so the notice already finds
    // the new one.
    const auto choose_region = [this](market_region region) {
        return [this, region] {
            services_.context().set_region(region);
            host_.show_region_notice();
        };
    };
    add_menu_item(regions, item::UK1, QStringLiteral("UK"), this, choose_region(market_region::uk));
    add_menu_item(regions, item::USAMI, QStringLiteral("US"), this,
                  choose_region(market_region::us));
    add_menu_item(regions, item::EUMI, QStringLiteral("Europe"), this,
                  choose_region(market_region::eu));
    system->addSeparator();
    // Kept in a member because the Market News button triggers this same item.
    MarketSummaryMI = add_menu_item(system, item::MarketSummaryMI, QStringLiteral("Market Summary"),
                                    this, [this] { controls_.market_summary.show_window(); });
    DataCaptureMI =
        add_menu_item(system, item::DataCaptureMI, QStringLiteral("Data Capture"), this, [this] {
            // The control is asked for at each click, never stored, because the host's answer
            // changes between null and a live control as the window comes and goes.
            if (data_capture_control* capture = host_.data_capture())
                bring_up_main_window_part(capture->capture_window());
        });
    // Enabled once the Data Capture window is made.
    DataCaptureMI->setEnabled(false);
    add_menu_item(system, item::TaskProcessorMI, QStringLiteral("Task Processor"), this,
                  [this] { bring_up_main_window_part(host_.task_processor_window()); });
    // Without a handler the item has nothing to run, so it is shown greyed.
    add_menu_item(system, item::SystemManagerMI, QStringLiteral("System Manager"))
        ->setEnabled(false);
    system->addSeparator();
    // A local reference, not a copy: the lambdas below capture it by reference and so refer to the
    // control itself, which outlives the menus. A local object captured this way would dangle once
    // this function returned.
    archive_windows_control& archive = controls_.archive_windows;
    QMenu* utilities = add_menu(system, item::DataUtilitiesMI, QStringLiteral("Data Utilities"));
    add_menu_item(utilities, item::ImportDataMI, QStringLiteral("Download/Import CSV data"), this,
                  [&archive] { archive.open_data_import(); });
    add_menu_item(utilities, item::DataIntegrityMI, QStringLiteral("Data Integrity"), this,
                  [&archive] { archive.open_data_integrity(); });
    QMenu* create = add_menu(utilities, item::CreateNewFilesMI, QStringLiteral("Create new files"));
    add_menu_item(create, item::SingleStockCreateMI, QStringLiteral("Single Equity"), this,
                  [&archive] { archive.open_single_stock_creation(); });
    add_menu_item(create, item::MultiStockCreateMI, QStringLiteral("Multiple Equities"), this,
                  [&archive] { archive.open_multi_stock_creation(); });
}

void main_menus::build_help_menu()
{
    QMenu* help = add_menu(nullptr, item::HelpMenu, QStringLiteral("Help"));
    add_menu_item(help, item::AutoArrangeMI, QStringLiteral("Auto Arrange"), this,
                  [this] { host_.AutoArrange(); });
    web_agents_control& web_agents = controls_.web_agents;
    add_menu_item(help, item::SearchMI, QStringLiteral("Search"), this,
                  [&web_agents] { web_agents.open_help_search(); });
    help->addSeparator();
    QMenu* links = add_menu(help, item::LinksMI, QStringLiteral("Web Links"));
    // These three submenus stay empty until build_web_links fills them, which is why their
    // pointers are kept.
    NewsMI = add_menu(links, item::NewsMI, QStringLiteral("News Sources"));
    CompanyInfoMI = add_menu(links, item::CompanyInfoMI, QStringLiteral("Company Info"));
    OnlineBrokerageMI = add_menu(links, item::OnlineBrokerageMI, QStringLiteral("Online Brokerage"));
    help->addSeparator();
    // Information stands at the top left, as high as the screen.
    program_context* context = &services_.context();
    // The text is read at each click, so a changed file shows without a restart. With 1040 pixels
    // of available height the viewer is 1010 high.
    add_menu_item(help, item::ProductInfoMI, QStringLiteral("Information"), this, [this, context] {
        const QRect area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Product Information",
                         read_installation_text(*context, "product.info"), 400, area.height() - 30,
                         area.left(), area.top());
    });
    // The maker's links open in the browser the help pages use.
    const maker_addresses* maker = &services_.lists().maker();
    // The lambda holds a pointer to the maker's addresses and builds the link at the click, from
    // what they contain then.
    add_menu_item(help, item::ContactMI, QStringLiteral("Contact"), this,
                  [this, maker] { open_maker_link(contact_link(*maker)); });
    add_menu_item(help, item::WebsiteMI, QStringLiteral("Website"), this,
                  [this, maker] { open_maker_link(website_link(*maker)); });
    // The handler is connected although the item is hidden; making it visible is all it takes to
    // offer the command.
    add_menu_item(help, item::SendFeedbackMI, QStringLiteral("Send Feedback"), this, [this, maker] {
        open_maker_link(feedback_link(*maker));
    })->setVisible(false);
    help->addSeparator();
    // Stored for the constructor, which hands the item to the long commands.
    CheckforUpdateMI =
        add_menu_item(help, item::CheckforUpdateMI, QStringLiteral("Check for Update"), this,
                      [this] { commands_->CheckforUpdateMIClick(); });
}

void main_menus::build_research_menu()
{
    QMenu* research = add_menu(nullptr, item::ResearchMenu, QStringLiteral("Research"));
    add_menu_item(research, item::WebAgentMI, QStringLiteral("Web Agent"))->setEnabled(false);
    // A braced list is evaluated from left to right, so News Archive Builder is added before
    // Company Info Builder. Both are then hidden and disabled.
    for (QAction* hidden :
         {add_menu_item(research, item::NewsBuilderMI, QStringLiteral("News Archive Builder")),
          add_menu_item(research, item::DatabaseBuilderMI,
                        QStringLiteral("Company Info Builder"))}) {
        hidden->setVisible(false);
        hidden->setEnabled(false);
    }
    add_menu_item(research, item::ProcessAllNewsDefaultMI,
                  QStringLiteral("Process All News - Default"))
        ->setVisible(false);
    // This item, the next one and RefreshTSFilesMI are hidden but fully connected. Their pointers
    // must be set before the constructor makes commands_.
    ProcessAllNewsStatsMI =
        add_menu_item(research, item::ProcessAllNewsStatsMI, QStringLiteral("Process All News Stats"), this,
                      [this] { commands_->ProcessAllNewsStatsMIClick(); });
    BuildConceptListsMI =
        add_menu_item(research, item::BuildConceptListsMI, QStringLiteral("Build Concept Lists"), this,
                      [this] { commands_->BuildConceptListsMIClick(); });
    ProcessAllNewsStatsMI->setVisible(false);
    BuildConceptListsMI->setVisible(false);
    research->addSeparator();
    web_agents_control& web_agents = controls_.web_agents;
    add_menu_item(research, item::BatchEODDownloaderMI, QStringLiteral("Batch Price Download"),
                  this, [&web_agents] { web_agents.open_batch_downloader(); });
    QMenu* database = add_menu(research, item::DatabaseMI, QStringLiteral("Database"));
    add_menu_item(database, item::CreateQueryMI, QStringLiteral("Create Query"), this,
                  [&web_agents] { web_agents.open_database_query(); });
    add_menu_item(database, item::DataMiningMI, QStringLiteral("Data-Mining Tools"));
    add_menu_item(database, item::Visualise3DMI, QStringLiteral("Visualise 3D"));
    // A submenu is shown in its parent through its menuAction, so hiding that action hides
    // Database with all its items.
    database->menuAction()->setVisible(false);
    add_menu_item(research, item::UploadPriceDataMI, QStringLiteral("Upload Price Data"))
        ->setVisible(false);
    // The appeal at the bottom right.
    program_context* context = &services_.context();
    // QRect::right() and bottom() are the last pixel inside, not one past it. On an available area
    // of 1920 by 1040 at the origin they are 1919 and 1039, so the viewer stands at 1519, 480 and
    // its height of 530 ends about 30 pixels above the bottom.
    add_menu_item(research, item::HelpUsMI, QStringLiteral("Help Us!"), this, [this, context] {
        const QRect area = window_.screen()->availableGeometry();
        show_text_viewer(window_, "Velmora 2 : Companies Database",
                         read_installation_text(*context, "appeal.txt"), 400, 530,
                         area.right() - 400, area.bottom() - 559);
    })->setVisible(false);
    RefreshTSFilesMI =
        add_menu_item(research, item::RefreshTSFilesMI, QStringLiteral("Refresh TS Files"), this,
                      [this] { commands_->RefreshTSFilesMIClick(); });
    RefreshTSFilesMI->setVisible(false);

    // Batch is a menu of its own in the bar, after Research, and is hidden as a whole; its items
    // have no handlers.
    QMenu* batch = add_menu(nullptr, item::BatchMenu, QStringLiteral("Batch"));
    add_menu_item(batch, item::LoadScriptMI, QStringLiteral("Load Script"));
    add_menu_item(batch, item::WriteScriptMI, QStringLiteral("Write Script"));
    add_menu_item(batch, item::ReferenceGuideMI, QStringLiteral("Reference Guide"));
    batch->menuAction()->setVisible(false);
}

// --- What the menu items do ----------------------------------------------------------------------

void main_menus::open_document(const char* command)
{
    // A command without a document is passed over silently, so a misspelt key in one of the menus
    // shows up only as an item that does nothing.
    const help_document* document = find_help_document(command);
    if (document == nullptr)
        return;
    // An empty message means there is nothing to tell the user; the result is judged by its
    // message alone.
    const help_open_result result = open_help_document(services_, *document);
    if (!result.message.empty())
        platform::show_message(result.message);
}

// Differs from open_document in taking a finished address, with no lookup by command.
void main_menus::open_maker_link(const std::string& address)
{
    const help_open_result result = open_in_browser(services_, address);
    if (!result.message.empty())
        platform::show_message(result.message);
}

// --- Web Links -----------------------------------------------------------------------------------

void main_menus::build_web_links()
{
    // Call this after the constructor and once the setup links are loaded. It appends without
    // clearing, so a second call would list the links again.
    const setup_links& links = services_.lists().links();
    // The position in this array is the list number given to open_links_item, which maps 0 to
    // news, 1 to company and the rest to broker links. The two orders must be changed together.
    const std::pair<QMenu*, const std::vector<web_link>*> lists[] = {
        {NewsMI, &links.news_source_links},
        {CompanyInfoMI, &links.company_info_links},
        {OnlineBrokerageMI, &links.broker_info_links},
    };
    for (int list = 0; list < 3; ++list) {
        const auto& [menu, items] = lists[list];
        for (std::size_t index = 0; index < items->size(); ++index) {
            // The handler keeps the two numbers, not the address, and the address is looked up at
            // the click. In each pair, first is the caption and second the address.
            QAction* link = add_menu_item(menu, item::WebLinkMI,
                                          main_menu_caption((*items)[index].first), this,
                                          [this, list, index] { open_links_item(index, list); });
            // All links share one object name, so this index tells them apart within their own
            // submenu.
            link->setData(static_cast<int>(index));
        }
    }
}

void main_menus::open_links_item(std::size_t index, int list)
{
    const setup_links& all = services_.lists().links();
    const std::vector<web_link>& links = list == 0   ? all.news_source_links
                                         : list == 1 ? all.company_info_links
                                                     : all.broker_info_links;
    // The index dates from when the menu was built; if the list is shorter by now, the click is
    // dropped instead of reading past its end.
    if (index >= links.size())
        return;
    // The browser started here is the user's to close: it is not among the child processes.
    // An opener that gives up (no web browser) is said with the address, as for every page.
    const std::string& address = links[index].second;
    // A failure goes to the log here, not to a message box as with the maker's links.
    if (!open_page(services_.jobs(), address).started)
        log_error("Web Links : could not open " + address);
}

// --- The button panel ----------------------------------------------------------------------------

void main_menus::build_button_panel(QWidget& central)
{
    ButtonPanel = new QWidget(&central);
    ButtonPanel->setObjectName(item::ButtonPanel.qt());
    // Without tracking, Qt reports mouse moves only while a button is held, and eventFilter would
    // not notice the pointer leaving the picture buttons for the bare panel.
    ButtonPanel->setMouseTracking(true);
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(2);

    TutorialBtn = main_picture_button(ButtonPanel, item::TutorialBtn, QStringLiteral("Start Tutorial"),
                                      QStringLiteral("Learn about the Stock Market"),
                                      QStyle::SP_DialogHelpButton);
    SummaryBtn = main_picture_button(ButtonPanel, item::SummaryBtn, QStringLiteral("Market News"),
                                     QStringLiteral("Today's movers and news headlines"),
                                     QStyle::SP_FileDialogInfoView);
    PortfolioBtn = main_picture_button(ButtonPanel, item::PortfolioBtn, QStringLiteral("Portfolio"),
                                       QStringLiteral("View your trading interests"),
                                       QStyle::SP_DirHomeIcon);
    NewPortfolioBtn = main_picture_button(ButtonPanel, item::NewPortfolioBtn,
                                          QStringLiteral("New Portfolio"),
                                          QStringLiteral("Create a new user Portfolio"),
                                          QStyle::SP_FileDialogNewFolder);
    CompaniesBtn = main_picture_button(ButtonPanel, item::CompaniesBtn, QStringLiteral("Research"),
                                       QStringLiteral("Look for specific information"),
                                       QStyle::SP_FileDialogContentsView);
    // Disabling the action greys the button too and keeps triggered from firing, so the handler
    // connected to it below stays idle.
    CompaniesBtn->defaultAction()->setEnabled(false);
    for (QToolButton* button :
         {TutorialBtn, SummaryBtn, PortfolioBtn, NewPortfolioBtn, CompaniesBtn}) {
        row->addWidget(button);
        // Only the picture buttons are watched for the pointer entering them; Start and Stop do
        // not take the focus that way.
        button->installEventFilter(this);
    }
    // The stretch takes up the spare width and pushes the data-capture group to the right edge.
    row->addStretch(1);

    auto* capture_label = new QLabel(QStringLiteral("Data-Capture"), ButtonPanel);
    capture_label->setObjectName(item::DataCaptureLabel.qt());
    row->addWidget(capture_label);
    auto* capture_buttons = new QVBoxLayout;
    capture_buttons->setSpacing(2);
    StartDataGatherButton =
        main_plain_button(ButtonPanel, item::StartDataGatherButton, QStringLiteral("Start"));
    StopDataGatherButton =
        main_plain_button(ButtonPanel, item::StopDataGatherButton, QStringLiteral("Stop"));
    capture_buttons->addWidget(StartDataGatherButton);
    capture_buttons->addWidget(StopDataGatherButton);
    row->addLayout(capture_buttons);
    // Both wait for the Data Capture window (show_data_capture_state).
    StartDataGatherButton->defaultAction()->setEnabled(false);
    StopDataGatherButton->defaultAction()->setEnabled(false);

    // With this object as the connection's context, Qt drops the connection when the object is
    // destroyed, so no handler runs on a dead one. The parameter is auto because each lambda has
    // its own type.
    const auto on = [this](QToolButton* button, auto command) {
        connect(button->defaultAction(), &QAction::triggered, this, command);
    };
    // The focus goes back to the grid first and the command runs after it; the other picture
    // buttons keep the same order.
    on(TutorialBtn, [this] {
        host_.ResetButtonFocus();
        open_document("TutorialBtnClick");
    });
    on(SummaryBtn, [this] {
        host_.ResetButtonFocus();
        // Going through the menu item keeps one handler for both ways of opening the window.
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
    // The layout must already exist, as it is used without a check. addWidget appends, so the
    // panel comes after whatever the layout holds at this moment.
    central.layout()->addWidget(ButtonPanel);
}

// Moves the keyboard focus with the pointer: entering an enabled picture button focuses it, and
// moving over a part of the panel without a button gives the focus back to the grid. It only
// observes, so the events still reach their widgets.
bool main_menus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == ButtonPanel) {
        if (type == QEvent::MouseMove) {
            // The position is relative to the watched widget, here the panel itself, which is what
            // childAt expects.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // The cast gives null both for bare panel, where childAt finds nothing, and for a
            // child that is no tool button, such as the label. Start and Stop do count as buttons,
            // so the focus is left alone over them.
            if (qobject_cast<QToolButton*>(ButtonPanel->childAt(at)) == nullptr)
                host_.ResetButtonFocus();
        }
        return false;
    }
    // The picture button under the pointer takes the focus.
    auto* button = qobject_cast<QToolButton*>(watched);
    // The enabled check keeps the greyed Research button from taking the focus.
    if (button != nullptr && type == QEvent::Enter && button->isEnabled())
        button->setFocus(Qt::MouseFocusReason);
    return QObject::eventFilter(watched, event);
}

// --- Data capture --------------------------------------------------------------------------------

void main_menus::show_data_capture_attached(bool attached)
{
    // Touches the menu item only; the Start and Stop buttons are brought up to date by
    // show_data_capture_state.
    DataCaptureMI->setEnabled(attached);
}

// Nothing is remembered here: both buttons are worked out afresh from the host, so call this after
// any change that could affect them. A closing window counts as having no control, which greys
// both.
void main_menus::show_data_capture_state()
{
    data_capture_control* capture = host_.closing() ? nullptr : host_.data_capture();
    // The null test comes first and && stops there, so a missing control is not asked for its
    // state.
    StartDataGatherButton->defaultAction()->setEnabled(capture != nullptr &&
                                                       capture->start_enabled());
    StopDataGatherButton->defaultAction()->setEnabled(capture != nullptr &&
                                                      capture->stop_enabled());
}

// Checks the state again before acting, since it may have changed after the buttons were last
// updated. For a start only start_enabled() counts, for a stop only stop_enabled(); if the check
// fails, nothing happens, not even the window coming up.
void main_menus::start_or_stop_capture(bool start)
{
    data_capture_control* capture = host_.data_capture();
    if (capture == nullptr || host_.closing() ||
        !(start ? capture->start_enabled() : capture->stop_enabled()))
        return;
    bring_up_main_window_part(capture->capture_window());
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
    // The window owns this menu, but it is not part of the menu bar; grid_popup() gives it to the
    // code that opens it.
    StocksGridPopup = new QMenu(&window_);
    StocksGridPopup->setObjectName(item::StocksGridPopup.qt());
    // Takes element 0 of the selection without testing for one. That relies on
    // show_grid_popup_share(false) having greyed the item when the popup opens over no share.
    add_menu_item(StocksGridPopup, item::ShowChartPMI, QStringLiteral("Show Chart"), this, [this] {
        controls_.charts.open_stock_chart(&window_, services_.shares().selected()[0]);
    });
    add_menu_item(StocksGridPopup, item::NewsFilePMI, QStringLiteral("News Archive"), this,
                  [this] { show_news_archive(services_); });
    StocksGridPopup->addSeparator();
    add_menu_item(StocksGridPopup, item::CompanyProfilePMI, QStringLiteral("Company Profile"), this,
                  [this] { show_company_reports(services_); });
    add_menu_item(StocksGridPopup, item::FinancialsPMI, QStringLiteral("Financials"), this,
                  [this] { topic_search(services_, "FINANCIALS"); });
    // The position of this call puts the research entries between Financials and the next
    // separator.
    build_research_popup_items();
    StocksGridPopup->addSeparator();
    QMenu* debug = add_menu(StocksGridPopup, item::DebugPMI, QStringLiteral("Debug"));
    debug->menuAction()->setVisible(false);
    // Makes a handler from one of the URL functions. The selection and the market are read at the
    // click, so a menu built once serves whichever share is selected then; elements 1 and 2 of the
    // selection together with the market give the quote symbol.
    const auto quote_page = [this](std::string (*page)(std::string_view)) {
        return [this, page] {
            const auto selected = services_.shares().selected();
            open_with_desktop(services_.context(),
                              page(quote_symbol_for(services_.context().market(), selected[1],
                                                    selected[2])));
        };
    };
    add_menu_item(debug, item::YahooChartPMI, QStringLiteral("Yahoo Chart"), this,
                  quote_page(&quote_chart_url));
    add_menu_item(debug, item::YahooProfilePMI, QStringLiteral("Yahoo Profile"), this,
                  quote_page(&quote_profile_url));
    // Does not use the selected share: it opens one page for each address in the list, one after
    // another.
    add_menu_item(debug, item::StocksListsPMI, QStringLiteral("Stocks Lists"), this, [this] {
        for (const auto& page : index_constituent_urls())
            open_with_desktop(services_.context(), page);
    });
    // Update Stocks Lists has no command: the share list is a file of the installation.
    add_menu_item(debug, item::UpdateStocksListsPMI, QStringLiteral("Update Stocks Lists"));
}

// Call this each time before the popup opens, as the state stays from the last time. It sets only
// the top-level entries; a greyed submenu cannot be opened, so its items need no change. Hidden
// entries stay hidden, but a top-level item meant to stay disabled would be enabled here.
void main_menus::show_grid_popup_share(bool chosen)
{
    // Every item of the menu works on the share, the Debug menu's as well.
    for (QAction* entry : StocksGridPopup->actions())
        entry->setEnabled(chosen);
}

// Turns the table into popup entries that start hidden. A row with a parent goes into that
// parent's submenu, made on first use; a row without one goes straight into the popup.
void main_menus::build_research_popup_items()
{
    std::map<std::string, QMenu*> parents;
    for (const hidden_research_item& research : hidden_research_items) {
        const std::string category = research.category;
        // A std::function, so that the lawsuits row can swap in a different lambda under the same
        // variable. The category is captured as a copy because the local ends with this pass of
        // the loop.
        std::function<void()> command = [this, category] { topic_search(services_, category); };
        if (category == "LAWSUITS")
            command = [this] { lawsuits_search(services_); };
        QMenu* menu = StocksGridPopup;
        if (*research.parent != '\0') {
            // operator[] inserts a null pointer for a new name, and the reference lets the
            // assignment below store the menu in the map. The first "Risk Profile" row creates the
            // submenu; the next three find it and reuse it.
            QMenu*& parent = parents[research.parent];
            if (parent == nullptr) {
                parent = StocksGridPopup->addMenu(QString::fromLatin1(research.parent));
                parent->menuAction()->setVisible(false);
                // Here the name goes on the menu's action, not on the QMenu as in add_menu.
                // Submenus and top-level items thus share one name on their actions, and a single
                // search for it finds all 13 hidden entries: five submenus and eight items.
                parent->menuAction()->setObjectName(item::HiddenResearchPMI.qt());
            }
            menu = parent;
        }
        const bool top = menu == StocksGridPopup;
        QAction* action = add_menu_item(
            menu, top ? item::HiddenResearchPMI : item::HiddenResearchItemPMI,
            QString::fromLatin1(research.caption), this, std::move(command));
        // Only top-level items are hidden themselves. "Expenditure" is hidden directly, while
        // "Lawsuits" stays visible inside the hidden Risk Profile submenu, so showing that
        // submenu's action brings out its whole content.
        action->setVisible(!top);
    }
}

