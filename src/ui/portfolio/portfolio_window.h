#pragma once
// The portfolio window: one user's portfolio at a time, chosen from the list of loaded
// users, as a grid of its trades (a row per leg), its analysers or its broker accounts, with
// the totals of the trades in the status bar. The main window creates it at start, shows it
// on request and destroys it at shutdown; closing it by hand only hides it.
//
// The state and the commands are the core's (portfolio/portfolio_view.h); this window builds
// the widgets, forwards clicks and draws what the core says, and opens the trading windows
// and dialogs the core asks for (the Trade Creator, Close Trade, New Account) over itself. The
// rest of the program is reached through portfolio_form_owner.
#include <QMainWindow>
#include <chrono>
#include <memory>
#include <string>

#include "portfolio/portfolio_trading_dialogs.h"
#include "portfolio/portfolio_view.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QTableWidget;
class QTimer;
class QToolButton;
class portfolio_form_owner;
class program_context;

struct portfolio_form_timing {
    std::chrono::milliseconds update{30000};
    std::chrono::milliseconds check_for_portfolio{15000};
    std::chrono::milliseconds reset{3700};
};

class TPortfolioForm : public QMainWindow, private portfolio_trading_dialogs {
    Q_OBJECT
public:
    // The context (folders) outlives the window.
    TPortfolioForm(QWidget* parent, const program_context& context, portfolio_form_owner& owner,
                   portfolio_form_timing timing = {});
    ~TPortfolioForm() override;

    portfolio_view& core() { return *core_; }

    // Buttons.
    void LoadPortfolioBtnClick();
    void TradeHistoryBtnClick();
    void AnalysisBtnClick();
    void BrokerInfoBtnClick();
    void TradeBtnClick();
    void QuitBtnClick();
    // Menu Action.
    void WhatisthisMIClick();
    void ImportAnalyzerMIClick();
    void testemail1Click();
    // The grid's pop-up menu.
    void InspectSelectedTradeMIClick();
    void EstimateOpenPositionsMIClick();
    void CloseTradeCompositeMIClick();
    void DeleteTradePMIClick();
    void ShowReportMIClick();
    void ExportAnalyzerMIClick();
    void RemoveAnalyzerMIClick();
    void PrintCurrentTableMIClick();
    void CreateAccountMIClick();
    void SetDefaultAccountPMIClick();
    // The loaded portfolio has changed (a trade executed in a Trade Creator, closed or
    // deleted, an analyser handed over or removed): the view shown is rebuilt and open Trade
    // Creators drop analysers gone. Changes are posted here by the command that made them;
    // several posted before the window gets to them are followed once.
    void PortfolioChanged();
    // Timers. The update timer's tick revalues the rows at the shares' latest prices.
    void UpdateTimerTimer();
    void CheckForPortfolioTimerTimer();
    void ResetTimerTimer();
    // The owner has added a user to its portfolio map (New Portfolio): the list is refilled
    // at once and the user-list timer runs again, as it does while loading goes on.
    void PortfoliosChanged();
    // A mouse-up at a point of the grid's viewport; a heading click comes as row 0.
    void InfoGridMouseUp(const QPoint& at);
    void InfoGridHeaderClick(int column);
    // Sender null or this window: hidden. Any other sender (the main window at shutdown): the
    // portfolio is forgotten and the user-list timer stopped; the owner then destroys it.
    void FormClose(QObject* Sender);
    // The grid, captions and status bar redrawn from the core.
    void ShowView();

    QWidget* ButtonPanel = nullptr;
    QListWidget* PfolioListBox = nullptr;
    QToolButton* LoadPortfolioBtn = nullptr;
    QToolButton* TradeHistoryBtn = nullptr;
    QToolButton* AnalysisBtn = nullptr;
    QToolButton* TradeBtn = nullptr;
    QToolButton* AlarmBtn = nullptr;
    QToolButton* QuitBtn = nullptr;
    // Damaged portfolio files, named with what was kept; hidden while there is none.
    QLabel* NoticeLabel = nullptr;
    QGroupBox* GridBox = nullptr;
    QTableWidget* InfoGrid = nullptr;
    QLabel* StatusProfit = nullptr;
    QLabel* StatusPosition = nullptr;
    // Shown while the portfolios are still to be loaded.
    QLabel* StatusLoading = nullptr;

    QMenu* ActionMenu = nullptr;
    QAction* WhatisthisMI = nullptr;
    QAction* ImportAnalyzerMI = nullptr;
    QAction* CloseMI = nullptr;
    QAction* testemail1 = nullptr;  // hidden

    QMenu* PopupMenu = nullptr;
    QAction* InspectTradeMI = nullptr;
    QAction* EstimatePositionMI = nullptr;
    QAction* CloseTradeMI = nullptr;
    QAction* DeleteTradeMI = nullptr;
    QAction* ShowReportMI = nullptr;
    QAction* ExportAnalyzerMI = nullptr;
    QAction* RemoveAnalyzerMI = nullptr;
    QAction* DeleteAlarmMI = nullptr;
    QAction* PrintCurrentTableMI = nullptr;
    QAction* CreateAccountMI = nullptr;       // hidden
    QAction* SetDefaultAccountMI = nullptr;   // hidden
    QAction* PhoneBrokerMI = nullptr;         // hidden

    QTimer* UpdateTimer = nullptr;
    QTimer* CheckForPortfolioTimer = nullptr;
    QTimer* ResetTimer = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The view and the totals worked out again and shown; a failure goes to the error log.
    void RefreshShownPortfolio();
    void build_buttons(QWidget* central);
    void build_menus();
    void apply_menu_states();
    void show_selection();
    void show_notices();

    // portfolio_trading_dialogs: each opens over this window.
    void open_trade_creator(portfolio& entry) override;
    void inspect_trade(portfolio& entry, std::unique_ptr<composite_trade> copy) override;
    close_trade_choice close_trade(const std::string& composite_id,
                                   const std::vector<std::string>& shares) override;
    std::unique_ptr<broker_account> new_account() override;

    const program_context& context_;
    const std::string install_dir_;
    const std::string temp_folder_;
    std::unique_ptr<portfolio_view> core_;
    bool closing_for_owner_ = false;
    // A change posted and not yet followed.
    bool change_posted_ = false;
    // A trade was added or executed since the last change handled: it is valued at once.
    bool trades_added_ = false;
};
