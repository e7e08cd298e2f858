#include "ui/common/window_manager_frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>
#endif

namespace {

struct known_frame {
    bool asked = false;
    std::optional<QMargins> answer;   // the window manager's or the platform's
    std::optional<QMargins> learned;  // read off a framed window
};

known_frame& frame_state()
{
    static known_frame state;
    return state;
}

// How long the window manager is given to answer: it answers at once unless the machine is very
// busy, and a window manager that does not answer leaves the frame to be learned.
constexpr auto answer_bound = std::chrono::seconds(3);

#if QT_CONFIG(xcb)

template <typename T>
using xcb_reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom_named(xcb_connection_t* connection, const char* name)
{
    const xcb_reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_ATOM_NONE;
}

// The 32-bit values of a window's property; empty where it is not set.
std::vector<std::uint32_t> property_values(xcb_connection_t* connection, xcb_window_t window,
                                           xcb_atom_t property, xcb_atom_t type)
{
    const xcb_reply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, property, type, 0, 1024),
                               nullptr),
        &std::free);
    if (!reply || reply->format != 32 || reply->type != type)
        return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

// The window manager's answer for a stand-in window, or nothing where no window manager that
// answers runs; no frame at all where none runs.
std::optional<QMargins> ask_x11_window_manager(xcb_connection_t* connection)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t check = atom_named(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = atom_named(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = atom_named(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = atom_named(connection, "_NET_FRAME_EXTENTS");
    if (check == XCB_ATOM_NONE || request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE)
        return std::nullopt;
    // A window manager that runs names a window of its own on the root, which names itself.
    const auto manager = property_values(connection, root, check, XCB_ATOM_WINDOW);
    if (manager.empty() ||
        property_values(connection, manager.front(), check, XCB_ATOM_WINDOW) != manager)
        return QMargins();
    const auto features = property_values(connection, root, supported, XCB_ATOM_ATOM);
    if (std::find(features.begin(), features.end(), request) == features.end())
        return std::nullopt;

    // A window of the program's own kind, never mapped: the window manager says what frame
    // it would give it.
    const xcb_window_t stand_in = xcb_generate_id(connection);
    const auto& screen = *xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, stand_in, root, 0, 0, 100, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.root_visual, 0, nullptr);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = stand_in;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    std::optional<QMargins> answer;
    const auto give_up = std::chrono::steady_clock::now() + answer_bound;
    for (;;) {
        const auto values = property_values(connection, stand_in, extents, XCB_ATOM_CARDINAL);
        if (values.size() == 4) {
            // left, right, top, bottom
            answer = QMargins(static_cast<int>(values[0]), static_cast<int>(values[2]),
                              static_cast<int>(values[1]), static_cast<int>(values[3]));
            break;
        }
        if (std::chrono::steady_clock::now() > give_up)
            break;
        // The window manager is another process: its answer comes when it has run.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    xcb_destroy_window(connection, stand_in);
    xcb_flush(connection);
    return answer;
}

#endif

// What the platform says of a window it has made (the offscreen platform's frames).
QMargins platform_frame()
{
    QWindow stand_in;
    stand_in.create();
    return stand_in.frameMargins();
}

std::optional<QMargins> ask()
{
#if QT_CONFIG(xcb)
    // The offscreen platform answers as an X11 one without a connection.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* connection = x11->connection())
            return ask_x11_window_manager(connection);
#endif
    return platform_frame();
}

bool ordinary_window(const QWidget& window)
{
    return window.isWindow() && window.windowType() == Qt::Window &&
           !window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

} // namespace

std::optional<QMargins> window_manager_frame()
{
    known_frame& state = frame_state();
    if (!state.asked) {
        state.asked = true;
        state.answer = ask();
    }
    return state.answer ? state.answer : state.learned;
}

void note_framed_window(const QWidget& window)
{
    known_frame& state = frame_state();
    if (state.answer || state.learned || !ordinary_window(window))
        return;
    const QRect frame = window.frameGeometry();
    const QRect client = window.geometry();
    if (frame == client)
        return;
    state.learned = QMargins(client.left() - frame.left(), client.top() - frame.top(),
                             frame.right() - client.right(), frame.bottom() - client.bottom());
}
