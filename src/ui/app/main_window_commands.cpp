// The main window's commands: the System, Research and Batch menus, the button panel with the
// data-capture buttons, the status bar and its clock, the regional settings and the refresh of
// the index time-series files.
#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>
#include <mutex>

#include "app/stocks_grid.h"
#include "app/window_layout.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/data_capture_control.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/main_window.h"
#include "ui/common/standard_icons.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

// The widths the status panels are given at the least; each grows to its longest text.
constexpr std::array<int, run_state::status_panels> status_panel_widths = {100, 100, 120,
                                                                               110, 50};
const std::array<const char*, run_state::status_panels> status_panel_longest_texts = {
    "Datacapture : OFF", "Processing : OFF", "System Health : GOOD", "Uptime : 00:00:00",
    "Current User : ANONYMOUS"};

// The main window's width at the least, and its height at the least.
constexpr int main_form_width = 620;
constexpr int main_form_min_height = 300;

// Room in a status panel beside its text: the sunken frame and a pixel of air on each side.
// No more, so that six panels fit the width of a 720-pixel screen.
constexpr int status_panel_padding = 4;
// The codes of the regions the Regional Settings menu chooses.
constexpr std::array<const char*, 3> region_codes = {"UK", "US", "EU"};

QToolButton* picture_button(QWidget* parent, const char* name, const QString& caption,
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

QToolButton* plain_button(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setDefaultAction(new QAction(caption, button));
    button->setObjectName(QString::fromLatin1(name));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedSize(75, 25);
    return button;
}

} // namespace

// --- Menus -------------------------------------------------------------------------------------

void TMain::build_system_menu()
{
    SystemMenu = menuBar()->addMenu(QStringLiteral("System"));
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
    build_archive_items();

    // Windows that are not part of the program yet: their items stay disabled until they are.
    DataCaptureMI->setEnabled(false);

    connect(UK1, &QAction::triggered, this, &TMain::UK1Click);
    connect(USAMI, &QAction::triggered, this, &TMain::USAMIClick);
    connect(EUMI, &QAction::triggered, this, &TMain::EUMIClick);
    connect(MarketSummaryMI, &QAction::triggered, this, &TMain::MarketSummaryMIClick);
    connect(DataCaptureMI, &QAction::triggered, this, &TMain::DataCaptureMIClick);
    connect(TaskProcessorMI, &QAction::triggered, this, &TMain::TaskProcessorMIClick);
}

void TMain::build_research_items()
{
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

    BatchMenu = menuBar()->addMenu(QStringLiteral("Batch"));
    LoadScriptMI = BatchMenu->addAction(QStringLiteral("Load Script"));
    WriteScriptMI = BatchMenu->addAction(QStringLiteral("Write Script"));
    ReferenceGuideMI = BatchMenu->addAction(QStringLiteral("Reference Guide"));
    BatchMenu->menuAction()->setVisible(false);
}

// --- Button panel ------------------------------------------------------------------------------

void TMain::build_button_panel(QWidget* central)
{
    ButtonPanel = new QWidget(central);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    ButtonPanel->setMouseTracking(true);
    auto* row = new QHBoxLayout(ButtonPanel);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(2);

    TutorialBtn = picture_button(ButtonPanel, "TutorialBtn", QStringLiteral("Start Tutorial"),
                                 QStringLiteral("Learn about the Stock Market"),
                                 QStyle::SP_DialogHelpButton);
    SummaryBtn = picture_button(ButtonPanel, "SummaryBtn", QStringLiteral("Market News"),
                                QStringLiteral("Today's movers and news headlines"),
                                QStyle::SP_FileDialogInfoView);
    PortfolioBtn = picture_button(ButtonPanel, "PortfolioBtn", QStringLiteral("Portfolio"),
                                  QStringLiteral("View your trading interests"),
                                  QStyle::SP_DirHomeIcon);
    NewPortfolioBtn = picture_button(ButtonPanel, "NewPortfolioBtn",
                                     QStringLiteral("New Portfolio"),
                                     QStringLiteral("Create a new user Portfolio"),
                                     QStyle::SP_FileDialogNewFolder);
    CompaniesBtn = picture_button(ButtonPanel, "CompaniesBtn", QStringLiteral("Research"),
                                  QStringLiteral("Look for specific information"),
                                  QStyle::SP_FileDialogContentsView);
    CompaniesBtn->defaultAction()->setEnabled(false);
    for (QToolButton* button :
         {TutorialBtn, SummaryBtn, PortfolioBtn, NewPortfolioBtn, CompaniesBtn}) {
        row->addWidget(button);
        button->installEventFilter(this);
    }
    row->addStretch(1);

    DataCaptureLabel = new QLabel(QStringLiteral("Data-Capture"), ButtonPanel);
    DataCaptureLabel->setObjectName(QStringLiteral("DataCaptureLabel"));
    row->addWidget(DataCaptureLabel);
    auto* capture_buttons = new QVBoxLayout;
    capture_buttons->setSpacing(2);
    StartDataGatherButton = plain_button(ButtonPanel, "StartDataGatherButton",
                                         QStringLiteral("Start"));
    StopDataGatherButton = plain_button(ButtonPanel, "StopDataGatherButton", QStringLiteral("Stop"));
    capture_buttons->addWidget(StartDataGatherButton);
    capture_buttons->addWidget(StopDataGatherButton);
    row->addLayout(capture_buttons);
    // Both wait for the Data Capture window (set_data_capture_control).
    StartDataGatherButton->defaultAction()->setEnabled(false);
    StopDataGatherButton->defaultAction()->setEnabled(false);

    connect(TutorialBtn->defaultAction(), &QAction::triggered, this, &TMain::TutorialBtnClick);
    connect(SummaryBtn->defaultAction(), &QAction::triggered, this, &TMain::SummaryBtnClick);
    connect(PortfolioBtn->defaultAction(), &QAction::triggered, this, &TMain::PortfolioBtnClick);
    connect(CompaniesBtn->defaultAction(), &QAction::triggered, this, &TMain::CompaniesBtnClick);
    connect(NewPortfolioBtn->defaultAction(), &QAction::triggered, this,
            &TMain::NewPortfolioBtnClick);
    connect(StartDataGatherButton->defaultAction(), &QAction::triggered, this,
            &TMain::StartDataGatherButtonClick);
    connect(StopDataGatherButton->defaultAction(), &QAction::triggered, this,
            &TMain::StopDataGatherButtonClick);
    ButtonPanel->installEventFilter(this);
    central->layout()->addWidget(ButtonPanel);
}

// --- Status bar and timers ---------------------------------------------------------------------

void TMain::build_status_bar()
{
    const QFontMetrics metrics(statusBar()->font());
    for (int panel = 0; panel < run_state::status_panels; ++panel) {
        const auto at = static_cast<std::size_t>(panel);
        auto* label = new QLabel(platform::cp1252_to_qstring(services_.run().status_text(panel)));
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int text_width =
            metrics.horizontalAdvance(QString::fromLatin1(status_panel_longest_texts[at])) +
            status_panel_padding;
        label->setMinimumWidth(std::max(status_panel_widths[at], text_width));
        statusBar()->addPermanentWidget(label, panel == run_state::status_panels - 1 ? 1 : 0);
        StatusPanels[at] = label;
    }
    // Hidden until the window's width is fixed (fix_window_width), which gives it its room.
    RegionPanel = new QLabel;
    RegionPanel->setObjectName(QStringLiteral("RegionPanel"));
    RegionPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    RegionPanel->hide();
    statusBar()->addPermanentWidget(RegionPanel);
    statusBar()->setSizeGripEnabled(false);
}

void TMain::build_timers()
{
    ClockDisplayTimer = new QTimer(this);
    ClockDisplayTimer->setObjectName(QStringLiteral("ClockDisplayTimer"));
    ClockDisplayTimer->setInterval(1000);
    connect(ClockDisplayTimer, &QTimer::timeout, this, &TMain::ClockDisplayTimerTimer);

    UpdateMoversTimer = new QTimer(this);
    UpdateMoversTimer->setObjectName(QStringLiteral("UpdateMoversTimer"));
    UpdateMoversTimer->setInterval(60000);
    connect(UpdateMoversTimer, &QTimer::timeout, this, &TMain::UpdateMoversTimerTimer);

    UpdatePortfolioTimer = new QTimer(this);
    UpdatePortfolioTimer->setObjectName(QStringLiteral("UpdatePortfolioTimer"));
    UpdatePortfolioTimer->setInterval(60000);
    connect(UpdatePortfolioTimer, &QTimer::timeout, this, &TMain::UpdatePortfolioTimerTimer);
}

void TMain::fix_window_width()
{
    // The window's width is fixed. 620 pixels held the five status panels in the fonts the
    // form was drawn for; the panels here take their texts' widths, and the window is as wide
    // as they and the button panel need, never narrower than 620.
    // The region panel, hidden most of the time, has its room in that width all along: the last
    // panel, which stretches, holds it while the panel is hidden, and the window keeps its width
    // when the panel shows. The panel names the region in full where the screen has room for
    // the window with that text, else by its code alone, the full text in its tip.
    const QFontMetrics metrics(RegionPanel->font());
    int widest_notice = 0;
    int widest_code = 0;
    for (const char* code : region_codes) {
        widest_notice =
            std::max(widest_notice, metrics.horizontalAdvance(region_panel_text(code, true)));
        widest_code =
            std::max(widest_code, metrics.horizontalAdvance(region_panel_text(code, false)));
    }
    // The other panels, and the room between them and the region panel.
    const int others =
        statusBar()->sizeHint().width() + std::max(0, statusBar()->layout()->spacing());
    const int least = std::max(main_form_width, ButtonPanel->sizeHint().width() + 8);
    const int in_full = std::max(least, others + widest_notice + status_panel_padding);
    // In full where the window then takes at most nine tenths of the screen's width: room for
    // its frame and to move it.
    region_in_full_ = in_full * 10 <= screen()->availableGeometry().width() * 9;
    const int region_width = (region_in_full_ ? widest_notice : widest_code) + status_panel_padding;
    RegionPanel->setMinimumWidth(region_width);
    setFixedWidth(std::max(least, others + region_width));
    setMinimumHeight(main_form_min_height);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show_region_notice();
}

QString TMain::region_panel_text(const std::string& code, bool in_full)
{
    const QString name = QString::fromStdString(code);
    return in_full ? QStringLiteral("Region : ") + name : name;
}

// --- The clock ---------------------------------------------------------------------------------

void TMain::ClockDisplayTimerTimer()
{
    if (!isVisible())
        return;
    ClockDisplayTimer->stop();
    try {
        services_.run().set_status_text(3, uptime_text(services_.run().start_time(), platform::Now()));
    } catch (...) {
        log_error("main : clock update error");
    }
    if (!closing_)
        ClockDisplayTimer->start();
}

// --- Buttons and focus -------------------------------------------------------------------------

void TMain::ResetButtonFocus()
{
    // The picture buttons keep the window-text colour; the grid takes the keyboard focus (or
    // will have it when the window is next active).
    if (StocksGrid != nullptr)
        StocksGrid->setFocus(Qt::OtherFocusReason);
}

void TMain::SummaryBtnClick()
{
    ResetButtonFocus();
    MarketSummaryMIClick();
}

void TMain::CompaniesBtnClick()
{
    ResetButtonFocus();
}

bool TMain::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    auto* button = qobject_cast<QToolButton*>(watched);
    if (button != nullptr && button->parentWidget() == ButtonPanel &&
        button != StartDataGatherButton && button != StopDataGatherButton) {
        // The picture button under the pointer takes the focus.
        if (type == QEvent::Enter && button->isEnabled())
            button->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (watched == ButtonPanel || watched == StringGridBox) {
        if (type == QEvent::MouseMove) {
            auto* panel = static_cast<QWidget*>(watched);
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            if (qobject_cast<QToolButton*>(panel->childAt(at)) == nullptr)
                ResetButtonFocus();
        }
        return false;
    }
    if (StocksGrid != nullptr && watched == StocksGrid->viewport()) {
        switch (type) {
        case QEvent::Wheel:
            // The wheel neither scrolls the grid nor moves its current cell; the scroll bar and
            // the keyboard still do.
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
            ResetButtonFocus();
            return false;
        case QEvent::MouseButtonRelease:
            StocksGridMouseUp(static_cast<QMouseEvent*>(event));
            return false;
        default:
            return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- Data capture ------------------------------------------------------------------------------

void TMain::set_data_capture_control(data_capture_control* control)
{
    data_capture_ = control;
    DataCaptureMI->setEnabled(control != nullptr);
    DataCaptureStateChanged();
}

void TMain::DataCaptureStateChanged()
{
    const bool attached = data_capture_ != nullptr && !closing_;
    StartDataGatherButton->defaultAction()->setEnabled(attached && data_capture_->start_enabled());
    StopDataGatherButton->defaultAction()->setEnabled(attached && data_capture_->stop_enabled());
}

void TMain::StartDataGatherButtonClick()
{
    if (data_capture_ == nullptr || closing_ || !data_capture_->start_enabled())
        return;
    if (QWidget* window = data_capture_->capture_window())
        window->show();
    data_capture_->start(this);
    // A refused start leaves the Data Capture window's Start enabled, and so this one.
    DataCaptureStateChanged();
}

void TMain::StopDataGatherButtonClick()
{
    if (data_capture_ == nullptr || closing_ || !data_capture_->stop_enabled())
        return;
    if (QWidget* window = data_capture_->capture_window())
        window->show();
    data_capture_->stop(this);
    DataCaptureStateChanged();
}

void TMain::DataCaptureMIClick()
{
    if (data_capture_ == nullptr)
        return;
    if (QWidget* window = data_capture_->capture_window()) {
        window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        window->show();
        window->raise();
    }
}

void TMain::TaskProcessorMIClick()
{
    if (task_processor_window == nullptr)
        return;
    QWidget* window = task_processor_window;
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window->show();
    window->raise();
}

// --- System menu -------------------------------------------------------------------------------

void TMain::UK1Click()
{
    context().set_region(market_region::uk);
    show_region_notice();
}

void TMain::USAMIClick()
{
    context().set_region(market_region::us);
    show_region_notice();
}

void TMain::EUMIClick()
{
    context().set_region(market_region::eu);
    show_region_notice();
}

void TMain::show_region_notice()
{
    if (RegionPanel == nullptr)
        return;
    // The setup's region is in the tip.
    const std::string notice = context().region_notice();
    RegionPanel->setText(notice.empty()
                             ? QString()
                             : region_panel_text(context().region_code(), region_in_full_));
    RegionPanel->setToolTip(QString::fromLatin1(notice.c_str()));
    RegionPanel->setVisible(!notice.empty());
}

void TMain::ShutdownMIClick()
{
    close();
}

void TMain::MarketSummaryMIClick()
{
    if (market_summary_window == nullptr)
        return;
    market_summary_window->show();
    market_summary_window->raise();
}

// --- Portfolios --------------------------------------------------------------------------------

void TMain::NewPortfolioBtnClick()
{
    ResetButtonFocus();
    const std::string& install_dir = context().install_dir();
    const std::string path = TCreateNewPortfolio::ask(
        this, install_dir, [this](const std::string& name) { return services_.portfolios().name_taken(name); });
    if (path.empty())
        return;  // left without creating one
    try {
        if (!services_.portfolios().add_new_portfolio(path, install_dir))
            log_error("New portfolio : " + path + " : a portfolio of that name is loaded already");
        else if (portfolio_window != nullptr)
            portfolio_window->PortfoliosChanged();
    } catch (const std::exception& e) {
        log_error(std::string("New portfolio : ") + e.what());
        platform::show_error("The new portfolio cannot be read back: " + path);
    }
}

void TMain::UpdatePortfolioTimerTimer()
{
    // One pass at a time; the next starts a whole interval after this one ends.
    UpdatePortfolioTimer->stop();
    try {
        services_.update_all_trade_positions();
    } catch (...) {
        log_error("update portfolio : error : update trade position");
    }
    if (!closing_)
        UpdatePortfolioTimer->start();
}
