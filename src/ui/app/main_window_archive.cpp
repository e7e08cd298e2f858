// The main window's archive commands: System > Data Utilities opens the Import Historical
// Data, Data Utilities, Create Single Stock and Multiple Stock Files Creator windows.
#include "ui/app/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>

#include "ui/app/archive_windows_control.h"
#include "ui/app/window_pictures.h"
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
    auto* window = new TMultiStockCreator(this);
    window->show();
}

void TMain::open_archive_windows_for_pictures()
{
    ImportDataMIClick();
    // A spreadsheet's history with a cell left empty: what Merge says about it.
    const auto imports = findChildren<TDataImport*>(Qt::FindDirectChildrenOnly);
    if (!imports.isEmpty()) {
        TDataImport* import = imports.back();
        import->SymbolEdit->setText(QStringLiteral("VOD"));
        import->DataRichEdit->setPlainText(QStringLiteral("Date,Open,High,Low,Close,Volume\n"
                                                          "27/11/2006,10,11,9,10.5,1000\n"
                                                          "28/11/2006,12,,11,12.5,2000\n"
                                                          "Nov 29 2006,12,13,11,12.5,2000\n"));
        save_message_pictures(QStringLiteral("DataImport_Merge"), [import] { import->MergeBtnClick(); });
    }
    DataIntegrityMIClick();
    // Shown without their modality, so that the pictures of the others can still be taken.
    auto* single = new TCreateSingleStock(this, context());
    single->setWindowModality(Qt::NonModal);
    single->show();
    // A share the share list does not hold: what Submit says about it.
    single->SymbolEdit->setText(QStringLiteral("NEWCO"));
    save_message_pictures(QStringLiteral("CreateSingleStock_Submit"),
                          [single] { single->SubmitBtnClick(); });
    auto* multi = new TMultiStockCreator(this);
    multi->setWindowModality(Qt::NonModal);
    multi->show();
}
