/*
 * Opens the four kinds of archive window and picks the download address for a share's price
 * history. Each open makes another window as a child of the main window and keeps no pointer to
 * it, so that parentage is what lets close_windows find the windows again by type.
 */
#include "ui/app/archive_windows_control.h"

#include "app/reference_lists.h"
#include "context/program_context.h"
#include "market/market_tables.h"
#include "platform/random_numbers.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/data_import_window.h"
#include "ui/archive/data_utility_window.h"
#include "ui/archive/multi_stock_create.h"
#include "web_agents/web_agent_urls.h"

// Only this window is also given the control itself, as the owner it can ask for
// HistoricalPriceUrl.
void archive_windows_control::open_data_import()
{
    (new TDataImport(&main_window_, context_, *this))->show();
}

void archive_windows_control::open_data_integrity()
{
    (new TDataUtility(&main_window_, context_))->show();
}

void archive_windows_control::open_single_stock_creation()
{
    (new TCreateSingleStock(&main_window_, context_))->show();
}

void archive_windows_control::open_multi_stock_creation()
{
    (new TMultiStockCreator(&main_window_, context_))->show();
}

void archive_windows_control::close_windows()
{
    // Their jobs are discarded as they go, before the job owner goes. The import windows a
    // stock chart opened are found too.
    for (TDataImport* window : main_window_.findChildren<TDataImport*>())
        delete window;
    // findChildren returns a list of its own, so deleting a window, which takes it out of its
    // parent's children, does not disturb the loop.
    for (TDataUtility* window : main_window_.findChildren<TDataUtility*>())
        delete window;
    for (TCreateSingleStock* window : main_window_.findChildren<TCreateSingleStock*>())
        delete window;
    // A new kind of archive window needs a loop of its own here.
    for (TMultiStockCreator* window : main_window_.findChildren<TMultiStockCreator*>())
        delete window;
}

std::optional<std::string> archive_windows_control::HistoricalPriceUrl(const std::string& symbol,
                                                                       const std::string& market)
{
    const std::vector<historical_downloader>& servers = lists_.endpoints().historical_downloaders;
    if (servers.empty())
        return std::nullopt;
    // With three servers the range is 0 to 2; with none it would be 0 to -1, hence the earlier
    // return.
    const historical_downloader& server =
        servers[static_cast<std::size_t>(random_int(0, static_cast<int>(servers.size()) - 1))];
    const std::string download_symbol = market_tables(context_.market()).read(
        [&](const market_info& info) { return info.get_download_symbol(symbol, market); });
    return download_url(server, symbol, market, download_symbol, today_for_urls());
}
