#include "ui/common/wrapped_text.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace {

// The text with its line breaks as a text layout takes them.
QString with_line_separators(QString text)
{
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays `text` out at `width` and gives the height its lines take; draws them with `painter`,
// where one is given, in `area`: from its top, or in the middle of its height.
int lay_out(const QString& text, const QFont& font, int width, QPainter* painter = nullptr,
            const QRect& area = {}, Qt::Alignment vertical = Qt::AlignTop)
{
    QTextLayout layout(with_line_separators(text), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        height += leading;
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    const int taken = static_cast<int>(std::ceil(height));
    if (painter != nullptr) {
        QPointF origin = area.topLeft();
        if (vertical & Qt::AlignVCenter)
            origin.ry() += (area.height() - taken) / 2;
        layout.draw(painter, origin);
    }
    return taken;
}

} // namespace

int wrapped_text_height(const QString& text, const QFont& font, int width)
{
    return lay_out(text, font, width);
}

void draw_wrapped_text(QPainter& painter, const QRect& area, const QString& text,
                       Qt::Alignment vertical)
{
    lay_out(text, painter.font(), area.width(), &painter, area, vertical);
}

wrapped_label::wrapped_label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setWordWrap(true);
    // As wide as the layout makes it, as tall as its lines then take.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
}

QSize wrapped_label::around_text() const
{
    const QRect inside = contentsRect();
    return {width() - inside.width() + 2 * margin(), height() - inside.height() + 2 * margin()};
}

bool wrapped_label::words_fit(int width) const
{
    // Laid out as a word-wrapped label lays it out: broken where words may be broken (at
    // blanks, after a slash or a hyphen), never inside one.
    const int line_width = std::max(width - around_text().width(), 1);
    QTextLayout layout(with_line_separators(text()), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    bool fit = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && fit; line = layout.createLine()) {
        line.setLineWidth(line_width);
        fit = line.naturalTextWidth() <= line_width;
    }
    layout.endLayout();
    return fit;
}

int wrapped_label::heightForWidth(int width) const
{
    if (words_fit(width))
        return QLabel::heightForWidth(width);
    const QSize around = around_text();
    return wrapped_text_height(text(), font(), width - around.width()) + around.height();
}

QSize wrapped_label::sizeHint() const
{
    return {0, heightForWidth(width())};
}

QSize wrapped_label::minimumSizeHint() const
{
    return {0, fontMetrics().height() + around_text().height()};
}

void wrapped_label::paintEvent(QPaintEvent* event)
{
    if (words_fit(width())) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    draw_wrapped_text(painter, area, text());
}
