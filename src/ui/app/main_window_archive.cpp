// The main window's archive commands: System > Data Utilities opens the Import Historical
// Data, Data Utilities, Create Single Stock and Multiple Stock Files Creator windows.
#include "ui/app/main_window.h"

#include <QAction>
#include <QMenu>

#include "ui/app/archive_windows_control.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/data_import_window.h"
#include "ui/archive/data_utility_window.h"
#include "ui/archive/multi_stock_create.h"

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
    auto* window = new TDataImport(this, context(), *archive_windows_);
    window->show();
}

void TMain::DataIntegrityMIClick()
{
    auto* window = new TDataUtility(this, context());
    window->show();
}

void TMain::SingleStockCreateMIClick()
{
    auto* window = new TCreateSingleStock(this, context());
    window->show();
}

void TMain::MultiStockCreateMIClick()
{
    auto* window = new TMultiStockCreator(this, context());
    window->show();
}
