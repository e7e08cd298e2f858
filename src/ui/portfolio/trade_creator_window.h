#pragma once
// The Trade Creator window of one portfolio: a share and one of the portfolio's analysers of
// it as price predictor, a closing time on the predictor's time axis, a composite trade built
// leg by leg, its payoff at that time in three charts with the Summary Output, the broker
// texts, a printed summary page and help; Execute hands the composite to the portfolio.
//
// The work is the core's (portfolio/trade_creator.h); the two chart boxes are painted by
// portfolio/trade_creator_charts.h from the core's numbers. The window reaches the rest of the
// program through the trade_creator_owner given to it.
//
// Opening: OpenTradeCreator makes a new trade's window for the portfolio and shows it
// modeless; ShowCompositeTrade then puts a copy of an open trade into it to inspect. The
// window frees itself when closed. The portfolio must outlive the window (the portfolio
// window owns both); when the portfolio lets go of an analyser, call AnalyzersChanged.
#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <string>

#include "portfolio/trade_creator.h"
#include "ui/common/menu_items.h"
#include "ui/common/status_line_label.h"

class QAction;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QScrollBar;
class QTableWidget;
class composite_trade;
class portfolio;
class program_context;
class trade_creator_owner;

namespace platform {
class bitmap;
}

class TTradeCreator : public QMainWindow {
    Q_OBJECT
public:
    // The context (installation folder) and the owner outlive the window; a plain
    // trade_creator_owner gives what the program does.
    TTradeCreator(QWidget* parent, const program_context& context, trade_creator_owner& owner,
                  portfolio* user_portfolio);
    ~TTradeCreator() override;

    trade_creator& core() { return *creator_; }
    const trade_creator& core() const { return *creator_; }

    // Puts a composite into the window: mode 0 a new trade, 1 an open trade to inspect
    // (legs fixed, only Text to Close), anything else inspect only. Null does nothing.
    void ShowCompositeTrade(std::unique_ptr<composite_trade> composite, int mode);
    // The portfolio's analysers changed: analysers gone leave the Analyzers list.
    void AnalyzersChanged();

    // The summary page Print sends to the printer: the three payoff charts across the top,
    // the trade list and the Summary Output below; a chart that has nothing to show is a
    // blank tile. Null when Print would do nothing (no prediction picture, no legs).
    std::unique_ptr<platform::bitmap> ComposePrintPage();
    // The payoff chart of a kind as the Payoff box would show it, at the box's size.
    std::unique_ptr<platform::bitmap> RenderPayoff(trade_creator_chart kind, bool* drawn = nullptr);
    // The last text window opened (Text to Open/Close, help texts); null when none.
    QDialog* LastTextView() const { return last_text_view_; }
    // A menu item by its name, a constant of trade_creator_menu_items.h; raises
    // std::logic_error naming it when the window has none.
    QAction* menu_item(menu_item_name name) const;

    // Handlers.
    void LoadPredictorBtnClick();
    void ConfirmBtnClick();
    void AddTradeBtnClick();
    void TradeSearchBtnClick() {}
    void DeleteTradeMIClick();
    void ClearAllMIClick();
    void ClearTradeMIClick();
    void ClearAnalyzerMIClick();
    void TradeListGridMouseUp(int row);
    void OpenBtnClick();
    void ExecuteBtnClick();
    void QuitBtnClick();
    void CloseMIClick();
    void TimeControlBarChange(int position);
    void PriceProbBtnClick();
    void ProfPriceBtnClick();
    void ProfProbBtnClick();
    void TxtToOpenBtnClick();
    void TxtToCloseBtnClick();
    void PrintBtnClick();
    void WhatisthisMIClick();
    void HowToUse1Click();
    void HowtoTradeMIClick();
    void OptionStrategies1Click();

    // The controls, named as the form names them.
    QLineEdit* SymbolEdit = nullptr;
    QListWidget* MarketListBox = nullptr;
    QPushButton* LoadPredictorBtn = nullptr;
    QListWidget* PredictorListBox = nullptr;
    QPushButton* ConfirmBtn = nullptr;
    // The two chart boxes, each with its caption above its drawing area.
    QWidget* GroupBox1 = nullptr;  // Probabilistic Prediction
    QWidget* GroupBox2 = nullptr;  // Payoff
    QPushButton* PriceProbBtn = nullptr;
    QPushButton* ProfPriceBtn = nullptr;
    QPushButton* ProfProbBtn = nullptr;
    QScrollBar* TimeControlBar = nullptr;
    QLineEdit* TimeSliceEdit = nullptr;
    QListWidget* TradeListBox = nullptr;
    QPushButton* AddTradeBtn = nullptr;
    QPushButton* TradeSearchBtn = nullptr;
    QGroupBox* GroupBox6 = nullptr;  // Trade
    QTableWidget* TradeListGrid = nullptr;
    QMenu* TradeListPopup = nullptr;
    QGroupBox* GroupBox4 = nullptr;  // Summary Output
    QLineEdit* MaxProfitEdit = nullptr;
    QLineEdit* ProbProfitEdit = nullptr;
    QLineEdit* MaxLossEdit = nullptr;
    QLineEdit* ProbLossEdit = nullptr;
    QLineEdit* AvgProfitEdit = nullptr;
    QPushButton* TxtToOpenBtn = nullptr;
    QPushButton* TxtToCloseBtn = nullptr;
    QPushButton* OpenBtn = nullptr;
    QPushButton* PrintBtn = nullptr;
    QLineEdit* NumCopiesEdit = nullptr;
    QPushButton* ExecuteBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    // The window's status line at its foot: what the Trade Creator is for, or what the last
    // command could not do and why, in full.
    status_line_label* StatusBar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    QGroupBox* build_choice_box();
    QGroupBox* build_chart_buttons();
    QGroupBox* build_trade_selection();
    QGroupBox* build_trade_box();
    QGroupBox* build_summary_box();
    QGroupBox* build_action_box();
    void build_menu();
    // Controls from the core's state: buttons, the trade list, the Summary Output, the time
    // text, the status line; then both boxes repainted.
    void show_state();
    void fill_trade_list();
    void fill_summary();
    void fill_candidates();
    void choose_chart(trade_creator_chart kind, const char* hint);
    QDialog* show_text(const QString& caption, const std::string& text, int width, int height);
    void show_help_text(const char* folder, const char* file, const char* caption, int width,
                        int height);

    std::unique_ptr<trade_creator> creator_;
    std::string install_dir_;
    const program_context& context_;  // its tables name the strategy said to the broker
    trade_creator_owner& owner_;
    int clicked_row_ = -1;  // the leg of the last click on the trade list; -1 for none
    QPointer<QDialog> last_text_view_;
};

// A new Trade Creator for a new trade of the portfolio, shown modeless in the middle of the
// screen's available area; it frees itself when closed. The portfolio window's Create Trade
// calls this, its Inspect Trade this and then ShowCompositeTrade with a copy of the trade and
// mode 1.
TTradeCreator* OpenTradeCreator(QWidget* parent, const program_context& context,
                                trade_creator_owner& owner, portfolio* user_portfolio);
