#pragma once
// Text over as many lines as a width asks: broken at word boundaries, and inside a word wider
// than the line (a long host name, web address or file path), so that no word, however long,
// sets a least width. The grids' wrapped cells and the labels that show a failure's reason
// lay their texts out so, and measure them the same way.
#include <QLabel>
#include <Qt>

class QFont;
class QPainter;
class QRect;
class QString;

// The height of `text` laid out in `font` at `width` pixels.
int wrapped_text_height(const QString& text, const QFont& font, int width);

// Draws `text` in the painter's font and pen, laid out at the area's width: from the area's
// top, or in the middle of its height where `vertical` is Qt::AlignVCenter.
void draw_wrapped_text(QPainter& painter, const QRect& area, const QString& text,
                       Qt::Alignment vertical = Qt::AlignTop);

// A label whose text wraps so, asking its layout for the height its lines take at the width
// it gets; its text never widens its window. (A word-wrapped QLabel breaks at word boundaries
// only and asks to be as wide as its longest word.) While every word fits its line, the label
// is a word-wrapped QLabel, its text selectable as its flags say; a word wider than the line
// is broken, and the text is then drawn in the foreground colour, not selectable. The frame,
// margins and style sheet of a QLabel apply.
class wrapped_label : public QLabel {
public:
    explicit wrapped_label(const QString& text = {}, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // What the frame, the contents margins and the margin take of the label's width and height.
    QSize around_text() const;
    // Whether every word of the text fits a line of the label `width` pixels wide.
    bool words_fit(int width) const;
};
