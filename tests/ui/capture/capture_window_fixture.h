#pragma once
// A temporary installation in the UK region with a clock the test moves, recording message
// boxes, a stand-in for the main window, and helpers to drive the Data Capture window.
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>
#include <QToolButton>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "capture/source_update_handler.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/thread.h"
#include "support/installation_fixture.h"
#include "ui/capture/data_reader_window.h"

namespace capture_window_test {

inline constexpr double one_second = 1.0 / 86400.0;

// What the Data Capture window told the main window.
struct fake_main : data_capture_owner {
    void SetDataCaptureOn() override { calls.push_back("on"); }
    void SetDataCaptureOff() override { calls.push_back("off"); }
    void SetDataGatherButtons(bool start_enabled, bool stop_enabled) override
    {
        calls.push_back(std::string("buttons ") + (start_enabled ? "1" : "0") + (stop_enabled ? "1" : "0"));
    }
    bool is_main_window() const override { return main_window; }
    std::vector<std::string> calls;
    bool main_window = true;
};

class capture_window_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // Wednesday 10 January 2024, 12:00.
        now_ = platform::EncodeDate(2024, 1, 10) + 0.5;
        platform::set_clock([this] { return now_.load(); });
        installation_fixture::SetUp();
        install.write_file("velmora.setup", " <region> UK </region>\n");
        rebuild_settings();
        auto recorder = std::make_unique<platform::recording_dialogs>();
        messages = recorder.get();
        previous_dialogs = platform::install_dialogs(std::move(recorder));
    }

    void TearDown() override
    {
        window.reset();
        platform::install_dialogs(std::move(previous_dialogs));
        installation_fixture::TearDown();
    }

    TDataReader& make_window()
    {
        data_reader_waits waits;
        waits.stop = std::chrono::milliseconds(300);
        waits.restart = std::chrono::milliseconds(500);
        // Bounds a thread that does not end; one that ends is waited for no longer than it takes.
        waits.join = std::chrono::milliseconds(30000);
        window = std::make_unique<TDataReader>(nullptr, context(), main, [this] { return now_.load(); },
                                               waits);
        window->capture().set_pass_pause(std::chrono::milliseconds(1));
        return *window;
    }

    // Hands the window's captured texts to the handler until the returned guard goes, which
    // ends capture and takes the handler back: declared after the handler, the guard goes
    // first, so no pass still running after a Stop (it finishes its pass past the gate) calls
    // a handler that has gone.
    class handler_use {
    public:
        explicit handler_use(capture_window_fixture& fixture) : fixture_(fixture) {}
        handler_use(const handler_use&) = delete;
        handler_use& operator=(const handler_use&) = delete;
        ~handler_use()
        {
            if (fixture_.window) {
                fixture_.window->capture().end_capture();
                fixture_.window->capture().set_update_handler(nullptr);
            }
        }

    private:
        capture_window_fixture& fixture_;
    };
    [[nodiscard]] handler_use hand_texts_to(source_update_handler& handler)
    {
        window->capture().set_update_handler(&handler);
        return handler_use(*this);
    }

    void advance_seconds(double seconds) { now_ = now_.load() + seconds * one_second; }
    platform::TDateTime now() const { return now_; }

    // Runs the window thread's events and synchronised calls until the condition holds. The
    // limit only bounds a failing wait: it is wide, as a loaded machine (or a sanitizer build)
    // can hold the threads up for seconds.
    static bool pump_until(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::seconds(30))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            QApplication::processEvents();
            platform::process_synchronised_calls();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    // Clicks Stop until it takes (a click that finds an update in progress leaves capture on).
    bool stop_capture()
    {
        // A time budget rather than a count of tries: on a loaded machine an update can
        // outlast many quick clicks.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!window->StartBtn->isEnabled() && std::chrono::steady_clock::now() < give_up) {
            window->StopBtn->click();
            pump_until([] { return true; }, std::chrono::milliseconds(5));
        }
        return window->StartBtn->isEnabled();
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = window->DataSourceGrid->item(row, column);
        return item ? item->text() : QString();
    }

    // The row whose Location cell is the text; -1 when none.
    int row_of(const QString& location) const
    {
        for (int r = 0; r < window->DataSourceGrid->rowCount(); ++r)
            if (cell(r, 1) == location)
                return r;
        return -1;
    }

    void click_row(int row)
    {
        QTableWidget* grid = window->DataSourceGrid;
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &release);
    }

    std::vector<std::string> errors() const { return test_support::log_messages(error_lines()); }
    std::vector<std::string> activities() const
    {
        return test_support::log_messages(activity_lines());
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }
    long count_of(const std::string& line) const
    {
        const auto lines = activities();
        return std::count(lines.begin(), lines.end(), line);
    }

    std::atomic<platform::TDateTime> now_{0.0};
    fake_main main;
    platform::recording_dialogs* messages = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs;
    std::unique_ptr<TDataReader> window;
};

} // namespace capture_window_test
