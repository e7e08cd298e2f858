#pragma once
// The crash report of a program that a fatal signal ends: an abort (glibc's "double free or
// corruption" aborts), a bad memory access, an arithmetic fault or an illegal instruction.
// The handler appends a short labelled report to the report file (the same file and layout
// as the exception report, ui/common/error_handler.h): the signal, the version, the thread,
// the time (UTC) and the call stack; then the program ends as the signal would have ended it
// without the handler (the handler installed before is run, the default one kills).
//
// Everything the handler needs is made when the report is installed: the path and the fixed
// lines are kept as bytes, the stack walker is loaded, and the main thread gets a stack of
// its own for the handler, so that a stack overflow can be reported too. The handler itself
// makes async-signal-safe calls only (open, write, close, sigaction, raise). One report is
// installed at a time; the object puts the previous handlers back when it goes.
#include <memory>
#include <string>

#include "platform/signal_stack.h"

class fatal_signal_report {
public:
    // report_path: the file the report is appended to (made by the first report);
    // version: the program's version for the report, "" for none.
    fatal_signal_report(const std::string& report_path, const std::string& version);
    ~fatal_signal_report();
    fatal_signal_report(const fatal_signal_report&) = delete;
    fatal_signal_report& operator=(const fatal_signal_report&) = delete;

    // False when another report was installed already (this one then does nothing).
    bool installed() const { return installed_; }

private:
    bool installed_ = false;
    // The installing thread's (the window thread's) stack for the handler.
    std::unique_ptr<platform::thread_signal_stack> signal_stack_;
};

// The report's line naming the signal: "SIGABRT - Aborted", "SIGSEGV - Segmentation fault", ...
// "signal <n>" for any other. Async-signal-safe (a fixed text).
const char* fatal_signal_name(int signal_number);
