#pragma once
// Top-level windows placed by their frames: the left and top that the layout file and the
// arrangement give are where the window manager's frame (title bar included) goes, the width
// and height are the client area's, as QWidget's pos() and size() read them back.
//
// Qt puts the frame there for a window that was never created, and for one whose frame the
// window manager has made known. A window created or shown before its frame is known gets its
// client area put there instead, its title bar above the place (off the screen at the top
// edge), and a window manager may keep the size it was mapped with. Such a window is placed
// again once its frame becomes known, within a few seconds.
class QWidget;

void place_window_frame(QWidget& window, int left, int top, int width, int height);
