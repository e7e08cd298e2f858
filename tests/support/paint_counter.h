#pragma once
// Counts the paints a widget receives, for tests that a window keeps painting while work runs.
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace test_support {

class paint_counter : public QObject {
public:
    explicit paint_counter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace test_support
