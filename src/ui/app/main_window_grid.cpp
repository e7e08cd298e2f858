// The monitored-stocks grid of the main window: filling and sorting, selecting a share, the
// price refresh (every minute, and for the shares capture has just updated), where the popup
// menu opens and the market movers timer.
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "app/stocks_grid.h"
#include "market/company_database.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/main_window.h"
#include "ui/common/grid_popup.h"
#include "ui/common/wrapped_text.h"

void TMain::build_stocks_grid(QWidget* central)
{
    StringGridBox->setObjectName(QStringLiteral("StringGridBox"));
    StringGridBox->setMouseTracking(true);
    StringGridBox->installEventFilter(this);
    auto* box_layout = new QVBoxLayout(StringGridBox);
    box_layout->setContentsMargins(4, 4, 4, 4);

    // The reason the grid is empty stays in view after its message box has gone; it goes
    // once the grid lists a share.
    // A path in it breaks at the line's end rather than widen the window.
    StocksGridNotice = new wrapped_label(QString(), StringGridBox);
    StocksGridNotice->setObjectName(QStringLiteral("StocksGridNotice"));
    StocksGridNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StocksGridNotice->setFrameShape(QFrame::StyledPanel);
    StocksGridNotice->setMargin(6);
    StocksGridNotice->setStyleSheet(
        QStringLiteral("QLabel { background: #fff4c2; color: black; }"));
    StocksGridNotice->hide();
    box_layout->addWidget(StocksGridNotice);

    StocksGridModel = new stocks_grid_model(this);
    const auto follow_rows = [this] {
        if (StocksGridModel->row_count() > 1)
            StocksGridNotice->hide();
    };
    connect(StocksGridModel, &QAbstractItemModel::rowsInserted, this, follow_rows);
    connect(StocksGridModel, &QAbstractItemModel::modelReset, this, follow_rows);
    StocksGrid = new QTableView(StringGridBox);
    StocksGrid->setObjectName(QStringLiteral("StocksGrid"));
    StocksGrid->setModel(StocksGridModel);
    StocksGrid->setItemDelegate(new stocks_grid_delegate(StocksGrid));
    StocksGrid->setToolTip(
        QStringLiteral("Left-click to select a stock, then  right-click for further options"));
    StocksGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The window decides what is selected: whole rows, on the button's release.
    StocksGrid->setSelectionMode(QAbstractItemView::NoSelection);
    StocksGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    StocksGrid->setShowGrid(true);
    StocksGrid->setWordWrap(false);
    StocksGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StocksGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StocksGrid->verticalHeader()->setVisible(false);
    StocksGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StocksGrid->verticalHeader()->setDefaultSectionSize(
        std::max(18, StocksGrid->fontMetrics().height() + 3));
    StocksGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    StocksGrid->horizontalHeader()->setHighlightSections(false);
    // The last column takes what the window's width leaves, so no blank strip shows.
    StocksGrid->horizontalHeader()->setStretchLastSection(true);
    StocksGrid->horizontalHeader()->setSectionsClickable(true);
    // The arrow shows the column and direction of the last sort; the window sorts, not the
    // view.
    StocksGrid->horizontalHeader()->setSortIndicatorShown(true);
    StocksGrid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    StocksGrid->viewport()->setMouseTracking(true);
    StocksGrid->viewport()->installEventFilter(this);
    box_layout->addWidget(StocksGrid);
    central->layout()->addWidget(StringGridBox);

    connect(StocksGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByColumn(StocksGridModel->cell(column, 0)); });
    connect_grid_popup(*StocksGrid, menus_->grid_popup(),
                       [this](int row) { StocksGridContextMenu(row); });
}

void TMain::SortByColumn(const std::string& title)
{
    if (closing_ || services_.shares().companies() == nullptr)
        return;
    const bool ascending = services_.run().grid_sort_ascending();
    if (is_price_column(title))
        services_.shares().companies()->fill_grid_with(*StocksGridModel,
                                             grid_sorted_keys(services_.shares(), services_.context().region(), title, ascending));
    else
        services_.shares().companies()->fill_grid_sorted(*StocksGridModel, title, ascending,
                                               services_.context().region());
    services_.run().flip_grid_sort();
    show_sort_indicator(title, ascending);
    UpdateGridPrices();
    // The first row's share is the selected one, though no row is painted as selected.
    if (StocksGridModel->row_count() > 1)
        services_.shares().set_selected(StocksGridModel->cell(0, 1), StocksGridModel->cell(1, 1));
    ClearGridSelection();
}

void TMain::show_sort_indicator(const std::string& title, bool ascending)
{
    QHeaderView* header = StocksGrid->horizontalHeader();
    for (int column = 0; column < StocksGridModel->column_count(); ++column) {
        if (StocksGridModel->cell(column, 0) == title) {
            header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
}

void TMain::UpdateGridPrices()
{
    if (closing_)
        return;
    // Each row only tries its share's locks: a share that another thread holds (Load All on a
    // long history) keeps the price last read of it, and is read again soon, while the window
    // goes on answering. The refresh itself processes no window events.
    auto read = grid_price_cells(services_.shares(), StocksGridModel->row_keys(), platform::Now());
    StocksGridModel->set_price_cells(read.cells);
    services_.read_grid_prices_again(read.held);
}

std::vector<std::string> TMain::UpdateChangedGridPrices(const std::vector<std::string>& keys)
{
    if (closing_)
        return {};
    try {
        auto read = changed_price_cells(services_.shares(), StocksGridModel->row_keys(), keys,
                                        platform::Now());
        StocksGridModel->set_row_price_cells(read.cells);
        return std::move(read.held);
    } catch (...) {
        log_error("update last prices in grid failed");
        return {};
    }
}

void TMain::ClearGridSelection()
{
    if (StocksGrid == nullptr)
        return;
    StocksGrid->selectionModel()->clearSelection();
    StocksGrid->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TMain::select_grid_row(int row)
{
    const std::string& symbol = row >= 0 ? StocksGridModel->cell(0, row + 1) : std::string();
    if (symbol.empty()) {
        // No share is chosen: the pop-up menu's commands have none to work on.
        ClearGridSelection();
        services_.shares().set_selected("", "");
        return;
    }
    StocksGrid->selectionModel()->select(
        StocksGridModel->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    services_.shares().set_selected(symbol, StocksGridModel->cell(1, row + 1));
}

void TMain::StocksGridMouseUp(QPoint point)
{
    if (closing_)
        return;
    try {
        // Any button: a right click selects the row the popup menu then acts on. A release
        // below the last row or beside the cells changes nothing.
        const QModelIndex at = StocksGrid->indexAt(point);
        if (!at.isValid() || at.row() >= StocksGridModel->rowCount())
            return;
        select_grid_row(at.row());
    } catch (const std::exception&) {
        log_error("Main Grid : MouseToCell failed");
    }
}

void TMain::StocksGridContextMenu(int row)
{
    if (closing_)
        return;
    // The popup opens on the press: the row under the pointer is selected first, and over no
    // row no share is.
    select_grid_row(row < StocksGridModel->rowCount() ? row : -1);
    menus_->show_grid_popup_share(!services_.shares().selected()[1].empty());
}

void TMain::UpdateMoversTimerTimer()
{
    UpdateMoversTimer->stop();
    if (services_.run().data_capture_is_on()) {
        try {
            services_.update_market_movers();
        } catch (...) {
            log_error("update movers failed");
        }
    }
    try {
        UpdateGridPrices();
    } catch (...) {
        log_error("update last prices in grid failed");
    }
    if (!closing_)
        UpdateMoversTimer->start();
    ResetButtonFocus();
}
