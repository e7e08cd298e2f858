#pragma once
// The main window: the frame of the program's hub over main_services (src/app), which outlive
// it. It runs the start-up, makes the long-lived windows, and holds the grid of shares, the
// status bar, the timers and the window layout. Its menus and buttons are main_menus'; what the
// other windows ask of the program is answered by one control per family of windows.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QRect>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/main_services.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "ui/app/main_menus.h"
#include "ui/app/program_pictures.h"

class QGroupBox;
class QLabel;
class QTableView;
class QTimer;
class TSplash2Form;
class stocks_grid_model;
class main_status_bar;
class market_summary_control;
class portfolio_control;
class portfolio_revaluation;

class TMain : public QMainWindow,
              public pictured_program,
              private startup_host,
              private main_menus_host {
    Q_OBJECT
public:
    // `screen_area`: the area the windows are arranged in, from the start-up view on; the
    // screen's available area when not given.
    explicit TMain(main_services& services, QWidget* parent = nullptr,
                   std::optional<QRect> screen_area = {});
    ~TMain() override;

    program_context& context() override { return services_.context(); }
    stock_chart_control& charts() override { return *charts_; }
    portfolio_control& portfolios() { return *portfolios_; }
    // The long commands of the menus.
    long_commands_control& commands() { return menus_->commands(); }
    long_lived_windows windows() const override { return windows_; }
    bool start_failed() const { return start_failed_; }  // no share list: a failure code

    std::optional<QRect> arrangement_area;  // Auto Arrange's; the screen's when unset

    // The Data Capture window's control (null until it is made); it lives with its window.
    void set_data_capture_control(data_capture_control* control);
    data_capture_control* data_capture() const override { return data_capture_; }
    // The Start and Stop buttons take the state of the Data Capture window's own.
    void DataCaptureStateChanged() { menus_->show_data_capture_state(); }
    void UpdateGridPrices();  // the Last Price and Last Update columns
    // The window layout written to, or read from, a layout file; reading it is also the
    // start-up's last step (startup_host).
    void save_layout(const std::string& path);
    void load_layout(const std::string& path) override;
    // startup_host: the grid sorted by name, the long-lived windows shown, the window placed.
    void show_startup_view(bool layout_follows) override;
    void ClearGridSelection() override;

public Q_SLOTS:
    void ClockDisplayTimerTimer();
    void UpdateMoversTimerTimer();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // pictured_program
    QMainWindow& main_window() override { return *this; }
    web_agents_control& web_agents() override { return *web_agents_; }
    void select_grid_row(int row) override;
    portfolio_services& portfolio_map() override { return services_.portfolios(); }
    // main_menus_host
    QMainWindow& frame() override { return *this; }
    QWidget* task_processor_window() const override;
    bool closing() const override { return closing_; }
    void ResetButtonFocus() override;
    void AutoArrange() override;
    void show_region_notice() override;
    // startup_host
    void show_splash() override;
    void show_progress(double fraction) override;
    void show_status(const std::string& text) override;
    void close_splash() override;
    void show_share_progress(double fraction, const std::string& status) override;
    string_grid& stocks_grid() override;
    void build_web_links_menus() override { menus_->build_web_links(); }
    void share_list_missing(const std::string& path) override;
    void share_list_empty(const std::string& message) override;
    void create_long_lived_windows() override;
    void create_portfolio_window() override;
    void start_stock_initialisation(const string_matrix& rows, int days) override;
    void finish_startup() override;

    void build_form();
    void build_stocks_grid(QWidget* central);
    void build_timers();
    void fix_window_width();
    void SortByColumn(const std::string& title);
    void show_sort_indicator(const std::string& title, bool ascending);
    // The cells of the shares that recorded ticks; answers the keys whose shares another
    // thread held, to be read again.
    std::vector<std::string> UpdateChangedGridPrices(const std::vector<std::string>& keys);
    void StocksGridMouseUp(QPoint at);
    // The grid's pop-up menu opened over the row (-1: over none).
    void StocksGridContextMenu(int row);
    std::array<QWidget*, layout_window_count> layout_windows();
    QRect screen_area_for_arrangement() const;
    void arrange_startup_view();
    void FormClose();
    void close_market_summary_window();
    void close_task_processor_window();

    main_services& services_;
    // Made before the windows, gone after them.
    std::unique_ptr<archive_windows_control> archive_windows_;
    std::unique_ptr<web_agents_control> web_agents_;
    std::unique_ptr<stock_chart_control> charts_;
    std::unique_ptr<portfolio_control> portfolios_;
    std::unique_ptr<market_summary_control> market_summary_;
    std::unique_ptr<main_menus> menus_;

    // Found by their object names (ui/app/form_parts.h).
    QGroupBox* StringGridBox = nullptr;
    QLabel* StocksGridNotice = nullptr;  // why the grid lists no share
    QTableView* StocksGrid = nullptr;
    stocks_grid_model* StocksGridModel = nullptr;
    std::unique_ptr<main_status_bar> status_;
    QTimer* ClockDisplayTimer = nullptr;     // 1000 ms
    QTimer* UpdateMoversTimer = nullptr;     // 60000 ms

    long_lived_windows windows_;
    data_capture_control* data_capture_ = nullptr;
    bool closing_ = false;
    portfolio_revaluation* revaluation_ = nullptr;
    bool start_failed_ = false;
    bool shut_down_ = false;
    bool startup_completed_ = false;     // only then does the layout describe the windows
    bool startup_view_pending_ = false;  // until the first show, which keeps the start-up view
    bool placing_layout_ = false;  // while a layout file places the windows
    TSplash2Form* splash_ = nullptr;
    QElapsedTimer splash_drawn_;
    // What the last layout read said of windows not made yet, written back unchanged.
    window_layout layout_of_absent_windows_;
};
