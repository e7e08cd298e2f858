#pragma once
// The Data Capture window as the main window drives it, and the main window as the Data
// Capture window reports to it: its status panel and its Start and Stop buttons. The control
// is a child of the window and goes with it.
#include <QObject>
#include <functional>

#include "ui/app/data_capture_control.h"
#include "ui/capture/data_reader_window.h"

class program_context;
class run_state;
class source_update_handler;

class data_reader_control : public QObject, public data_capture_control, public data_capture_owner {
    Q_OBJECT
public:
    // Creates the Data Capture window owned by `parent` over the program context: the
    // captured texts go to `updates`, the capture flag to `run`, and `state_changed` runs
    // when the window's Start and Stop buttons have changed. Everything given outlives the
    // window.
    static data_reader_control* create(QWidget* parent, const program_context& context,
                                       source_update_handler& updates, run_state& run,
                                       std::function<void()> state_changed);

    TDataReader* window() const { return window_; }

    // data_capture_control
    QWidget* capture_window() override { return window_; }
    bool start_enabled() const override;
    bool stop_enabled() const override;
    void start(QObject* sender) override;
    void stop(QObject* sender) override;
    void close_for_shutdown(QObject* sender) override;
    std::string capture_problem() const override;

    // data_capture_owner
    void SetDataCaptureOn() override;
    void SetDataCaptureOff() override;
    void SetDataGatherButtons(bool start_enabled, bool stop_enabled) override;

private:
    data_reader_control(run_state& run, std::function<void()> state_changed)
        : run_(run), state_changed_(std::move(state_changed))
    {}

    run_state& run_;
    std::function<void()> state_changed_;
    TDataReader* window_ = nullptr;
};
