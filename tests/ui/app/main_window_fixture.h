#pragma once
// The main window over a temporary installation, with recording dialogs, and the mouse and
// event-loop helpers the window suites drive it with.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QMouseEvent>
#include <QRect>
#include <QTableView>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/dialogs.h"
#include "platform/thread.h"
#include "support/installation_fixture.h"
#include "ui/app/main_window.h"
#include "ui/app/main_window_parts.h"
#include "ui/app/portfolio_control.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/stocks_grid_model.h"

namespace test_support {

// Runs the event loop until the condition holds or the time is up.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        platform::process_synchronised_calls();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A press and release of the button at a point of the widget.
inline void click(QWidget* target, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// The right button as the window system gives it: press, the context menu, release.
inline void right_click(QWidget* target, QPoint at)
{
    const QPointF local(at);
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &menu);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class main_window_fixture : public installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        dialogs = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
    }
    void TearDown() override
    {
        end_window();
        platform::install_dialogs(std::move(previous_dialogs));
        installation_fixture::TearDown();
    }

    // The window over its own services, as the program builds them; an earlier window and its
    // services go first.
    // `screen_area`: the screen the windows are arranged on, from the start-up view on.
    TMain& start(const std::string& csv, std::optional<QRect> screen_area = {})
    {
        end_window();
        load_share_list(csv);
        core = std::make_unique<main_services>(context());
        window = std::make_unique<TMain>(*core, nullptr, screen_area);
        return *window;
    }
    // The window, then its services: before the context they use is replaced or goes.
    void end_window()
    {
        window.reset();
        core.reset();
    }

    // A point in the middle of a data row's cell of the grid's viewport.
    QPoint cell_point(int row, int column = 0) const
    {
        return grid(*window)->visualRect(grid_model(*window)->index(row, column))
            .center();
    }
    // A click on a column title.
    void click_title(int column) const
    {
        QHeaderView* header = grid(*window)->horizontalHeader();
        click(header->viewport(),
              QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                     header->height() / 2));
    }
    std::size_t count_activity(const std::string& line) const
    {
        const auto lines = log_messages(activity_lines());
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    platform::recording_dialogs* dialogs = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    // What the window is built over: the shares, portfolios, lists and run state it shows.
    std::unique_ptr<main_services> core;
    std::unique_ptr<TMain> window;
};

} // namespace test_support
