#include "ui/common/frame_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

#include "ui/common/window_manager_frame.h"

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

// Where a frame of a given size goes in an area: its top left corner, before fitting.
using frame_rule = std::function<QPoint(QSize frame, QRect area)>;

// Gives the client area `client`'s size and puts the frame where `rule` says, fitted to `area`:
// by the window's own frame once the window manager has framed it, before then by the frame
// the window manager gives the program's windows.
void apply(QWidget& window, const frame_rule& rule, QSize client, QRect area)
{
    const bool framed = !window.isWindow() || frame_known(window);
    if (framed)
        note_framed_window(window);
    const QMargins margins =
        framed ? frame_margins(window) : window_manager_frame().value_or(QMargins());
    const QSize wanted = client.grownBy(margins);
    const QRect frame = fit_frame_in(QRect(rule(wanted, area), wanted), area);
    window.resize(frame.size().shrunkBy(margins));
    // Qt puts the frame of a window it has not made yet at the place, and the client area of
    // one it has made but the window manager has not framed yet.
    const bool client_placed = !framed && window.testAttribute(Qt::WA_WState_Created);
    window.move(client_placed ? frame.topLeft() + QPoint(margins.left(), margins.top())
                              : frame.topLeft());
}

void place_by_rule(QWidget& window, const frame_rule& rule, QSize client, QRect area);

// On X11 every change of a window's geometry also asks the window manager for its normal
// state: a minimised window placed would come up at once while Qt still took it for minimised.
// Its place is kept here and put once the window comes back up (through the program or the
// window manager).
class place_when_restored : public QObject {
public:
    place_when_restored(QWidget& window, frame_rule rule, QSize client, QRect area)
        : QObject(&window), window_(window), rule_(std::move(rule)), client_(client), area_(area)
    {
        setObjectName(QString::fromLatin1(mover_name));
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::WindowStateChange &&
            !window_.isMinimized()) {
            window_.removeEventFilter(this);
            // No longer one of the waiting places that a new place replaces (and deletes).
            setObjectName(QString());
            deleteLater();
            place_by_rule(window_, rule_, client_, area_);
        }
        return false;
    }

private:
    QWidget& window_;
    frame_rule rule_;
    QSize client_;
    QRect area_;
};

// Whether a place given now would bring the window up from minimised.
bool placing_restores(const QWidget& window)
{
    return window.isWindow() && window.isMinimized() &&
           window.testAttribute(Qt::WA_WState_Created);
}

// Waits for the window's frame and then places it again with the frame's margins (a window
// manager that frames a window just shown may also keep the size it was mapped with); ends
// itself after that or after a few seconds (without a window manager there is never a frame).
class frame_mover : public QObject {
public:
    frame_mover(QWidget& window, frame_rule rule, QSize client, QRect area)
        : QObject(&window), window_(window), rule_(std::move(rule)), client_(client), area_(area)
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
        if (placing_restores(window_)) {
            setObjectName(QString());
            deleteLater();
            new place_when_restored(window_, rule_, client_, area_);
        } else if (frame_known(window_)) {
            apply(window_, rule_, client_, area_);
            deleteLater();
        } else if (std::chrono::steady_clock::now() > give_up_) {
            deleteLater();
        }
    }

    QWidget& window_;
    frame_rule rule_;
    QSize client_;
    QRect area_;
    std::chrono::steady_clock::time_point give_up_ =
        std::chrono::steady_clock::now() + std::chrono::seconds(5);
};

// Places the window by the rule now, and again once its frame is known: a rule that looks at
// the frame's size (a corner, the middle) then counts the title bar too.
void place_by_rule(QWidget& window, const frame_rule& rule, QSize client, QRect area)
{
    // A newer place replaces one still waiting for the frame.
    for (QObject* waiting : window.findChildren<QObject*>(QString::fromLatin1(mover_name),
                                                          Qt::FindDirectChildrenOnly))
        delete waiting;
    if (placing_restores(window)) {
        new place_when_restored(window, rule, client, area);
        return;
    }
    apply(window, rule, client, area);
    // A window not made yet is framed where it was placed, when the frame was known; one shown
    // already may be framed at the size it was shown with, and one whose frame was not known
    // is placed again by its real frame.
    const bool placed_for_good =
        !window.testAttribute(Qt::WA_WState_Created) && window_manager_frame().has_value();
    if (window.isWindow() && !frame_known(window) && !placed_for_good)
        new frame_mover(window, rule, client, area);
}

// Places the window by the rule in the available area of the screen it stands on, its size kept
// (cut to the area).
void place_in_own_area(QWidget& window, const frame_rule& rule)
{
    place_by_rule(window, rule, window.size(),
                  available_area_for(window, window.frameGeometry()));
}

// The top left corner of a frame of size `frame` in the middle of `outer`.
QPoint middle_of(QRect outer, QSize frame)
{
    return {outer.left() + (outer.width() - frame.width()) / 2,
            outer.top() + (outer.height() - frame.height()) / 2};
}

// Places a window when it is first shown, from within the show, before the window system maps
// it; not when the window has been moved before then. Ends itself with that first show.
class first_show_place : public QObject {
public:
    first_show_place(QWidget& window, std::function<void()> place)
        : QObject(&window), window_(window), place_(std::move(place))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Show) {
            window_.removeEventFilter(this);
            if (!window_.testAttribute(Qt::WA_Moved))
                place_();
            deleteLater();
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void()> place_;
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
    const QPoint at(left, top);
    place_by_rule(window, [at](QSize, QRect) { return at; }, QSize(width, height), area);
}

void bring_up_window(QWidget& window)
{
    window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    window.show();
    window.raise();
    window.activateWindow();
}

void show_window_at(QWidget& window, int left, int top, int width, int height)
{
    window.show();
    place_window_frame(window, left, top, width, height);
}

void show_window_in_corner(QWidget& window, screen_corner corner)
{
    const bool right = corner == screen_corner::top_right || corner == screen_corner::bottom_right;
    const bool bottom =
        corner == screen_corner::bottom_left || corner == screen_corner::bottom_right;
    // fit_frame_in moves the frame in from beyond the far edges.
    window.show();
    place_in_own_area(window, [right, bottom](QSize frame, QRect area) {
        return QPoint(right ? area.left() + area.width() - frame.width() : area.left(),
                      bottom ? area.top() + area.height() - frame.height() : area.top());
    });
}

void show_window_centred(QWidget& window)
{
    window.show();
    place_window_centred(window);
}

void place_window_centred(QWidget& window)
{
    place_in_own_area(window, [](QSize frame, QRect area) { return middle_of(area, frame); });
}

void place_window_centred_over(QWidget& window, const QWidget& parent)
{
    const QRect over = parent.frameGeometry();
    place_by_rule(
        window, [over](QSize frame, QRect) { return middle_of(over, frame); }, window.size(),
        available_area_for(parent, over));
}

void show_window_beside(QWidget& window, const QWidget& neighbour, beside_level level)
{
    const QRect next_to = neighbour.frameGeometry();
    window.show();
    // One pixel apart; on the left when the right has no room and the left has.
    place_by_rule(
        window,
        [next_to, level](QSize frame, QRect area) {
            int left = next_to.right() + 2;
            if (left + frame.width() > area.left() + area.width() &&
                next_to.left() - 1 - frame.width() >= area.left())
                left = next_to.left() - 1 - frame.width();
            int top = next_to.bottom() + 1 - frame.height();
            if (level == beside_level::tops)
                top = next_to.top();
            else if (level == beside_level::middle)
                top = next_to.top() + next_to.height() / 2;
            return QPoint(left, top);
        },
        window.size(), available_area_for(neighbour, next_to));
}

void open_window_at_first_show(QWidget& window, int left, int top)
{
    new first_show_place(window, [&window, left, top] {
        place_window_frame(window, left, top, window.width(), window.height());
    });
}

void open_window_centred_at_first_show(QWidget& window)
{
    new first_show_place(window, [&window] { place_window_centred(window); });
}
