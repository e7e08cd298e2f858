/*
 * Joins a grid to its pop-up menu through one connection: the caller hears the row under the
 * pointer first, then the menu opens there.
 */
#include "ui/common/grid_popup.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPoint>
#include <utility>

int grid_row_at(const QAbstractItemView& grid, const QPoint& at)
{
    const QModelIndex index = grid.indexAt(at);
    return index.isValid() ? index.row() : -1;
}

void connect_grid_popup(QAbstractItemView& grid, QMenu& menu,
                        std::function<void(int row)> opened_over)
{
    grid.setContextMenuPolicy(Qt::CustomContextMenu);
    QAbstractItemView* view = &grid;
    QMenu* popup = &menu;
    // With the menu as context, the connection ends when either grid or menu is deleted, so
    // neither captured pointer outlives its object.
    QObject::connect(view, &QWidget::customContextMenuRequested, popup,
                     [view, popup, opened_over = std::move(opened_over)](const QPoint& at) {
                         if (opened_over)
                             opened_over(grid_row_at(*view, at));
                         popup->popup(view->viewport()->mapToGlobal(at));
                     });
}
