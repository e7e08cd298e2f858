#pragma once
// The main window's commands: the menu bar, the stocks grid's popup menu and the button panel.
// This object holds the items and connects each to a call of what carries its command out: the
// stock charts, the long commands, the Data Capture window's control, the controls of the
// archive, web-agent, portfolio and Market Summary windows (which open, bring up and close
// their windows), the help documents and the research of the selected share. A new menu
// command is an item here and a call to the control that does the work; the main window only
// places the panel and the popup. Items and buttons keep the object names tests and the
// pictures find them by. Window thread only.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "ui/common/menu_items.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolButton;
class QWidget;
class archive_windows_control;
class data_capture_control;
class long_commands_control;
class main_services;
class market_summary_control;
class portfolio_control;
class stock_chart_control;
class web_agents_control;

// What the commands ask of the main window itself.
class main_menus_host {
public:
    virtual ~main_menus_host() = default;
    virtual QMainWindow& frame() = 0;
    // Null until the Data Capture window is made and from its close on.
    virtual data_capture_control* data_capture() const = 0;
    // The Task Processor; null before it is made and from its close on.
    virtual QWidget* task_processor_window() const = 0;
    // The window's close has begun: no command runs.
    virtual bool closing() const = 0;
    // The keyboard focus back to the grid of shares.
    virtual void ResetButtonFocus() = 0;
    virtual void AutoArrange() = 0;
    // After a choice of Regional Settings.
    virtual void show_region_notice() = 0;
};

// The controls the commands call; each outlives the menus.
struct main_menus_controls {
    stock_chart_control& charts;
    archive_windows_control& archive_windows;
    web_agents_control& web_agents;
    portfolio_control& portfolios;
    market_summary_control& market_summary;
};

class main_menus : public QObject {
    Q_OBJECT
public:
    // Builds the menu bar of the host's window, the button panel at the top of `central`
    // (which has a layout) and the grid's popup menu; the long commands show their progress
    // in `progress_area`. Everything given outlives this object.
    main_menus(main_menus_host& host, main_services& services, main_menus_controls controls,
               QWidget& central, QWidget& progress_area);
    ~main_menus() override;

    QWidget& button_panel() const { return *ButtonPanel; }
    QMenu& grid_popup() const { return *StocksGridPopup; }
    // The grid's pop-up menu opened over a share's row (its commands work on that share) or
    // over none (they are greyed).
    void show_grid_popup_share(bool chosen);
    long_commands_control& commands() const { return *commands_; }

    // Web Links: the items of the setup file's link lists.
    void build_web_links();
    // The Data Capture item follows the window's control; the Start and Stop buttons follow
    // its state.
    void show_data_capture_attached(bool attached);
    void show_data_capture_state();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A menu of the menu bar (parent null) or a submenu of `parent`, named `name`.
    QMenu* add_menu(QMenu* parent, menu_item_name name, const QString& text);
    void build_tutorials_menu();
    void build_system_menu();
    void build_help_menu();
    void build_research_menu();
    void build_research_popup_items();
    void build_button_panel(QWidget& central);
    void build_grid_popup();
    void open_document(const char* command);
    // The maker's address in the browser the help pages use; a browser that cannot start is
    // said with the address.
    void open_maker_link(const std::string& address);
    void open_links_item(std::size_t index, int list);
    void start_or_stop_capture(bool start);

    main_menus_host& host_;
    QMainWindow& window_;
    main_services& services_;
    const main_menus_controls controls_;
    std::unique_ptr<long_commands_control> commands_;

    // The items the menus reach after they are built; every item is named by its constant
    // of main_menu_items.h, which tests and the pictures find it by.
    QAction* MarketSummaryMI = nullptr;
    QAction* DataCaptureMI = nullptr;
    QMenu* NewsMI = nullptr;             // "News Sources"
    QMenu* CompanyInfoMI = nullptr;      // "Company Info"
    QMenu* OnlineBrokerageMI = nullptr;  // "Online Brokerage"
    QAction* CheckforUpdateMI = nullptr;
    QAction* ProcessAllNewsStatsMI = nullptr;  // hidden
    QAction* BuildConceptListsMI = nullptr;    // hidden
    QAction* RefreshTSFilesMI = nullptr;       // hidden

    // The button panel: five picture buttons, then the two data-capture buttons.
    QWidget* ButtonPanel = nullptr;
    QToolButton* TutorialBtn = nullptr;
    QToolButton* SummaryBtn = nullptr;
    QToolButton* PortfolioBtn = nullptr;
    QToolButton* NewPortfolioBtn = nullptr;
    QToolButton* CompaniesBtn = nullptr;  // "Research", disabled
    QToolButton* StartDataGatherButton = nullptr;
    QToolButton* StopDataGatherButton = nullptr;

    // The grid's popup menu.
    QMenu* StocksGridPopup = nullptr;
};
