#pragma once
// The main window: the form of the program's hub. The registries, locks and services live in
// main_services (src/app), which whoever builds the window makes first and keeps until the
// window has gone; the window runs the start-up sequence over them, makes the long-lived windows, and holds the grid, menus, buttons, status bar, timers
// and the window layout. What the other windows ask of the program is answered by small
// controls made here, one per family of windows (stock_chart_control, portfolio_control,
// market_summary_control, archive_windows_control, web_agents_control, data_reader_control),
// each reaching the services and the program context rather than this window; the long
// commands are long_commands_control's. The form's parts are found by their object names.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_services.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "ui/app/program_pictures.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QTableView;
class QTimer;
class QToolButton;
class TSplash2Form;
class data_capture_control;
class long_commands;
class long_commands_control;
class stocks_grid_model;
class TDataReader;
class TTaskProcessor;
class TMarketSummary;
class TPortfolioForm;
class archive_windows_control;
class market_summary_control;
class portfolio_control;
class stock_chart_control;
class web_agents_control;

class TMain : public QMainWindow, public pictured_program, private startup_host {
    Q_OBJECT
public:
    // `services` outlive the window: its destruction still ends their jobs and threads.
    explicit TMain(main_services& services, QWidget* parent = nullptr);
    ~TMain() override;

    program_context& context() override { return services_.context(); }
    // The stock charts, and what the portfolio window and the Task Processor ask of the
    // program.
    stock_chart_control& charts() override { return *charts_; }
    portfolio_control& portfolios() { return *portfolios_; }
    // Refresh TS Files, Build Concept Lists, Process All News Stats and Check for Update.
    long_commands_control& commands() { return *commands_; }
    // The long-lived windows: each null until the start-up makes it and from its close at
    // shutdown on.
    long_lived_windows windows() const override
    {
        return {data_reader_window, task_processor_window, market_summary_window, portfolio_window};
    }

    // The start-up could not go on (no share list): the program ends through its normal
    // close, and the process ends with a failure code.
    bool start_failed() const { return start_failed_; }

private:
    // The form's parts; tests and the pictures find them by their object names.
    // --- Controls -----------------------------------------------------------------------------
    QMenu* TutorialsMenu = nullptr;
    QMenu* LessonsMI = nullptr;
    QAction* IntroductionMI = nullptr;
    QAction* MarketsMI = nullptr;
    QAction* StocksandSharesMI = nullptr;
    QAction* BondsGiltsCommoditiesMI = nullptr;
    QAction* DerivativesOptionsMI = nullptr;
    QAction* AnalysisMI = nullptr;
    QAction* TradingMI = nullptr;
    QAction* StrategyMI = nullptr;
    QAction* GlossaryMI = nullptr;
    QAction* FAQMI = nullptr;
    QAction* WhatisthisMI = nullptr;
    QAction* ShutdownMI = nullptr;

    QMenu* SystemMenu = nullptr;
    QMenu* RegionalSettingsMI = nullptr;
    QAction* UK1 = nullptr;
    QAction* USAMI = nullptr;
    QAction* EUMI = nullptr;  // "Europe"
    QAction* MarketSummaryMI = nullptr;
    QAction* DataCaptureMI = nullptr;
    QAction* TaskProcessorMI = nullptr;
    QAction* SystemManagerMI = nullptr;  // disabled
    QMenu* DataUtilitiesMI = nullptr;
    QAction* ImportDataMI = nullptr;
    QAction* DataIntegrityMI = nullptr;
    QMenu* CreateNewFilesMI = nullptr;
    QAction* SingleStockCreateMI = nullptr;
    QAction* MultiStockCreateMI = nullptr;

    QMenu* HelpMenu = nullptr;
    QAction* AutoArrangeMI = nullptr;
    QAction* SearchMI = nullptr;
    QMenu* LinksMI = nullptr;            // "Web Links"
    QMenu* NewsMI = nullptr;             // "News Sources"
    QMenu* CompanyInfoMI = nullptr;      // "Company Info"
    QMenu* OnlineBrokerageMI = nullptr;  // "Online Brokerage"
    QAction* ProductInfoMI = nullptr;
    QAction* ContactMI = nullptr;
    QAction* WebsiteMI = nullptr;
    QAction* SendFeedbackMI = nullptr;  // hidden
    QAction* CheckforUpdateMI = nullptr;

    QMenu* ResearchMenu = nullptr;
    QAction* WebAgentMI = nullptr;          // disabled
    QAction* NewsBuilderMI = nullptr;       // hidden, disabled
    QAction* DatabaseBuilderMI = nullptr;   // hidden, disabled
    QAction* ProcessAllNewsDefaultMI = nullptr;  // hidden
    QAction* ProcessAllNewsStatsMI = nullptr;    // hidden
    QAction* BuildConceptListsMI = nullptr;      // hidden
    QAction* BatchEODDownloaderMI = nullptr;
    QMenu* DatabaseMI = nullptr;            // hidden
    QAction* CreateQueryMI = nullptr;
    QAction* DataMiningMI = nullptr;
    QAction* Visualise3DMI = nullptr;
    QAction* UploadPriceDataMI = nullptr;   // hidden
    QAction* HelpUsMI = nullptr;  // hidden
    QAction* RefreshTSFilesMI = nullptr;    // hidden

    QMenu* BatchMenu = nullptr;  // hidden, with its three items
    QAction* LoadScriptMI = nullptr;
    QAction* WriteScriptMI = nullptr;
    QAction* ReferenceGuideMI = nullptr;

    // The button panel: five picture buttons, then the two data-capture buttons.
    QWidget* ButtonPanel = nullptr;
    QToolButton* TutorialBtn = nullptr;
    QToolButton* SummaryBtn = nullptr;
    QToolButton* PortfolioBtn = nullptr;
    QToolButton* NewPortfolioBtn = nullptr;
    QToolButton* CompaniesBtn = nullptr;  // "Research", disabled
    QLabel* DataCaptureLabel = nullptr;
    QToolButton* StartDataGatherButton = nullptr;
    QToolButton* StopDataGatherButton = nullptr;

    // The monitored-stocks grid in its group box.
    QGroupBox* StringGridBox = nullptr;
    // Over the grid while it lists no share: why (the share list gave none).
    QLabel* StocksGridNotice = nullptr;
    QTableView* StocksGrid = nullptr;
    stocks_grid_model* StocksGridModel = nullptr;
    // The stocks grid's popup menu and its hidden "Debug" submenu.
    QMenu* StocksGridPopup = nullptr;
    QAction* ShowChartPMI = nullptr;
    QAction* NewsFilePMI = nullptr;
    QAction* CompanyProfilePMI = nullptr;
    QAction* FinancialsPMI = nullptr;
    QMenu* DebugPMI = nullptr;
    QAction* YahooChartPMI = nullptr;
    QAction* YahooProfilePMI = nullptr;
    QAction* StocksListsPMI = nullptr;
    QAction* UpdateStocksListsPMI = nullptr;

    std::array<QLabel*, run_state::status_panels> StatusPanels{};
    // Shown only while the region in force is not the setup's (program_context::region_notice):
    // a region chosen here, or kept from the last run's layout, moves the data-source folder
    // and the charts' date format, and the user sees which region that is.
    QLabel* RegionPanel = nullptr;
    // The region panel says "Region : US" where the screen has room for it, else "US".
    bool region_in_full_ = true;

    QTimer* ClockDisplayTimer = nullptr;   // 1000 ms
    QTimer* UpdateMoversTimer = nullptr;   // 60000 ms
    // Revalues the open trades of every portfolio while capture runs; 60000 ms between the
    // end of one pass and the start of the next.
    QTimer* UpdatePortfolioTimer = nullptr;

    // The long-lived windows: null until the start-up makes them and from their close at
    // shutdown on.
    TDataReader* data_reader_window = nullptr;
    TTaskProcessor* task_processor_window = nullptr;
    TMarketSummary* market_summary_window = nullptr;
    TPortfolioForm* portfolio_window = nullptr;

public:
    // The screen area Auto Arrange works in; the screen's available area when unset (tests
    // set a screen size here).
    std::optional<QRect> arrangement_area;

    // --- The Data Capture window ------------------------------------------------------------
    // Attached where the window is created; null until then, and the Start and Stop buttons
    // stay disabled. The control lives with its window, which this window destroys at
    // shutdown.
    void set_data_capture_control(data_capture_control* control);
    data_capture_control* data_capture() const { return data_capture_; }
    // The Start and Stop buttons take the state of the Data Capture window's own: called after
    // either window started or stopped capture.
    void DataCaptureStateChanged();

    // --- Stocks grid --------------------------------------------------------------------------
    // A click on a column title: the rows refilled in that column's order, the direction
    // alternating with every sort, the prices refreshed and the first row's share selected
    // without being painted as selected.
    void SortByColumn(const std::string& title);
    // The header's arrow on the column titled `title`, pointing the sort's way.
    void show_sort_indicator(const std::string& title, bool ascending);
    // The Last Price and Last Update columns from the equities in memory.
    void UpdateGridPrices();
    // The same columns of the rows of these share keys only: capture has recorded ticks for
    // them (told a few times a second, on this thread).
    void UpdateChangedGridPrices(const std::vector<std::string>& keys);
    // No row painted as selected; the selected share stays.
    void ClearGridSelection() override;
    // The keyboard focus back to the grid.
    void ResetButtonFocus();

    // --- Layout and arrangement -------------------------------------------------------------
    void SaveLayout(const std::string& path);
    void LoadLayout(const std::string& path);
    void ShowStartupView();
    // Other programs' windows (browsers, the teletext decoder) are neither shown, hidden nor
    // moved on this platform: these bring the program's own windows along only.
    void ShowChildWindows();
    void HideChildWindows();
    // Forgets the browsers started for the user; they are the user's to close.
    void CloseChildProcesses();

    // --- Research of the selected share -------------------------------------------------------
    // The news archive query for the selected share, through the news-archive endpoints.
    void ShowNewsArchive();
    // Research through the search engines for the selected share: the company name with the
    // category's keywords, or with the words of a text.
    void TopicSearch(const std::string& category);
    void FreeTextSearch(const std::string& text);

public Q_SLOTS:
    // Help documents.
    void TutorialBtnClick();
    void IntroductionMIClick();
    void MarketsMIClick();
    void StocksandSharesMIClick();
    void BondsGiltsCommoditiesMIClick();
    void DerivativesOptionsMIClick();
    void AnalysisMIClick();
    void TradingMIClick();
    void StrategyMIClick();
    void GlossaryMIClick();
    void FAQMIClick();
    // Texts in the text viewer.
    void WhatisthisMIClick();
    void ProductInfoMIClick();
    void HelpUsMIClick();
    // The maker's links.
    void ContactMIClick();
    void WebsiteMIClick();
    void SendFeedbackMIClick();
    // The stock chart of the share selected in the grid.
    void ShowChartPMIClick();
    // Quote-service pages for the selected share and the index constituents.
    void YahooChartPMIClick();
    void YahooProfilePMIClick();
    void StocksListsPMIClick();
    void UpdateStocksListsPMIClick();
    // Web Links: the items built from the setup file's link lists.
    void BuildWebLinksMenus();
    void NewsSourceLinkClick();
    void CompanyInfoLinkClick();
    void OnlineBrokerageLinkClick();

    // Stocks grid.
    void StocksGridMouseUp(QMouseEvent* event);
    void StocksGridContextMenu(const QPoint& at);
    void UpdateMoversTimerTimer();
    // Portfolios: New Portfolio, and the timer's pass over the open trades.
    void NewPortfolioBtnClick();
    void UpdatePortfolioTimerTimer();
    // Commands, buttons and the clock.
    void ClockDisplayTimerTimer();
    void SummaryBtnClick();
    void PortfolioBtnClick();
    void CompaniesBtnClick();
    void StartDataGatherButtonClick();
    void StopDataGatherButtonClick();
    void UK1Click();
    void USAMIClick();
    void EUMIClick();
    void ShutdownMIClick();
    void MarketSummaryMIClick();
    void DataCaptureMIClick();
    void TaskProcessorMIClick();
    void AutoArrangeMIClick();
    // Web agents: the help search, the batch price download, the database query window and
    // the research items of the grid's popup menu.
    void SearchMIClick();
    void BatchEODDownloaderMIClick();
    void CreateQueryMIClick();
    void NewsFilePMIClick();
    void ShowReportPMIClick();
    void FinancialsPMIClick();
    void Lawsuits1Click();
    // The archive windows of System > Data Utilities: Import Historical Data, Data Utilities,
    // Create Single Stock and the Multiple Stock Files Creator.
    void ImportDataMIClick();
    void DataIntegrityMIClick();
    void SingleStockCreateMIClick();
    void MultiStockCreateMIClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // pictured_program
    QMainWindow& main_window() override { return *this; }
    web_agents_control& web_agents() override { return *web_agents_; }
    void select_grid_row(int row) override;
    portfolio_services& portfolio_map() override;

    // startup_host
    void show_splash() override;
    void show_progress(double fraction) override;
    void show_status(const std::string& text) override;
    void close_splash() override;
    void show_share_progress(double fraction, const std::string& status) override;
    void draw_splash_if_due(bool now);
    string_grid& stocks_grid() override;
    void build_web_links_menus() override { BuildWebLinksMenus(); }
    void share_list_missing(const std::string& path) override;
    void share_list_empty(const std::string& message) override;
    void create_long_lived_windows() override;
    void create_portfolio_window() override;
    void show_startup_view() override { ShowStartupView(); }
    void load_layout(const std::string& path) override { LoadLayout(path); }
    void start_stock_initialisation(const string_matrix& rows, int days) override;
    void finish_startup() override;

    void build_archive_items();
    // Ends the archive windows, and the jobs they run, before the job owner goes.
    void close_archive_windows();
    void build_research_popup_items();
    void build_web_agent_items();
    // Ends the web-agent windows before the jobs and entities go.
    void close_web_agent_windows();
    void close_portfolio_window();

    void build_form();
    void build_system_menu();
    void build_research_items();
    void build_button_panel(QWidget* central);
    void build_stocks_grid(QWidget* central);
    void build_status_bar();
    void build_timers();
    void fix_window_width();
    static QString region_panel_text(const std::string& code, bool in_full);
    void show_status_text(int panel, const std::string& text);
    // The region panel from the context's region, at start, after the layout and after each
    // choice of Regional Settings.
    void show_region_notice();
    void open_document(std::string_view command);
    // An address or a file of the installation folder with the desktop opener; a refusal or
    // failure goes to the error log.
    void open_with_desktop(const std::string& target) const;
    // The maker's address in the browser the help pages use; a browser that cannot start is
    // said with the address.
    void open_maker_link(const std::string& address);
    void open_links_item(const std::vector<web_link>& links);
    // Layout and arrangement.
    std::array<QWidget*, layout_window_count> layout_windows();
    QRect screen_area_for_arrangement() const;
    // Shutdown: the main window's close.
    void FormClose();
    void FormShow();
    void arrange_startup_view();
    void FormHide();
    void close_data_capture_window();
    void close_market_summary_window();
    void close_task_processor_window();

    main_services& services_;
    // What the other windows ask of the program; made before the start-up makes the windows,
    // gone after them (they are declared after the services they use).
    std::unique_ptr<archive_windows_control> archive_windows_;
    std::unique_ptr<web_agents_control> web_agents_;
    std::unique_ptr<stock_chart_control> charts_;
    std::unique_ptr<portfolio_control> portfolios_;
    std::unique_ptr<market_summary_control> market_summary_;
    std::unique_ptr<long_commands> long_commands_;
    std::unique_ptr<long_commands_control> commands_;
    bool closing_ = false;
    bool start_failed_ = false;
    bool shut_down_ = false;
    // The start-up ran to its end: only then does the window layout describe the windows.
    bool startup_completed_ = false;
    // The start-up view waits for the main window's first show, which arranges the windows.
    bool startup_view_pending_ = false;

    TSplash2Form* splash_ = nullptr;
    QElapsedTimer splash_drawn_;
    data_capture_control* data_capture_ = nullptr;
    // What the last layout read said of windows that do not exist yet, written back unchanged.
    window_layout layout_of_absent_windows_;
};
