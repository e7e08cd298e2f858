#pragma once
// What the window manager's frame (its title bar and borders) adds around an ordinary top-level
// window of the program, known before any such window is framed: windows placed side by side
// before they are shown are placed by their whole frames, whatever frames the window manager
// draws.
//
// On X11 the window manager is asked once, for a stand-in window that is never shown
// (_NET_REQUEST_FRAME_EXTENTS), and answers in the stand-in's _NET_FRAME_EXTENTS; with no window
// manager running windows have no frame. On other platforms (the offscreen one) the platform
// tells the frame of a window it has made. Where no answer comes, the frame of the first of the
// program's windows that the window manager frames stands for all of them from then on.
#include <QMargins>
#include <optional>

class QWidget;

// The frame's margins as far as they are known. The first call asks and waits a bounded time
// for the answer; window thread only.
std::optional<QMargins> window_manager_frame();

// Learns the frame from an ordinary window the window manager has framed, where the question
// found no answer.
void note_framed_window(const QWidget& window);
