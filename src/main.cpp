// The application entry: build the process-wide objects, create the main window, run the
// message loop, and tear everything down after the last window has gone.
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "app/velmora_application.h"
#include "app/vlm_main.h"

namespace {

int signal_pipe[2] = {-1, -1};

void on_terminate_signal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto n = ::write(signal_pipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the main window through the event loop, so shutdown runs the
// same way as when the user closes it.
void route_terminate_signals_to(QObject* context, std::function<void()> quit)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(signal_pipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [notifier, quit] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] auto n = ::read(signal_pipe[0], &byte, 1);
        quit();
    });
    struct sigaction action {};
    action.sa_handler = on_terminate_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    velmora_application app(argc, argv);

    int result = 0;
    {
        TMain main_window;
        route_terminate_signals_to(&main_window, [&main_window] { main_window.close(); });
        main_window.show();
        result = app.exec();
    }
    return result;
}
