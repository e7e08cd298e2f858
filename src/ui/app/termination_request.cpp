#include "ui/app/termination_request.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QSocketNotifier>
#include <QThread>
#include <QWidget>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signal_pipe[2] = {-1, -1};
volatile std::sig_atomic_t signal_came = 0;
bool signals_routed = false;

void on_terminate_signal(int)
{
    signal_came = 1;
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
}

// Closes the windows that run an event loop of their own; true when one was found.
bool close_nested_windows()
{
    bool found = false;
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        found = true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        found = true;
    }
    return found;
}

} // namespace

termination_request::termination_request(std::function<void()> close_main, int outer_loop_level,
                                         QObject* parent)
    : QObject(parent), close_main_(std::move(close_main)), outer_loop_level_(outer_loop_level)
{
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, &termination_request::tick);
}

void termination_request::request()
{
    if (requested_)
        return;
    requested_ = true;
    tick();
    if (!done_)
        timer_.start();
}

void termination_request::tick()
{
    if (done_)
        return;
    if (close_nested_windows())
        return;  // their loops end when control goes back to them
    // Deeper: a nested loop is still unwinding. Shallower: the event loop has not started yet
    // (the start-up lets the splash window draw itself); the request waits for it.
    if (QThread::currentThread()->loopLevel() != outer_loop_level_)
        return;
    done_ = true;
    timer_.stop();
    close_main_();
}

bool termination_request::catch_terminate_signals()
{
    if (signal_pipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = on_terminate_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    return true;
}

bool termination_request::signal_received() { return signal_came != 0; }

bool termination_request::route_terminate_signals()
{
    if (signals_routed)
        return true;
    if (!catch_terminate_signals())
        return false;
    signals_routed = true;
    // A signal that came before this waits as a byte in the pair and is read at the event
    // loop's first turn.
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] auto n = ::read(signal_pipe[0], &byte, 1);
        request();
    });
    return true;
}
