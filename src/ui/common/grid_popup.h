#pragma once
// The pop-up menu of a grid. It opens where the right button was pressed: over a row, or over
// no row (below the last row, beside the cells, in an empty grid). Its commands work on the
// row it opened over, or on nothing: before the menu shows, the window hears which row that
// is (-1 for none) and keeps what the row shows (its source, its job, its share), never the
// grid's selection or a row number, which a refresh of the grid may change while the menu is
// open. A row that shows nothing (an empty line of a grid drawn with spare rows) is for the
// window to treat as none.
#include <functional>

class QAbstractItemView;
class QMenu;
class QPoint;

// The row under a point of the grid's viewport; -1 where no row is.
int grid_row_at(const QAbstractItemView& grid, const QPoint& at);

// Opens `menu` at each context-menu request of `grid` (whose policy it sets to a custom menu),
// after `opened_over` has heard the row under the pointer, or -1. A window that picks the row
// on the right button's press already gives no `opened_over`.
void connect_grid_popup(QAbstractItemView& grid, QMenu& menu,
                        std::function<void(int row)> opened_over);
