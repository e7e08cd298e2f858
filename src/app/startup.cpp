#include "app/startup.h"

#include <filesystem>
#include <memory>

#include "app/main_services.h"
#include "app/share_list.h"
#include "market/region.h"
#include "runtime/logs.h"
#include "text/one_line.h"
#include "app/archive_of.h"

namespace {

void skipped(const std::string& what)
{
    log_activity("Velmora : Starting : " + what + " not available yet : skipped");
}

bool file_exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string empty_share_list_message(const std::string& path, const string_matrix& table)
{
    std::string why;
    if (table.empty())
        why = "it is empty";
    else if (table.size() == 1)
        why = "it holds only its title row";
    else
        why = "none of its " + std::to_string(table.size() - 1) +
              " rows gave a share (rows skipped for a fault are named in the error log; "
              "FTSE_AIM rows are not monitored)";
    return "No shares were loaded from the share list " + path + ": " + why +
           ".\n\nVelmoraFree starts with an empty list of shares and left the file as it is.";
}

} // namespace

void startup_host::create_long_lived_windows()
{
    skipped("Data Capture, Task Processor and Market Summary windows");
}

void startup_host::create_portfolio_window()
{
    skipped("portfolio window");
}

void startup_host::load_layout(const std::string&)
{
    skipped("window layout");
}

void startup_host::start_stock_initialisation(const string_matrix&, int)
{
    skipped("stock initialisation and portfolio loading threads");
}

startup_outcome run_startup(main_services& services, startup_host& host)
{
    startup_outcome outcome;
    // Every share created writes its lines: held and written together, not opened and
    // appended to once a line (an error line still goes out at once, after them).
    const activity_log_batch batch;
    log_activity("Velmora : Starting");
    services.run().mark_start();

    host.show_splash();
    host.show_progress(0.0);
    host.show_status("Initializing : Loading Stocks");

    const std::string share_list_path = services.context().installation_file("stockslist.csv");
    std::unique_ptr<string_matrix> table =
        load_share_list(archive_of(services.context()), services.shares(), share_list_path,
                        [&host](double fraction, const std::string& status) {
                            host.show_share_progress(fraction, status);
                        });
    if (!table) {
        // Without the share list there is nothing to monitor: stop before any window or
        // thread exists, so the normal shutdown has nothing half-started to undo.
        log_error("Velmora : Starting : cannot read the share list " + share_list_path);
        outcome.share_list_missing = true;
        host.close_splash();
        host.share_list_missing(share_list_path);
        return outcome;
    }
    outcome.rows = static_cast<int>(table->size());
    if (services.shares().empty()) {
        // An empty grid alone would look like a program that lost its shares.
        outcome.share_list_empty = true;
        const std::string message = empty_share_list_message(share_list_path, *table);
        log_error("Velmora : Starting : " + on_one_line(message));
        host.share_list_empty(message);
    }
    // The region column, for placing the analysers' chart icons in their market's hours.
    for (std::size_t row = 1; row < table->size(); ++row)
        if ((*table)[row].size() > 3)
            services.lists().set_share_region(share_key((*table)[row][0], (*table)[row][1]),
                                              parse_market_region((*table)[row][3]));
    host.show_progress(1.0);

    // Filled once, in the order of the markets: every row of a fill in key order would be
    // written over at once.
    services.run().set_grid_sort_ascending(true);
    services.shares().companies()->fill_grid_sorted(host.stocks_grid(), "Market",
                                                    services.run().grid_sort_ascending(),
                                                    services.context().region());

    services.lists().load_aux_data_sources();
    host.show_status("Auxiliary Datasources : Loaded");
    services.lists().load_price_hints();
    host.show_status("Price Hints : Loaded");
    services.lists().load_setup_links();
    host.build_web_links_menus();
    host.show_status("Loaded Menus");
    host.close_splash();

    services.news().load_news_event_model();
    services.news().load_concept_lists();

    host.create_long_lived_windows();
    host.create_portfolio_window();
    const std::string layout_path = services.context().installation_file("default.layout");
    const bool layout_follows = file_exists(layout_path);
    host.show_startup_view(layout_follows);
    if (layout_follows)
        host.load_layout(layout_path);

    host.start_stock_initialisation(*table, 3);
    table.reset();
    host.finish_startup();
    return outcome;
}
