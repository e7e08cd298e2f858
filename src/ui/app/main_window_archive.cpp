// The main window's archive commands: System > Data Utilities opens the Import Historical
// Data, Data Utilities, Create Single Stock and Multiple Stock Files Creator windows.
#include "ui/app/main_window.h"

#include <QAction>
#include <QMenu>
#include <mutex>

#include "market/market_info.h"
#include "platform/random_numbers.h"
#include "runtime/program_settings.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/data_import_window.h"
#include "ui/archive/data_utility_window.h"
#include "ui/archive/multi_stock_create.h"
#include "web_agents/web_agent_urls.h"

void TMain::build_archive_items()
{
    connect(ImportDataMI, &QAction::triggered, this, &TMain::ImportDataMIClick);
    connect(DataIntegrityMI, &QAction::triggered, this, &TMain::DataIntegrityMIClick);
    connect(SingleStockCreateMI, &QAction::triggered, this, &TMain::SingleStockCreateMIClick);
    connect(MultiStockCreateMI, &QAction::triggered, this, &TMain::MultiStockCreateMIClick);
}

void TMain::close_archive_windows()
{
    // The windows a stock chart opened are found too: each discards its job as it goes.
    for (TDataImport* window : findChildren<TDataImport*>())
        delete window;
    for (TDataUtility* window : findChildren<TDataUtility*>())
        delete window;
    for (TCreateSingleStock* window : findChildren<TCreateSingleStock*>())
        delete window;
    for (TMultiStockCreator* window : findChildren<TMultiStockCreator*>())
        delete window;
}

void TMain::ImportDataMIClick()
{
    auto* window = new TDataImport(this, this);
    window->show();
}

void TMain::DataIntegrityMIClick()
{
    auto* window = new TDataUtility(this, *this);
    window->show();
}

void TMain::SingleStockCreateMIClick()
{
    auto* window = new TCreateSingleStock(this, *this);
    window->show();
}

void TMain::MultiStockCreateMIClick()
{
    auto* window = new TMultiStockCreator(this);
    window->show();
}

std::string TMain::TempFolder()
{
    if (global_settings == nullptr)
        return {};
    std::lock_guard guard(*global_settings);
    return global_settings->get_temp_folder();
}

std::optional<std::string> TMain::HistoricalPriceUrl(const std::string& symbol,
                                                     const std::string& market)
{
    const std::vector<historical_downloader> servers = services_->get_historical_downloaders();
    if (servers.empty())
        return std::nullopt;
    const historical_downloader& server =
        servers[static_cast<std::size_t>(random_int(0, static_cast<int>(servers.size()) - 1))];
    const std::string download_symbol = with_market_info(
        [&](const market_info& info) { return info.get_download_symbol(symbol, market); });
    return download_url(server, symbol, market, download_symbol, today_for_urls());
}

void TMain::open_archive_windows_for_pictures()
{
    ImportDataMIClick();
    DataIntegrityMIClick();
    // Shown without their modality, so that the pictures of the others can still be taken.
    auto* single = new TCreateSingleStock(this, *this);
    single->setWindowModality(Qt::NonModal);
    single->show();
    auto* multi = new TMultiStockCreator(this);
    multi->setWindowModality(Qt::NonModal);
    multi->show();
}
