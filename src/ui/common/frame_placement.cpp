#include "ui/common/frame_placement.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <chrono>

namespace {

const char* const mover_name = "frame_placement_mover";

bool frame_known(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// Waits for the window's frame and then puts the frame in its place and the client area at its
// size again (a window manager that frames a window just shown may keep the size it was
// mapped with); ends itself after that or after a few seconds (without a window manager there
// is never a frame).
class frame_mover : public QObject {
public:
    frame_mover(QWidget& window, QRect target) : QObject(&window), window_(window), target_(target)
    {
        setObjectName(QString::fromLatin1(mover_name));
        auto* poll = new QTimer(this);
        poll->setInterval(50);
        QObject::connect(poll, &QTimer::timeout, this, [this] { check(); });
        poll->start();
    }

private:
    void check()
    {
        if (frame_known(window_)) {
            if (window_.size() != target_.size())
                window_.resize(target_.size());
            if (window_.pos() != target_.topLeft())
                window_.move(target_.topLeft());
            deleteLater();
        } else if (std::chrono::steady_clock::now() > give_up_) {
            deleteLater();
        }
    }

    QWidget& window_;
    QRect target_;  // the frame's top left corner, the client area's size
    std::chrono::steady_clock::time_point give_up_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

} // namespace

void place_window_frame(QWidget& window, int left, int top, int width, int height)
{
    // A newer place replaces one still waiting for the frame.
    for (QObject* waiting : window.findChildren<QObject*>(QString::fromLatin1(mover_name),
                                                          Qt::FindDirectChildrenOnly))
        delete waiting;
    window.resize(width, height);
    window.move(left, top);
    if (window.isWindow() && !frame_known(window))
        new frame_mover(window, QRect(left, top, width, height));
}
