#include "ui/common/status_line_label.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

status_line_label::status_line_label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // Its text is no reason for the status bar, or the window, to grow.
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
}

QString status_line_label::shown_text() const
{
    const QFontMetrics metrics(font());
    const int width = contentsRect().width();
    const QString whole = text();
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    if (head_.isEmpty() || !whole.startsWith(head_))
        return metrics.elidedText(whole, Qt::ElideMiddle, width);
    // The head while it leaves most of the line to the end of the text; in a narrow window
    // the end alone.
    const int rest = width - metrics.horizontalAdvance(head_);
    if (rest >= width * 7 / 10)
        return head_ + metrics.elidedText(whole.mid(head_.size()), Qt::ElideLeft, rest);
    return metrics.elidedText(whole, Qt::ElideLeft, width);
}

QSize status_line_label::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void status_line_label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), shown_text(), foregroundRole());
}

bool status_line_label::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = shown_text();
        if (shown != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}
