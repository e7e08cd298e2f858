#pragma once
// The grids' own cell drawing: every cell painted over the view's drawing with a fill, a text
// colour and a font that the grid chooses per cell; a selected cell is navy with bold white
// text and an empty one plain white.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

class cell_painter : public QStyledItemDelegate {
public:
    // How one cell is drawn; `shown` starts as the cell's text.
    struct look {
        QColor fill = Qt::white;
        QColor ink = Qt::black;
        QFont font;
        QString shown;
    };

    // margin: pixels left free at each side of the text; alignment: the text's place.
    cell_painter(QObject* parent, int margin, Qt::Alignment alignment);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    // The look of a cell that is neither empty nor selected.
    virtual void choose(const QModelIndex& index, look& cell) const = 0;
    // Where a text too long for its cell loses characters; by default none are left out and
    // the text is cut at the cell's edge.
    virtual Qt::TextElideMode elide_mode(const QModelIndex& /*index*/) const { return Qt::ElideNone; }
    // Whether a text too long for its cell's width goes on over more lines, as
    // wrapped_text_height measures them (the grid makes the row tall enough); by default it
    // stays on one line.
    virtual bool wraps(const QModelIndex& /*index*/) const { return false; }

private:
    int margin_;
    Qt::Alignment alignment_;
};
