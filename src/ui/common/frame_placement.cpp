#include "ui/common/frame_placement.h"

#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>

namespace {

const char* const mover_name = "frame_placement_mover";

bool frame_known(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

// What the frame adds around the client area; none while the window manager has not told.
QMargins frame_margins(const QWidget& window)
{
    if (!window.isWindow() || !frame_known(window))
        return {};
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

// Puts the frame's top left corner at `target`'s and the client area at `target`'s size, both
// fitted to `area` with the frame's margins as far as they are known.
void apply(QWidget& window, QRect target, QRect area)
{
    const QMargins margins = frame_margins(window);
    const QRect frame = fit_frame_in(target.adjusted(0, 0, margins.left() + margins.right(),
                                                     margins.top() + margins.bottom()),
                                     area);
    window.resize(frame.width() - margins.left() - margins.right(),
                  frame.height() - margins.top() - margins.bottom());
    window.move(frame.topLeft());
}

// Waits for the window's frame and then places it again with the frame's margins (a window
// manager that frames a window just shown may also keep the size it was mapped with); ends
// itself after that or after a few seconds (without a window manager there is never a frame).
class frame_mover : public QObject {
public:
    frame_mover(QWidget& window, QRect target, QRect area)
        : QObject(&window), window_(window), target_(target), area_(area)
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
            apply(window_, target_, area_);
            deleteLater();
        } else if (std::chrono::steady_clock::now() > give_up_) {
            deleteLater();
        }
    }

    QWidget& window_;
    QRect target_;  // the frame's top left corner, the client area's size
    QRect area_;
    std::chrono::steady_clock::time_point give_up_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

} // namespace

QRect fit_frame_in(QRect frame, QRect area)
{
    if (area.isEmpty())
        return frame;
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    const int left = std::clamp(frame.left(), area.left(), area.left() + area.width() - width);
    const int top = std::clamp(frame.top(), area.top(), area.top() + area.height() - height);
    return {left, top, width, height};
}

QRect available_area_for(const QWidget& window, QRect frame)
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr)
        screen = window.screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void place_window_frame(QWidget& window, int left, int top, int width, int height)
{
    place_window_frame(window, left, top, width, height,
                       available_area_for(window, QRect(left, top, width, height)));
}

void place_window_frame(QWidget& window, int left, int top, int width, int height, QRect area)
{
    // A newer place replaces one still waiting for the frame.
    for (QObject* waiting : window.findChildren<QObject*>(QString::fromLatin1(mover_name),
                                                          Qt::FindDirectChildrenOnly))
        delete waiting;
    const QRect target(left, top, width, height);
    apply(window, target, area);
    if (window.isWindow() && !frame_known(window))
        new frame_mover(window, target, area);
}

void show_window_at(QWidget& window, int left, int top, int width, int height)
{
    window.show();
    place_window_frame(window, left, top, width, height);
}

void show_window_on_screen(QWidget& window)
{
    window.show();
    place_window_frame(window, window.x(), window.y(), window.width(), window.height());
}

void show_window_in_corner(QWidget& window, screen_corner corner)
{
    window.show();
    const QRect area = available_area_for(window, window.frameGeometry());
    const QSize frame = window.frameGeometry().size();
    const bool right = corner == screen_corner::top_right || corner == screen_corner::bottom_right;
    const bool bottom =
        corner == screen_corner::bottom_left || corner == screen_corner::bottom_right;
    // fit_frame_in moves the frame in from beyond the far edges.
    const int left = right ? area.left() + area.width() - frame.width() : area.left();
    const int top = bottom ? area.top() + area.height() - frame.height() : area.top();
    place_window_frame(window, left, top, window.width(), window.height(), area);
}
