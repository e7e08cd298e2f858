#pragma once
// Pictures of every window of the program, taken once the start-up has shown them (main.cpp,
// when VELMORA_SCREENSHOT_DIR names a folder): the screen, the long-lived windows with their
// dialogs and explanations, the menus, the stock charts, and the windows the menus open. The
// main window is reached through the small interface below; its menus, menu items and grid are
// found by their object names (ui/app/form_parts.h), and the windows are opened through the
// menu items, as the user opens them.
#include <functional>

class QMainWindow;
class TDataReader;
class TMarketSummary;
class TPortfolioForm;
class TTaskProcessor;
class portfolio_services;
class program_context;
class stock_chart_control;
class web_agents_control;

// The windows that live from the start-up to the shutdown; each null when absent.
struct long_lived_windows {
    TDataReader* data_reader = nullptr;
    TTaskProcessor* task_processor = nullptr;
    TMarketSummary* market_summary = nullptr;
    TPortfolioForm* portfolio = nullptr;
};

// What the pictures take from the main window.
class pictured_program {
public:
    virtual ~pictured_program() = default;
    // The main window, which owns every window opened for a picture.
    virtual QMainWindow& main_window() = 0;
    virtual program_context& context() = 0;
    virtual stock_chart_control& charts() = 0;
    virtual web_agents_control& web_agents() = 0;
    virtual long_lived_windows windows() const = 0;
    // The share of a grid row selected, as a click on it does.
    virtual void select_grid_row(int row) = 0;
    // No row painted as selected; the selected share stays.
    virtual void ClearGridSelection() = 0;
    // The portfolios of the run; their map is reached through with_map.
    virtual portfolio_services& portfolio_map() = 0;
};

// The menus of the menu bar and the grid's popup menu.
void save_menu_pictures(QMainWindow& main);
// Every picture; `done` runs once all are written.
void save_program_pictures(pictured_program& program, std::function<void()> done);
