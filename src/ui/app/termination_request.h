#pragma once
// Ending the program from outside (SIGTERM, SIGINT) through the same close as the user's.
//
// A modal message box or an open menu runs an event loop of its own, nested in the handler that
// opened it; closing the main window from inside that loop would run the shutdown under a
// handler that goes on afterwards, and the box would keep the program alive. So a request
// closes open menus and modal windows first (a question box answers No), waits until control
// is back in the outermost event loop, and only then closes the main window. Boxes that open
// while it waits are closed in turn. A request made before the event loop runs (during the
// start-up) waits for it.
#include <QObject>
#include <QTimer>
#include <functional>

class termination_request : public QObject {
    Q_OBJECT
public:
    // close_main runs once, from the event loop at `outer_loop_level` (1 while QApplication::
    // exec runs in main; 0 where a test drives the loop itself).
    termination_request(std::function<void()> close_main, int outer_loop_level,
                        QObject* parent = nullptr);

    // Starts the request; later calls add nothing. Safe to call from a handler at any depth.
    void request();
    bool requested() const { return requested_; }
    bool done() const { return done_; }

    // Catches SIGTERM and SIGINT from now on: the handler notes the signal and writes a byte to
    // a socket pair that route_terminate_signals() later hands to the event loop. Called first
    // in main, before anything that can take long (the QApplication itself), so that a signal
    // during start-up ends the program through its own close rather than killing it. False
    // when the pair cannot be made.
    static bool catch_terminate_signals();
    // Whether a terminate signal has come since catch_terminate_signals(), whether or not the
    // event loop has seen it yet.
    static bool signal_received();

    // Routes SIGTERM and SIGINT to request(), through the socket pair watched by the event loop
    // (a signal handler may only write a byte); catches them first if not done yet. False when
    // the pair cannot be made.
    bool route_terminate_signals();

private:
    void tick();

    std::function<void()> close_main_;
    int outer_loop_level_;
    QTimer timer_;
    bool requested_ = false;
    bool done_ = false;
};
