#pragma once

#include <QColor>
#include <QImage>
#include <QMouseEvent>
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

// The client area of a chart window that follows the mouse (the stock chart, the technical
// analysis chart): the chart's FormPaint draws it, a move reaches the chart's FormMouseMove
// also with no button held, and no context menu opens by itself, since the chart opens its
// pop-up menu on the right button's release, after its own release handler. The derived class
// says what a press, a release and a resize do.
template <class Chart>
class mouse_chart_client : public buffered_client {
public:
    explicit mouse_chart_client(Chart* chart) : buffered_client(chart), chart_(chart)
    {
        setMouseTracking(true);
        setContextMenuPolicy(Qt::PreventContextMenu);
    }

protected:
    void paint_buffer(platform::canvas& canvas) override { chart_->FormPaint(canvas); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPoint p = e->position().toPoint();
        chart_->FormMouseMove(e->buttons(), p.x(), p.y());
    }

    Chart* chart_;
};
