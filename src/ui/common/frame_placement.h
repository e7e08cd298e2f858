#pragma once
// Top-level windows placed by their frames: the left and top that the layout file and the
// arrangement give are where the window manager's frame (title bar included) goes, the width
// and height are the client area's, as QWidget's pos() and size() read them back.
//
// Every placement keeps the whole frame within the screen's available area (the screen less
// the desktop's panels): a frame that would reach past an edge is moved in, one larger than
// the area is cut to it (never below the window's minimum size, and then its top left corner,
// with the title bar, stays in sight).
//
// The frame's size is the window's own once the window manager has framed it, and before then
// the one the window manager gives the program's windows (window_manager_frame.h). Qt puts the
// frame at the place for a window that was never created, which the window manager then frames
// there; for one created but not framed yet it puts the client area there, so such a window is
// placed by its client area, and placed again once its frame becomes known (within a few
// seconds): a window manager may keep the size it was mapped with, and the frame it gives may
// differ from the one it told. A window whose frame was not known at all is placed again too.
//
// A minimised window that has been shown keeps a place given meanwhile until it comes back up,
// and takes it then: on X11 a change of its geometry would bring it up at once.
#include <QRect>

class QWidget;

// `frame` moved, and cut where it is larger than `area`, so that it lies within `area`: by the
// least distance, and a frame larger than the area at the area's left or top edge.
QRect fit_frame_in(QRect frame, QRect area);

// The available area of the screen under the middle of `frame`; for a place off every screen,
// that of the window's own screen, else of the first screen.
QRect available_area_for(const QWidget& window, QRect frame);

// Places the window's frame at left, top with a client area width by height, fitted to the
// available area of the screen it lands on.
void place_window_frame(QWidget& window, int left, int top, int width, int height);
// The same, fitted to `area` (an arrangement over an area of its own).
void place_window_frame(QWidget& window, int left, int top, int width, int height, QRect area);

// Brings a window that exists up, whatever state it is in: out of minimised or maximised to
// its normal state (where a place given while it was minimised then takes effect), shown,
// raised over the program's other windows and made the active one. Every command that shows a
// window the program keeps (the Market Summary, the Data Capture window, the Task Processor,
// the portfolio window) shows it through this: a window shown without it stays minimised.
void bring_up_window(QWidget& window);

// Shows the window and places its frame as place_window_frame does: the one way the program
// opens a window at a place of its choosing.
void show_window_at(QWidget& window, int left, int top, int width, int height);

enum class screen_corner { top_left, top_right, bottom_left, bottom_right };
// Shows the window with its frame in a corner of the available area of its screen, its size
// kept (cut to the area).
void show_window_in_corner(QWidget& window, screen_corner corner);
// Shows the window with its frame in the middle of the available area of its screen, its size
// kept (cut to the area).
void show_window_centred(QWidget& window);
// The same without showing it: for a dialog that places itself as it is shown.
void place_window_centred(QWidget& window);
// Places the window's frame in the middle of `parent`'s frame, in the available area of the
// parent's screen, its size kept (cut to the area); for a dialog that places itself as it is
// shown.
void place_window_centred_over(QWidget& window, const QWidget& parent);

// How a window beside another stands against it.
enum class beside_level {
    bottoms,  // bottom edges level
    tops,     // top edges level
    middle,   // its top at the other's middle
};
// Shows the window beside `neighbour`: one pixel right of its frame, level as asked, or on its
// left where the right side has no room and the left has; in the available area of the
// neighbour's screen, the window's size kept (cut to the area).
void show_window_beside(QWidget& window, const QWidget& neighbour,
                        beside_level level = beside_level::bottoms);

// Where a window opens when whoever shows it gives no place: the first time it is shown, its
// frame goes to left, top, fitted to the available area as place_window_frame fits it, unless
// the window has been moved before then.
void open_window_at_first_show(QWidget& window, int left, int top);
// The same in the middle of the available area of its screen, as show_window_centred puts it.
void open_window_centred_at_first_show(QWidget& window);
