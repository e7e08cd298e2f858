#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace platform {
class canvas;
}

// A chart's client area: it paints through a picture buffer of its own size, so a drawing
// made of many canvas calls reaches the screen in one piece. A chart's client derives from it
// and says what to draw; the mouse and the layout stay with the derived class.
class buffered_client : public QWidget {
public:
    // A valid background is filled in before each drawing; without one the drawing covers the
    // whole area itself.
    explicit buffered_client(QWidget* parent, QColor background = QColor());

protected:
    // Draws the whole area into the buffer.
    virtual void paint_buffer(platform::canvas& canvas) = 0;
    void paintEvent(QPaintEvent*) override;

    QImage buffer_;

private:
    QColor background_;
};
