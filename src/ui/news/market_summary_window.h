#pragma once
// The Market Summary window: the day's market movers on the left, the RSS headlines on the
// right. A long-lived window: the main window creates it at start, closing it only hides it,
// and the main window's shutdown ends its headline feed before destroying it.
//
// The work is the model's (news/market_summary): the movers taken over from the program's
// list once a minute while the window is visible, the headlines, the sources and the feed,
// which runs as a job of the program's job owner. The window builds the controls, forwards
// their input to the model and draws what it holds; it reaches the rest of the program
// through market_summary_owner.
#include <QMainWindow>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "news/market_summary.h"
#include "ui/news/market_summary_menu_items.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPushButton;
class QTableWidget;
class QTextEdit;
class QTimer;
class program_context;

// What the Market Summary window asks of the rest of the program beyond its folder and job
// owner (which the program context gives it).
class market_summary_owner {
public:
    virtual ~market_summary_owner() = default;
    // The program's movers list, which the window takes over.
    virtual market_movers& GetMarketMovers() = 0;
    // Opens the stock chart of a share key ("symbol.market"); a key the program does not
    // know opens nothing.
    virtual void OpenChart(const std::string& key) = 0;
};

class TMarketSummary : public QMainWindow, public market_summary_view {
    Q_OBJECT
public:
    // The sources are read from the context's installation folder; the feed runs on its job
    // owner. The context outlives the window.
    TMarketSummary(QWidget* parent, const program_context& context, market_summary_owner& owner,
                   rss_feed_timing feed_timing = {});
    ~TMarketSummary() override;

    // Sender null or this window: the user closed it, so it only hides. Any other sender
    // (the main window at shutdown): the feed is stopped and joined.
    void FormClose(QObject* Sender);

    // --- movers ----------------------------------------------------------------------------
    void UpdateMoversTimerTimer();
    void MoversGridMouseUp(QMouseEvent* event);
    void WhatisthisMIClick();
    void HideMIClick();

    // The controls that switch the feed on and off.
    enum class feed_control { button, menu };

    // --- headlines and feed ----------------------------------------------------------------
    void NewsEditMouseDown(QMouseEvent* event);
    void StallCheckTimerTimer();
    // "News Feed On": the feed switched as the Feed button switches it.
    void NewsFeedOnMIClick() { switch_feed(feed_control::menu); }
    void ReloadNewsSourcesMIClick();
    void ResetNewsReaderMIClick();
    void ClearNewsMIClick();
    void OpenSourceURLPMIClick();
    void OpenLink1PMIClick();
    void OpenLink2PMIClick();
    void PauseNewsMIClick();
    void DeleteSelectedMIClick();
    void FeedButtonClick();
    void ReloadButtonClick();
    void ResetButtonClick();
    void ClearButtonClick();

    // market_summary_view: after every read of the feed, and when it ended for lack of
    // sources.
    void NewsUpdateFinished() override;
    void NewsFeedStopped() override;

    void LoadNewsSources();
    void RenderHeadlines();

    // What tests and the main window's layout read.
    QTableWidget* movers_grid() const { return MoversGrid; }
    QGroupBox* movers_box() const { return GroupBox1; }
    QTextEdit* news_edit() const { return NewsEdit; }
    QLabel* feed_hint() const { return FeedHintLabel; }
    QPushButton* feed_button() const { return FeedButton; }
    // A menu item by its name, a constant of market_summary_menu_items.h; raises
    // std::logic_error naming it when the window has none.
    QAction* menu_item(menu_item_name name) const { return find_menu_item(*this, name); }
    QAction* news_feed_on_item() const { return menu_item(market_summary_item::NewsFeedOnMI); }
    QAction* pause_news_item() const { return menu_item(market_summary_item::PauseNewsMI); }
    QAction* open_item(int which) const;  // 0 origin, 1 link 1, 2 link 2
    QString selection_text() const;
    int selected_headline_index() const { return summary_->selected_headline(); }
    const std::deque<std::string>& sources() const { return summary_->sources(); }
    const std::vector<mover>& shown_movers() const { return summary_->movers(); }
    headline_list& headline_store() { return summary_->headlines(); }
    bool feed_thread_running() const { return summary_->feed_running(); }
    market_summary& summary() { return *summary_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_form();
    void FillMoversGrid();
    // Starts the movers timer for its next tick: soon while the grid has no movers to show
    // (the main window's list may come at any moment after the prices load), else in a minute.
    void schedule_movers_update();
    void ResetMoversGrid();
    void ClearMoversSelection();
    void fit_movers_grid();
    // The feed switched on or off by the control.
    void switch_feed(feed_control control);
    // What the empty headline box tells the user to do to switch the feed on: the control the
    // feed was last switched with, named as it reads now.
    std::string how_to_switch_on() const;
    // The feed menu items and the Feed button's caption as the model stands.
    void show_feed_state();
    // How the feed's last read went, in the first panel of the status bar.
    void show_feed_report();

    market_summary_owner& main_;
    std::unique_ptr<market_summary> summary_;
    // Where each rendered headline starts in the headline box, in list order.
    std::vector<int> headline_starts;
    bool shutting_down_ = false;
    feed_control switched_by_ = feed_control::button;

    QLabel* status_panel_0 = nullptr;
    QLabel* status_panel_1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QTableWidget* MoversGrid = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QTextEdit* NewsEdit = nullptr;
    QLabel* FeedHintLabel = nullptr;  // how to add a feed, while none is listed
    QPushButton* FeedButton = nullptr;
    QPushButton* ReloadButton = nullptr;
    QPushButton* ResetButton = nullptr;
    QPushButton* ClearButton = nullptr;
    QMenu* PopupMenu = nullptr;
    QTimer* UpdateMoversTimer = nullptr;
    QTimer* StallCheckTimer = nullptr;
};

// The background of a movers row by its market subgroup; white for any other.
QColor mover_group_colour(const std::string& market_subgroup);
// The subgroups that have a colour of their own.
std::vector<std::string> mover_group_names();
