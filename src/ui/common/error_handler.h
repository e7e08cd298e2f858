#pragma once
// The last line of defence: every exception that escapes an event handler reaches the
// application's exception event, which the one ErrorHandler takes over. It shows the error
// to the user and appends a report of labelled sections to the program's ".errorlog" file,
// copying each line into the day's error log. While it lives, a fatal signal (an abort, a bad
// memory access) appends its own short report to the same file before the program ends
// (runtime/fatal_signal_report.h).
#include <exception>
#include <functional>
#include <string>

#include "runtime/fatal_signal_report.h"

class QObject;
class QWidget;

// The application's exception event: the code the event loop calls for an escaped
// exception, and the object that installed it (to tell one handler from another).
struct exception_event {
    std::function<void(QObject* sender, std::exception_ptr error)> code;
    const void* object = nullptr;

    explicit operator bool() const { return static_cast<bool>(code); }
};

// Implemented by the application object.
class exception_event_owner {
public:
    virtual exception_event get_exception_event() const = 0;
    virtual void set_exception_event(exception_event event) = 0;

protected:
    ~exception_event_owner() = default;
};

enum class report_severity : int {
    system_message = 0,
    exception_handled = 1,
    unhandled_exception = 2,
    fatal = 3,
};

// "System message only", "Exception handled", "Unhandled exception", "* FATAL *", or
// "* Unknown *" for any other value.
std::string severity_text(report_severity severity);

class ErrorHandler {
public:
    // Installs on_exception as the application's exception event, keeping the previous one
    // to put back at the end. The report file is made by the first report, not here.
    explicit ErrorHandler(exception_event_owner& application);
    virtual ~ErrorHandler();
    ErrorHandler(const ErrorHandler&) = delete;
    ErrorHandler& operator=(const ErrorHandler&) = delete;

    // The installed handler: reports with the box shown and severity unhandled_exception.
    // While it reports, the event is empty, so a failure inside the report is not reported
    // again.
    void on_exception(QObject* sender, std::exception_ptr error);

    // One report. sender, error and form may be null.
    void report(QObject* sender, std::exception_ptr error, bool show, QWidget* form,
                report_severity severity);

    // One line to the report file (flushed at once) and to the day's error log.
    void write_line(const std::string& text);
    // The label right-aligned to column 15 (cut to 15 characters when longer), ": ", and
    // the value without surrounding blanks and control characters.
    void write_label_value(const std::string& label, const std::string& value);

    // The program's own path with its extension replaced by ".errorlog".
    static std::string report_path();
    const std::string& report_file() const { return report_file_; }

    static constexpr const char* error_information_title = "<<< ERROR INFORMATION >>>";
    static constexpr const char* message_title = "<<< MESSAGE >>>";
    static constexpr const char* system_state_title = "< SYSTEM STATE >";
    static constexpr const char* application_state_title = "< APPLICATION STATE >";
    static constexpr const char* object_title = "< OBJECT THROWING EXCEPTION >";
    static constexpr const char* form_title = "< FORM >";
    static constexpr const char* error_details_title = "< ERROR DETAILS >";
    static constexpr const char* data_title = "< DATA >";

private:
    // Opens the report file for appending, once, when the first line is written.
    void open_report();
    void show_exception(const std::exception_ptr& error);
    void write_error_details(const std::exception_ptr& error);
    void write_object_details(QObject* sender);
    void write_form_details(QWidget* form);
    void write_application_state(report_severity severity);
    void write_system_state(int last_error);

    exception_event_owner& application_;
    exception_event previous_;
    std::string report_file_;
    int report_fd_ = -1;
    fatal_signal_report fatal_report_;
};

// The process-wide reporter; null before main() builds it and after it is destroyed.
extern ErrorHandler* global_error_handler;
