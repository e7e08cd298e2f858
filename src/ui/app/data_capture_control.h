#pragma once
// What the main window needs of the Data Capture window: its own Start and Stop buttons, its
// Start and Stop commands, its window for showing, arranging and the layout, and its close at
// shutdown. The Data Capture window lies below the main window's folder, so the main window
// reaches it through this interface (an adapter over the window, made where the main window
// creates it) and tests through a stand-in.
#include <string>

class QObject;
class QWidget;

class data_capture_control {
public:
    virtual ~data_capture_control() = default;

    // The Data Capture window itself.
    virtual QWidget* capture_window() = 0;
    // The enabled state of the window's own Start and Stop buttons: Start is disabled while
    // capture runs, Stop while it does not.
    virtual bool start_enabled() const = 0;
    virtual bool stop_enabled() const = 0;
    // The window's Start and Stop commands, run with the main window as sender. Start may
    // refuse (no sources) and Stop may give up (an update still in progress): the buttons then
    // stay as they were.
    virtual void start(QObject* sender) = 0;
    virtual void stop(QObject* sender) = 0;
    // The shutdown's close: capture stopped and its thread joined, the sources written. The
    // main window destroys the window afterwards.
    virtual void close_for_shutdown(QObject* sender) = 0;
    // The sources whose reads fail (data_reader::failing_sources: a read that failed or
    // stored none of the prices it found, a page no exporter writes), for the main window's
    // System Health; "" when none does.
    virtual std::string capture_problem() const { return {}; }
};
