#pragma once
// The main window: the form of the program's hub. The registries, locks and services live in
// main_services (src/app), which the window owns and which the other windows and the threads
// reach through it; the window runs the start-up sequence over them and holds the controls,
// menus and handlers.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "analysis/task_processor.h"
#include "app/main_services.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "archive_upkeep/archive_windows_owner.h"
#include "equity/equity.h"
#include "charts/stock_chart_owner.h"
#include "platform/smtp_client.h"
#include "portfolio/portfolio_form_owner.h"
#include "ui/charts/analysis_windows.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/trade_creator_owner.h"
#include "web_agents/batch_downloader_owner.h"
#include "web_agents/help_search_owner.h"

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
class stocks_grid_model;

// Declared for the windows and models that the issues building them wire up.
class stochastic_analyzer;
class TDataReader;
class TTaskProcessor;
class TMarketSummary;
class TPortfolioForm;

class TMain : public QMainWindow,
              private startup_host,
              public stock_chart_owner,
              public archive_windows_owner,
              private market_summary_owner,
              private batch_downloader_owner,
              private help_search_owner,
              private task_processor_owner,
              private portfolio_form_owner {
    Q_OBJECT
public:
    explicit TMain(program_context& context, QWidget* parent = nullptr);
    ~TMain() override;

    main_services& services() { return *services_; }

    // The program's version number, as the update check compares it.
    static std::string GetVersion();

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
    QTableView* StocksGrid = nullptr;
    stocks_grid_model* StocksGridModel = nullptr;
    // The stocks grid's popup menu and its hidden "Debug" submenu.
    QMenu* StocksGridPopup = nullptr;
    QAction* ShowChartPMI = nullptr;
    QAction* NewsFilePMI = nullptr;
    QAction* CompanyProfilePMI = nullptr;
    QAction* FinancialsPMI = nullptr;
    // The hidden research items of the popup menu: topic searches, "Lawsuits" and their
    // parents ("Risk Profile", "Activities", "Directors", "Ethical Profile", "Green Profile").
    std::vector<QAction*> HiddenResearchPMIs;
    QMenu* DebugPMI = nullptr;
    QAction* YahooChartPMI = nullptr;
    QAction* YahooProfilePMI = nullptr;
    QAction* StocksListsPMI = nullptr;
    QAction* UpdateStocksListsPMI = nullptr;

    std::array<QLabel*, main_services::status_panels> StatusPanels{};

    QTimer* ClockDisplayTimer = nullptr;   // 1000 ms
    QTimer* UpdateMoversTimer = nullptr;   // 60000 ms
    // Revalues the open trades of every portfolio while capture runs; 60000 ms between the
    // end of one pass and the start of the next.
    QTimer* UpdatePortfolioTimer = nullptr;

    // The long-lived windows; until they are built the start-up skips them.
    TDataReader* data_reader_window = nullptr;
    TTaskProcessor* task_processor_window = nullptr;
    TMarketSummary* market_summary_window = nullptr;
    TPortfolioForm* portfolio_window = nullptr;

    // The update check's time limit for the whole fetch.
    std::chrono::milliseconds update_check_timeout{60000};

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
    // The Last Price and Last Update columns from the equities in memory.
    void UpdateGridPrices();
    // The same columns of the rows of these share keys only: capture has recorded ticks for
    // them (told a few times a second, on this thread).
    void UpdateChangedGridPrices(const std::vector<std::string>& keys);
    // No row painted as selected; the selected share stays.
    void ClearGridSelection();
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

    // Pictures of the menus and the grid's popup menu (ui/app/window_pictures.h).
    void SaveMenuPictures();
    // Pictures of every window shown, the menus, and the stock chart of the grid's first share
    // (opened for the picture and closed again); `done` runs once all are written.
    void SaveWindowPictures(std::function<void()> done);

    // --- Services that need a window, declared for the issues that build them ---------------
    // Hands a new analyser to the Task Processor, which owns it from then on and starts it.
    void AddStochasticAnalyzer(stochastic_analyzer* analyzer);
    // A finished analyser goes to the portfolio of its owner; with no portfolio to take it
    // (none is kept yet) it is destroyed. Always consumed.
    void AddAnalyzerToPortfolio(std::unique_ptr<task> job);
    // The user name of the current portfolio; empty when none is open. The Random Walk
    // needs one.
    std::string current_portfolio_user() const;

    // --- Alerts -------------------------------------------------------------------------------
    // The stock chart of the share over the period, with its trading alarm regions, painted
    // off screen and written to the path: for "JPEG" a baseline JPEG of quality 90 at the path
    // with its file name's extension replaced by ".jpg", else a bitmap file at the path. False
    // when the key names no equity; raises when the file cannot be written.
    bool SaveChartImage(const std::string& key, platform::TDateTime start,
                        platform::TDateTime end, const std::string& path,
                        const std::string& format);
    // One e-mail through the SMTP server `host` as `user_id`; nothing when the user id, the
    // host or the recipient is empty, or when the user cancels the password question. Raises
    // platform::smtp_error when the mail cannot be sent.
    void SendEmail(const std::string& user_id, const std::string& host,
                   const std::string& recipient, const std::string& subject,
                   const std::string& sender, const std::string& sender_name,
                   const std::string& body, const std::vector<std::string>& attachments);
    // Port, STARTTLS and time-outs of the mail server (the "SMTP Port" and "SMTP StartTLS"
    // settings; "0" switches STARTTLS off for a local relay).
    platform::smtp_settings smtp_defaults = smtp_settings_from_registry();
    static platform::smtp_settings smtp_settings_from_registry();
    // Answers the password question in place of the user (tests): nullopt cancels. Unset, a
    // password field asks; the password is used for the one mail and kept nowhere.
    std::function<std::optional<std::string>(const std::string& user_id, const std::string& host)>
        smtp_password_prompt;
    // Answers the Random Walk dialog in place of the user (tests); unset, the dialog asks.
    std::function<bool(stochastic_analyzer&)> random_walk_dialog;
    // A stock chart window for the share, owned by `owner`, under the entity-map lock and the
    // equity's lock; a failure is logged as "main : could not open stock chart". Whoever asked
    // for it, the chart reaches this window's services.
    void OpenStockChart(QObject* owner, const std::string& key);
    // The news archive query for the selected share, through the news-archive endpoints.
    void ShowNewsArchive();
    // Research through the search engines for the selected share: the company name with the
    // category's keywords, or with the words of a text.
    void TopicSearch(const std::string& category);
    void FreeTextSearch(const std::string& text);
    // The query in the first `count` search engines (one at random when asked).
    void WebSearch(const std::string& query, int count, bool random_choice) override;
    bool OpenOptionPricePage(const std::string& symbol, const std::string& market);

    // --- What the stock charts ask of this window (stock_chart_owner) -----------------------
    // The analysis windows, the data-selection dialog, the overlays, the option price pages
    // and the web searches are the interface's own: each says that it is not available, or
    // does nothing where the chart does without it, until the part that provides it is built.
    bool is_main_window(const QObject* window) const override;
    void add_child_process(std::uint32_t process_id) override;
    QObject* open_text_view(QObject* chart_window, const std::string& caption,
                            const std::string& text) override;
    // The technical-analysis chart of the stock chart's visible period, in the lower right
    // corner of the screen.
    void open_technical_analysis(QObject* owner_window, const std::string& caption,
                                 data_selection& selection) override;
    // A chart's selection: the data-selection dialog and the simple chart after a drag, the
    // histogram, scatter and multi-chart windows behind its Analysis commands.
    bool create_data_selection(QObject* chart_window, data_selection& selection) override;
    void open_simple_chart(QObject* chart_window, data_selection& selection,
                           const std::string& caption, const colour_scheme& colours) override;
    void open_histogram_chart(QObject* chart_window, data_selection& selection,
                              const std::string& caption, const colour_scheme& colours) override;
    void open_scatter_chart(QObject* chart_window, data_selection& selection,
                            const std::string& caption, const colour_scheme& colours) override;
    void open_multi_chart(QObject* chart_window, data_selection& selection,
                          const std::string& caption, const colour_scheme& colours) override;
    bool open_option_price_page(const option_page_request& request) override;
    void web_search(const std::string& query, int count, bool random_choice) override;
    // The Random Walk dialog for the current portfolio, then the Task Processor.
    bool start_random_walk(QObject* chart_window, data_selection& selection) override;
    // The current portfolio's analysers of the chart's share, heat maps and contours. Passed
    // over for this paint when the portfolio map is busy (the loading at start holds it), so
    // a paint never waits on it while it holds the share's lock.
    void paint_overlays(platform::canvas& canvas, const chart_overlay_request& request) override;
    // The portfolio the charts' overlays show: the map's current portfolio, else the one of
    // the current user name; null when none. The caller holds the portfolio-map lock.
    portfolio* current_portfolio() const;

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
    // The update check: the fetch runs on a worker; its end comes back here.
    void CheckforUpdateMIClick();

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
    void RefreshTSFilesMIClick();
    // Web agents: the help search, the batch price download, the database query window, the
    // research items of the grid's popup menu and the news statistics.
    void SearchMIClick();
    void BatchEODDownloaderMIClick();
    void CreateQueryMIClick();
    void NewsFilePMIClick();
    void ShowReportPMIClick();
    void FinancialsPMIClick();
    void Lawsuits1Click();
    void BuildConceptListsMIClick();
    void ProcessAllNewsStatsMIClick();
    // The archive windows of System > Data Utilities: Import Historical Data, Data Utilities,
    // Create Single Stock and the Multiple Stock Files Creator.
    void ImportDataMIClick();
    void DataIntegrityMIClick();
    void SingleStockCreateMIClick();
    void MultiStockCreateMIClick();

Q_SIGNALS:
    // The update check has ended and its messages have been answered.
    void UpdateCheckFinished();
    // "Refresh TS Files" has gone through its last share.
    void TimeSeriesRefreshFinished();
    // "Build Concept Lists" has written its files; "Process All News Stats" has gone through
    // its last share.
    void ConceptListsBuilt();
    void NewsStatsProcessed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    void create_long_lived_windows() override;
    void create_portfolio_window() override;
    void show_startup_view() override { ShowStartupView(); }
    void load_layout(const std::string& path) override { LoadLayout(path); }
    void start_stock_initialisation(const string_matrix& rows, int days) override;
    void start_portfolio_thread() override;
    void finish_startup() override;

    // market_summary_owner
    market_movers& GetMarketMovers() override { return services_->get_market_movers(); }
    job_owner& Jobs() override { return services_->jobs(); }
    void OpenChart(const std::string& key) override;

    // batch_downloader_owner and help_search_owner (Jobs() serves all three)
    std::vector<historical_downloader> GetHistoricalDownloaders() override;
    std::string InstallDir() override;
    // archive_windows_owner (with Jobs() and InstallDir() above)
    std::string TempFolder() override;
    std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                  const std::string& market) override;
    void build_archive_items();
    // Ends the archive windows, and the jobs they run, before the job owner goes.
    void close_archive_windows();
    // The archive windows opened for their pictures.
    void open_archive_windows_for_pictures();
    void build_research_popup_items();
    void build_web_agent_items();
    // Ends the web-agent windows and the news statistics before the jobs and entities go.
    void close_web_agent_windows();
    void finish_concept_build();
    void process_news_stats_step();
    // The web-agent windows opened for their pictures: the batch downloader, the help search
    // with a results window of a search for "chart", and the database query window.
    void open_web_agent_windows_for_pictures();
    // task_processor_owner
    void set_processing_on() override { services_->set_processing_on(); }
    void set_processing_off() override { services_->set_processing_off(); }
    void add_analyzer_to_portfolio(std::unique_ptr<task> job) override
    {
        AddAnalyzerToPortfolio(std::move(job));
    }

    // portfolio_form_owner
    void lock_portfolio_map() override;
    void unlock_portfolio_map() override;
    std::vector<std::string> get_portfolio_names() override;
    bool portfolios_loaded() override;
    portfolio* find_portfolio(const std::string& user_name) override;
    void set_current_portfolio(portfolio* entry) override;
    void save_layout(const std::string& path) override;
    // load_layout serves the start-up and the portfolio window alike (above).
    std::string install_dir() override;
    std::string temp_folder() override;
    double get_last_price(const std::string& share_key) override;
    void reload_prices(const std::vector<std::string>& share_keys) override;
    bool save_chart_image(const std::string& share_key, platform::TDateTime start,
                          platform::TDateTime end, const std::string& path,
                          const std::string& format) override;
    void send_email(const alert_email& mail) override;
    void open_trade_creator(portfolio& entry) override;
    void inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy) override;
    close_trade_choice close_trade(const std::string& composite_id) override;
    std::unique_ptr<broker_account> new_account() override;
    void close_portfolio_window();
    // Where the trading dialogs open: over the portfolio window when there is one.
    QWidget* trading_parent();
    // What the Trade Creators opened here ask for: the entry dialog of a new leg.
    std::unique_ptr<trade_creator_owner> trade_entry_;
    // The portfolio window with the first user loaded: its trades, its analysers and its
    // pop-up menu.
    void save_portfolio_pictures();

    void build_form();
    void build_system_menu();
    void build_research_items();
    void build_button_panel(QWidget* central);
    void build_stocks_grid(QWidget* central);
    void build_status_bar();
    void build_timers();
    void fix_window_width();
    void show_status_text(int panel, const std::string& text);
    void open_document(std::string_view command);
    void open_links_item(const std::vector<web_link>& links);
    void show_text_viewer(const std::string& caption, const std::string& text, int width,
                          int height, int left, int top, int font_size = 0);
    void update_check_done();

    // Stocks grid.
    void select_grid_row(int row);
    // Layout and arrangement.
    std::array<QWidget*, layout_window_count> layout_windows();
    QRect screen_area_for_arrangement() const;
    // Shutdown: the main window's close.
    void FormClose();
    void FormShow();
    void FormHide();
    void close_data_capture_window();
    void close_market_summary_window();
    void close_task_processor_window();
    void finish_ts_refresh();
    void stop_ts_refresh();

    std::unique_ptr<main_services> services_;
    // The windows of a chart's selection; they find the second share among this window's.
    analysis_windows analysis_windows_{[this](const std::string& symbol, const std::string& market) {
        return dynamic_cast<equity*>(services_->find_traded_entity(symbol, market));
    }};
    int update_check_id_ = 0;  // the update check's job; 0 when none runs
    QString caption_before_check_;
    bool closing_ = false;
    bool shut_down_ = false;
    // The start-up ran to its end: only then does the window layout describe the windows.
    bool startup_completed_ = false;

    TSplash2Form* splash_ = nullptr;
    QElapsedTimer splash_drawn_;
    data_capture_control* data_capture_ = nullptr;
    // What the last layout read said of windows that do not exist yet, written back unchanged.
    window_layout layout_of_absent_windows_;

    // The "Refresh TS Files" job's id on the services' job owner; 0 when none runs.
    int ts_refresh_id_ = 0;
    QString caption_before_refresh_;

    // "Build Concept Lists" as a job; 0 when none runs.
    int concept_build_id_ = 0;
    QString caption_before_concepts_;
    // "Process All News Stats": the share keys still to go, last first.
    std::vector<std::string> news_stats_keys_;
    bool news_stats_running_ = false;
    QString caption_before_news_stats_;
};
