#pragma once
// Whether a grid cell's text stands whole in sight, as its grid draws it: the cell within the
// viewport, the text wrapped at the cell's width (less a margin of 2 pixels a side) on no
// more lines than the row holds, each line within the cell, and the lines below the first
// drawn when there are any. The text is measured bold in a selected row.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QTableWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace test_support {

inline ::testing::AssertionResult cell_text_stands_whole(QTableWidget& grid, int row, int column)
{
    const QString text = grid.item(row, column)->text();
    const int left = grid.columnViewportPosition(column);
    const int shown = std::min(grid.columnWidth(column), grid.viewport()->width() - left);
    QFont font = grid.font();
    font.setBold(grid.selectionModel()->isRowSelected(row, QModelIndex()));
    const QFontMetrics metrics(font);
    const int text_width = shown - 4;
    const QRect needed = metrics.boundingRect(QRect(0, 0, text_width, 1 << 16),
                                              Qt::AlignLeft | Qt::TextWordWrap, text);
    const auto failure = [&] {
        return ::testing::AssertionFailure()
               << '"' << text.toStdString() << "\" at " << left << " in " << shown << " x "
               << grid.rowHeight(row) << " needs " << needed.width() << " x " << needed.height();
    };
    if (left < 0 || needed.width() > text_width || needed.height() > grid.rowHeight(row))
        return failure();
    if (metrics.horizontalAdvance(text) > text_width) {
        // Wrapped: ink (anything but the cell's fill) in the cell's lowest quarter, where one
        // line drawn in the middle of the row leaves none.
        grid.scrollToItem(grid.item(row, column));
        const QImage shot = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        const QColor fill = shot.pixelColor(cell.left() + 1, cell.top() + 1);
        bool inked = false;
        for (int y = cell.top() + 3 * cell.height() / 4; y < cell.bottom() && !inked; ++y)
            for (int x = cell.left() + 2; x < cell.right() - 1 && !inked; ++x)
                inked = shot.pixelColor(x, y) != fill;
        if (!inked)
            return failure() << ", and no second line is drawn";
    }
    return ::testing::AssertionSuccess();
}

} // namespace test_support
