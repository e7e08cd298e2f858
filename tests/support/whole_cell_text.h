#pragma once
// Whether a grid's texts stand whole in sight. A cell's text, as its grid draws it: the cell
// within the viewport and its row no taller, the text wrapped at the cell's width (less a
// margin of 2 pixels a side, at word boundaries and inside a word wider than the line) on no
// more lines than the row holds, each line within the cell, and the lines below the first
// drawn when there are any; the text measured bold in a selected row. A heading, a one-line cell, and rows below the viewport's foot reached by the
// scroll bar. A label's text wrapped whole in sight.
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace test_support {

// The room a text takes wrapped at `width`: at word boundaries, and inside a word wider than
// the line (a long host name or path), each line's leading above it.
inline QSize wrapped_size(const QString& text, const QFont& font, int width)
{
    QString lines = text;
    lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(lines, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += leading + line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {static_cast<int>(std::ceil(widest)), static_cast<int>(std::ceil(height))};
}

inline ::testing::AssertionResult cell_text_stands_whole(QTableWidget& grid, int row, int column)
{
    const QString text = grid.item(row, column)->text();
    const int left = grid.columnViewportPosition(column);
    const int shown = std::min(grid.columnWidth(column), grid.viewport()->width() - left);
    QFont font = grid.font();
    font.setBold(grid.selectionModel()->isRowSelected(row, QModelIndex()));
    const QFontMetrics metrics(font);
    const int text_width = shown - 4;
    const QSize needed = wrapped_size(text, font, text_width);
    const auto failure = [&] {
        return ::testing::AssertionFailure()
               << '"' << text.toStdString() << "\" at " << left << " in " << shown << " x "
               << grid.rowHeight(row) << " needs " << needed.width() << " x " << needed.height();
    };
    if (left < 0 || needed.width() > text_width || needed.height() > grid.rowHeight(row))
        return failure();
    // A row taller than the viewport is never in sight whole, wherever it is scrolled to.
    if (grid.rowHeight(row) > grid.viewport()->height())
        return failure() << ", in a viewport " << grid.viewport()->height() << " px high";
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

// How much of a widget's width from its left edge is in sight: not cut by the boxes it sits in.
inline int in_sight_width(const QWidget& widget)
{
    const QRect shown = widget.visibleRegion().boundingRect();
    return shown.isEmpty() || shown.left() > 0 ? 0 : shown.right() + 1;
}

// A heading of a grid whole: its section within the viewport, as wide as its text with the
// header's margins.
inline ::testing::AssertionResult heading_whole(const QTableWidget& grid, int column)
{
    const QHeaderView& header = *grid.horizontalHeader();
    const QString text = grid.horizontalHeaderItem(column)->text();
    const QFontMetrics metrics(header.font());
    int text_width = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        text_width = std::max(text_width, metrics.horizontalAdvance(line));
    const int needed =
        text_width + 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    const int left = header.sectionViewportPosition(column);
    const int shown = std::min(header.sectionSize(column), in_sight_width(*header.viewport()) - left);
    if (left >= 0 && shown >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "heading \"" << text.toStdString() << "\" at " << left
                                         << " shows " << shown << " of the " << needed
                                         << " it needs";
}

// A cell's one-line text (bold where `bold`) within its cell and the cell within the viewport.
inline ::testing::AssertionResult cell_whole(const QTableWidget& grid, int row, int column,
                                             bool bold, int margin)
{
    QFont font = grid.font();
    font.setBold(bold);
    const QString text = grid.item(row, column)->text();
    const int needed = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
    const int left = grid.columnViewportPosition(column);
    const int shown = std::min(grid.columnWidth(column), in_sight_width(*grid.viewport()) - left);
    if (left >= 0 && shown >= needed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "row " << row << " \"" << text.toStdString()
                                         << "\" at " << left << " shows " << shown << " of the "
                                         << needed << " it needs";
}

// Rows beyond the viewport's foot can be scrolled to: the vertical bar is shown and reaches
// them.
inline ::testing::AssertionResult every_row_reached(const QTableWidget& grid)
{
    int rows_height = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows_height += grid.rowHeight(r);
    if (rows_height <= grid.viewport()->height())
        return ::testing::AssertionSuccess();
    const QScrollBar& bar = *grid.verticalScrollBar();
    if (bar.isVisible() && bar.maximum() > 0 && bar.visibleRegion().boundingRect() == bar.rect())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rows_height << " px of rows in a viewport "
                                         << grid.viewport()->height() << " px high, and no "
                                            "scroll bar in sight that reaches them";
}

// A label's text whole in sight: wrapped at its width (at word boundaries, or inside a word
// wider than the line) on no more lines than its height holds, the label not cut by the
// widgets it sits in.
inline ::testing::AssertionResult label_text_whole(const QLabel& label)
{
    const QRect box = label.contentsRect().adjusted(label.margin(), label.margin(),
                                                    -label.margin(), -label.margin());
    const QSize needed = wrapped_size(label.text(), label.font(), box.width());
    const QRect shown = label.visibleRegion().boundingRect();
    if (!label.isVisible() || needed.width() > box.width() || needed.height() > box.height() ||
        shown != label.rect())
        return ::testing::AssertionFailure()
               << '"' << label.text().toStdString() << "\" in " << box.width() << " x "
               << box.height() << " (" << shown.width() << " x " << shown.height()
               << " in sight) needs " << needed.width() << " x " << needed.height();
    return ::testing::AssertionSuccess();
}

} // namespace test_support
