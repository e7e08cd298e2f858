#include "app/window_arrangement.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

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

namespace {

// Which of the windows beside the main window take room in the start-up view.
struct taking_room {
    bool data_capture = true;
    bool portfolio = true;
    bool market_summary = true;
    bool task_processor = true;
};

// The windows beside the main window, each with its flag of taking room, in the order they join
// the main window where the screen has no room for all of them.
constexpr std::array<std::pair<bool taking_room::*, arranged_window window_arrangement::*>, 4>
    joining{{{&taking_room::data_capture, &window_arrangement::data_capture},
             {&taking_room::market_summary, &window_arrangement::market_summary},
             {&taking_room::task_processor, &window_arrangement::task_processor},
             {&taking_room::portfolio, &window_arrangement::portfolio}}};

// The start-up view's columns with only the windows that take room in them: a window left out
// keeps the place it had.
window_arrangement columns_of(int W, int H, window_arrangement windows,
                              const startup_minimums& minimums, frame_allowance frame,
                              taking_room in)
{
    arranged_window& main = windows.main;
    arranged_window& summary = windows.market_summary;
    arranged_window& capture = windows.data_capture;
    arranged_window& tasks = windows.task_processor;
    arranged_window& book = windows.portfolio;
    const int fh = frame.height;
    // The room a window takes below another in its column.
    const auto below = [fh](bool taken, const arranged_window& w) {
        return taken ? fh + w.height : 0;
    };

    // The foot band: the portfolio as tall as it is, unless the columns above need the room.
    int above_foot = H;
    if (in.portfolio) {
        const int right_column = fh + minimums.main + below(in.market_summary, summary);
        const int left_column = (in.data_capture ? fh + minimums.data_capture : 0) +
                                below(in.task_processor, tasks);
        const int columns = std::max(right_column, left_column);
        book.height = std::max(minimums.portfolio, std::min(book.height, H - columns - fh));
        book.left = 0;
        book.top = H - book.height - fh;
        above_foot = book.top;
    }

    // The right column flush with the screen's right edge, frames included.
    const int right_margin = std::max(1, frame.width);
    main.left = W - main.width - right_margin;
    main.top = 0;
    main.height = std::max(minimums.main, std::min(2 * H / 5, above_foot -
                                                   below(in.market_summary, summary) - fh));
    int right_column_left = main.left;
    if (in.market_summary) {
        summary.left = W - summary.width - right_margin;
        summary.top = main.top + main.height + fh;
        right_column_left = std::min(right_column_left, summary.left);
    }

    // The left column ends where the right one begins.
    int left_column_foot = 0;
    if (in.data_capture) {
        capture.left = 0;
        capture.top = 0;
        capture.width = std::max(minimums.data_capture_width,
                                 std::min(capture.width, right_column_left - frame.width - 1));
        capture.height =
            std::max(minimums.data_capture,
                     std::min(capture.height, above_foot - below(in.task_processor, tasks) - fh));
        left_column_foot = capture.top + capture.height + fh;
    }
    if (in.task_processor) {
        tasks.left = 0;
        tasks.top = left_column_foot;
    }
    return windows;
}

// Whether every window that takes room has its frame on the screen, clear of the others'.
bool stands_apart(int W, int H, const window_arrangement& view, frame_allowance frame,
                  taking_room in)
{
    std::vector<const arranged_window*> placed{&view.main};
    for (const auto& [taken, member] : joining)
        if (in.*taken)
            placed.push_back(&(view.*member));
    const auto right = [frame](const arranged_window* w) { return w->left + w->width + frame.width; };
    const auto bottom = [frame](const arranged_window* w) {
        return w->top + w->height + frame.height;
    };
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const arranged_window* a = placed[i];
        if (a->left < 0 || a->top < 0 || right(a) > W || bottom(a) > H)
            return false;
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const arranged_window* b = placed[j];
            if (a->left < right(b) && b->left < right(a) && a->top < bottom(b) &&
                b->top < bottom(a))
                return false;
        }
    }
    return true;
}

} // namespace

window_arrangement startup_arrangement(int W, int H, window_arrangement windows,
                                       const startup_minimums& minimums, frame_allowance frame)
{
    for (arranged_window* w : {&windows.main, &windows.market_summary, &windows.data_capture,
                               &windows.task_processor, &windows.portfolio})
        w->visible = true;
    // Where each window goes with all five taking room: a window left out of the view keeps
    // this place, where it comes when brought up.
    const window_arrangement all = columns_of(W, H, windows, minimums, frame, {});
    if (stands_apart(W, H, all, frame, {}))
        return all;

    // The windows join the main window in turn, each as long as all of them still stand apart.
    taking_room in{false, false, false, false};
    for (const auto& [which, member] : joining) {
        taking_room with = in;
        with.*which = true;
        if (stands_apart(W, H, columns_of(W, H, windows, minimums, frame, with), frame, with))
            in = with;
    }
    window_arrangement view = columns_of(W, H, windows, minimums, frame, in);
    for (const auto& [taken, member] : joining)
        if (!(in.*taken)) {
            view.*member = all.*member;
            (view.*member).visible = false;
        }
    return view;
}
