#include "ui/common/cell_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include "ui/common/wrapped_text.h"

cell_painter::cell_painter(QObject* parent, int margin, Qt::Alignment alignment)
    : QStyledItemDelegate(parent), margin_(margin), alignment_(alignment)
{
}

void cell_painter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    const QRect area = option.rect;
    look cell;
    cell.font = option.font;
    cell.shown = index.data(Qt::DisplayRole).toString();
    if (cell.shown.isEmpty()) {
        // white, nothing drawn
    } else if (option.state & QStyle::State_Selected) {
        cell.fill = QColor(0, 0, 128);
        cell.ink = Qt::white;
        cell.font.setBold(true);
    } else {
        choose(index, cell);
    }
    painter->save();
    painter->setClipRect(area);
    painter->fillRect(area, cell.fill);
    painter->setFont(cell.font);
    painter->setPen(cell.ink);
    const QRect text_area = area.adjusted(margin_, 0, -margin_, 0);
    if (const Qt::TextElideMode elide = elide_mode(index); elide != Qt::ElideNone)
        cell.shown = QFontMetrics(cell.font).elidedText(cell.shown, elide, text_area.width());
    if (wraps(index))
        draw_wrapped_text(*painter, text_area, cell.shown, alignment_ & Qt::AlignVertical_Mask);
    else
        painter->drawText(text_area, alignment_, cell.shown);
    painter->restore();
}
