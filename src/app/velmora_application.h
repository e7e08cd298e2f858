#pragma once
#include <QApplication>
#include <functional>
#include <string>

// The application object. An exception that escapes an event handler is caught here, at the
// event loop, and handed to the reporter instead of ending the process.
class velmora_application : public QApplication {
public:
    using exception_reporter = std::function<void(const std::string& what, QObject* receiver)>;

    velmora_application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Replaces the default reporter (which writes to standard error).
    void set_exception_reporter(exception_reporter reporter);

private:
    exception_reporter reporter_;
};
