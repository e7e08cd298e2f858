#pragma once
// The Data Capture window as the main window drives it, and the main window as the Data
// Capture window reports to it: its status panel and its Start and Stop buttons. The control
// is a child of the window and goes with it.
#include <QObject>

#include "ui/app/data_capture_control.h"
#include "ui/capture/data_reader_window.h"

class TMain;

class data_reader_control : public QObject, public data_capture_control, public data_capture_owner {
    Q_OBJECT
public:
    // Creates the Data Capture window owned by the main window over the program context and
    // connects it to the main window's services: the captured texts go to their dispatch.
    static data_reader_control* create(TMain& main);

    TDataReader* window() const { return window_; }

    // data_capture_control
    QWidget* capture_window() override { return window_; }
    bool start_enabled() const override;
    bool stop_enabled() const override;
    void start(QObject* sender) override;
    void stop(QObject* sender) override;
    void close_for_shutdown(QObject* sender) override;

    // data_capture_owner
    void SetDataCaptureOn() override;
    void SetDataCaptureOff() override;
    void SetDataGatherButtons(bool start_enabled, bool stop_enabled) override;

private:
    explicit data_reader_control(TMain& main) : main_(main) {}

    TMain& main_;
    TDataReader* window_ = nullptr;
};
