#include "app/window_arrangement.h"

#include <algorithm>

window_arrangement auto_arrange(int W, int H, window_arrangement windows, int main_min_height)
{
    if (windows.data_capture.visible) {
        windows.data_capture.left = 0;
        windows.data_capture.top = H - windows.data_capture.height - arrangement_bottom_margin;
    }

    arranged_window& main = windows.main;
    main.top = 0;
    main.left = 2 * W / 5 + 1 + (3 * W / 5 - 1) / 2 - main.width / 2 + 1;
    main.height = std::max(2 * H / 5, main_min_height);

    if (windows.portfolio.visible) {
        windows.portfolio.width = 4 * W / 5;
        windows.portfolio.left = W / 2 - windows.portfolio.width / 2;
        windows.portfolio.top = main.top + main.height + 1;
    }
    if (windows.market_summary.visible) {
        windows.market_summary.top =
            H - windows.market_summary.height - arrangement_bottom_margin;
        windows.market_summary.left = W / 2 - windows.market_summary.width / 2;
    }
    if (windows.task_processor.visible) {
        windows.task_processor.top =
            H - windows.task_processor.height - arrangement_bottom_margin;
        windows.task_processor.left = W - windows.task_processor.width - 1;
    }
    return windows;
}

arranged_window top_right_corner(int W, arranged_window main)
{
    main.left = W - main.width - 1;
    main.top = 0;
    return main;
}

window_arrangement startup_arrangement(int W, int H, window_arrangement windows,
                                       const startup_minimums& minimums, frame_allowance frame)
{
    arranged_window& main = windows.main;
    arranged_window& summary = windows.market_summary;
    arranged_window& capture = windows.data_capture;
    arranged_window& tasks = windows.task_processor;
    arranged_window& book = windows.portfolio;
    for (arranged_window* w : {&main, &summary, &capture, &tasks, &book})
        w->visible = true;
    const int fh = frame.height;

    // The foot band: the portfolio as tall as it is, unless the columns above need the room.
    const int right_column = fh + minimums.main + fh + summary.height;
    const int left_column = fh + minimums.data_capture + fh + tasks.height;
    const int columns = std::max(right_column, left_column);
    book.height = std::max(minimums.portfolio, std::min(book.height, H - columns - fh));
    book.left = 0;
    book.top = H - book.height - fh;
    const int above_foot = book.top;

    // The right column flush with the screen's right edge, frames included.
    const int right_margin = std::max(1, frame.width);
    main.left = W - main.width - right_margin;
    main.top = 0;
    main.height = std::max(minimums.main,
                           std::min(2 * H / 5, above_foot - (fh + summary.height) - fh));
    summary.left = W - summary.width - right_margin;
    summary.top = main.top + main.height + fh;

    // The left column ends where the right one begins.
    const int right_column_left = std::min(main.left, summary.left);
    capture.left = 0;
    capture.top = 0;
    capture.width = std::max(minimums.data_capture_width,
                             std::min(capture.width, right_column_left - frame.width - 1));
    capture.height = std::max(minimums.data_capture,
                              std::min(capture.height, above_foot - (fh + tasks.height) - fh));
    tasks.left = 0;
    tasks.top = capture.top + capture.height + fh;
    return windows;
}
