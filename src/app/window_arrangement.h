#pragma once
// The screen arithmetic of Auto Arrange and of the start-up view: where the main window and the
// four long-lived windows go on a screen W by H pixels. Whole-number division truncates toward
// zero (2W/5 is two times W, divided by five). Coordinates are relative to the screen's top
// left corner; the window adds the screen's origin.
//
// Other programs' windows (the teletext decoder's, browsers) are not arranged: this platform
// does not move windows of processes it does not own.
struct arranged_window {
    bool visible = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const arranged_window&) const = default;
};

struct window_arrangement {
    arranged_window main;
    arranged_window data_capture;
    arranged_window portfolio;
    arranged_window market_summary;
    arranged_window task_processor;
};

// The bottom margin below the windows placed at the screen's foot.
constexpr int arrangement_bottom_margin = 30;

// Auto Arrange. Windows that are not visible are neither moved nor resized:
// - the Data Capture window at the bottom left, its size kept;
// - the main window at the top, centred in the part right of the decoder's place (2W/5),
//   2H/5 high but at least main_min_height;
// - the portfolio window below the main window, 4W/5 wide, centred;
// - the Market Summary centred at the bottom and the Task Processor at the bottom right,
//   sizes kept.
// The main window is placed even when hidden: it is the window being arranged.
window_arrangement auto_arrange(int screen_width, int screen_height, window_arrangement windows,
                                int main_min_height);

// The main window at the top right corner of the screen, as the start-up view leaves it.
arranged_window top_right_corner(int screen_width, arranged_window main);

// The least sizes the start-up view gives the windows it shrinks.
struct startup_minimums {
    int main = 0;  // height
    int data_capture = 0;  // height
    int data_capture_width = 0;
    int portfolio = 0;  // height
};

// What a window manager's frame adds to a window's client area on the screen.
struct frame_allowance {
    int width = 0;
    int height = 0;
};

// The start-up view, used until a saved layout says otherwise: the five windows side by side
// rather than over each other, so that the first thing a new user sees has every window's
// controls in reach. Two columns over a band at the foot:
// - the main window at the top right corner (its frame at the screen's edge), 2H/5 high at
//   most, and the Market Summary right below it, right-aligned;
// - the Data Capture window at the top left corner and the Task Processor right below it;
// - the portfolio window along the foot at the left edge.
// Each window takes `frame` more room on the screen than its client area (the title bar and
// borders). Where the screen is too low for all of them, the main window, the Data Capture
// window and then the portfolio window give up height, down to their minimums, and a Data
// Capture window wider than the left column gives up width. The other widths are kept.
//
// A screen too small for all five at their minimums (800 x 600, 1024 x 768) leaves windows
// out rather than lay one over another: the main window stands in the view, and the Data
// Capture window, the Market Summary, the Task Processor and the portfolio window join it in
// that order, each where the view then has room for it, clear of the others and on the
// screen. A window left out comes back not visible, at the place it has in the view of all
// five (where it appears when brought up); the caller opens it minimised.
window_arrangement startup_arrangement(int screen_width, int screen_height,
                                       window_arrangement windows,
                                       const startup_minimums& minimums, frame_allowance frame);
