#pragma once
#include <QApplication>

#include "ui/common/error_handler.h"

// The application object. An exception that escapes an event handler is caught here, at the
// event loop, and handed to the application's exception event (the exception reporter once
// main() has built it); with no event installed the error is shown in a message box.
class velmora_application : public QApplication, public exception_event_owner {
public:
    velmora_application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    exception_event get_exception_event() const override { return exception_event_; }
    void set_exception_event(exception_event event) override;

private:
    exception_event exception_event_;
};
