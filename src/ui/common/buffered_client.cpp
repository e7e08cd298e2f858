#include "ui/common/buffered_client.h"

#include <QPainter>

#include "platform/canvas.h"

buffered_client::buffered_client(QWidget* parent, QColor background)
    : QWidget(parent), background_(background)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void buffered_client::paintEvent(QPaintEvent*)
{
    if (buffer_.size() != size())
        buffer_ = QImage(size(), QImage::Format_RGB32);
    if (buffer_.isNull())
        return;
    if (background_.isValid())
        buffer_.fill(background_);
    {
        platform::canvas canvas(static_cast<QPaintDevice*>(&buffer_));
        paint_buffer(canvas);
    }
    QPainter painter(this);
    painter.drawImage(0, 0, buffer_);
}
