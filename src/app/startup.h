#pragma once
// The start-up sequence of the whole program: what the main window's construction does, in
// order. The core steps run here; the steps that need the window (the splash, the grid, the
// menus, the long-lived windows, the threads and the layout) go to a startup_host, which the
// main window implements. A host that has no part for a step (one without windows, as in the
// core's tests) leaves it to the default, which logs that the step was skipped, and the
// start-up goes on.
#include <string>

#include "market/string_grid.h"
#include "text/text_tables.h"

class main_services;

class startup_host {
public:
    virtual ~startup_host() = default;

    // The splash window: shown first, progress 0..1 and a status text, closed once the
    // reference files are read. Until the splash window exists a plain progress text will do.
    virtual void show_splash() {}
    virtual void show_progress(double /*fraction*/) {}
    virtual void show_status(const std::string& /*text*/) {}
    virtual void close_splash() {}
    // The progress of the share list, once per share: the fraction, then the status text. A
    // host that draws may draw these at its own pace rather than for every share.
    virtual void show_share_progress(double fraction, const std::string& status)
    {
        show_progress(fraction);
        show_status(status);
    }

    // The stocks grid the companies are listed in.
    virtual string_grid& stocks_grid() = 0;
    // The Web Links menus, built from the link lists just loaded.
    virtual void build_web_links_menus() {}

    // The share list could not be read: the start-up stops here, before any window or thread
    // is created. The host tells the user and ends the program through its normal shutdown.
    virtual void share_list_missing(const std::string& /*path*/) {}
    // The share list was read but gave no share: the start-up goes on with an empty grid, and
    // the host tells the user the message (which names the file), once it can.
    virtual void share_list_empty(const std::string& /*message*/) {}

    // The Data Capture, Task Processor and Market Summary windows, then the portfolio window.
    virtual void create_long_lived_windows();
    virtual void create_portfolio_window();
    // The grid sorted by name, the long-lived windows and the main window placed, and the
    // long-lived windows shown unless a saved layout follows (which places and shows them).
    virtual void show_startup_view(bool /*layout_follows*/) {}
    // The saved window layout; called only when the file exists.
    virtual void load_layout(const std::string& path);
    // The stock initialisation thread, with a copy of the share table's rows, and once it has
    // read every share the portfolio loading (main_services::start_up_loads): the portfolios
    // are not read while the prices are, and their positions meet prices already in.
    virtual void start_stock_initialisation(const string_matrix& rows, int days);
    // Hints on, the minimise and restore events bound.
    virtual void finish_startup() {}
};

struct startup_outcome {
    bool share_list_missing = false;
    bool share_list_empty = false;
    int rows = 0;  // rows of the share table, the title row included
};

// Runs the start-up over the services, which are empty.
startup_outcome run_startup(main_services& services, startup_host& host);
