// The application entry: build the process-wide objects, create the main window, run the
// message loop, and tear everything down after the last window has gone.
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
#include <memory>

#include "ui/app/termination_request.h"
#include "ui/app/velmora_application.h"
#include "ui/app/main_window.h"
#include "ui/app/program_pictures.h"
#include "ui/app/window_pictures.h"
#include "ui/common/error_handler.h"
#include "app/main_services.h"
#include "app/process_objects.h"
#include "platform/dialogs.h"
#include "ui/common/qt_dialogs.h"

namespace {

// After start-up, pictures of the windows and the main window's menus for people to look at,
// when VELMORA_SCREENSHOT_DIR names a folder; "pictures.done" tells a script they are all
// written.
void save_pictures_after_start(TMain& main_window)
{
    if (window_picture_folder().isEmpty())
        return;
    QTimer::singleShot(2000, &main_window, [&main_window] {
        save_program_pictures(main_window, [] {
            QFile done(window_picture_folder() + QStringLiteral("/pictures.done"));
            done.open(QIODevice::WriteOnly);
        });
    });
}

// Someone who started the program from a terminal learns there that it is up and how to end
// it; Ctrl+C closes it as Tutorials > Shutdown does (termination_request).
void say_up_in_terminal(TMain& main_window, const std::string& install_dir)
{
    QTimer::singleShot(0, &main_window, [install_dir] {
        std::printf("VelmoraFree is up on %s. End it with Tutorials > Shutdown in its main "
                    "window, or Ctrl+C here.\n",
                    install_dir.c_str());
        std::fflush(stdout);
    });
}

} // namespace

int main(int argc, char** argv)
{
    // Caught before anything else, so that a terminate signal at any moment of the start-up
    // waits for the program to end in order (see below) rather than killing it half-way.
    termination_request::catch_terminate_signals();

    // The archive is read file by file (day files of a few hundred KB, thousands of them at
    // start). glibc serves such blocks with fresh mappings and hands freed memory straight
    // back, so every file read pays its page faults again; keeping the freed memory in the
    // process makes those reads an order of magnitude faster.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);

    velmora_application app(argc, argv);
    platform::install_dialogs(std::make_unique<platform::qt_dialogs>());

    ErrorHandler error_handler(app);
    global_error_handler = &error_handler;
    struct clear_reporter {
        ~clear_reporter() { global_error_handler = nullptr; }
    } reporter_scope;

    // SIGTERM and SIGINT close the main window from the outermost event loop, after any
    // message box or menu open at the time, so shutdown runs as when the user closes it.
    // They are routed before anything is built: a signal that comes during a long start-up
    // waits in the socket pair until the event loop runs, instead of killing the program
    // mid-way, and one that comes while start-up's own message box waits (a second copy
    // refused) answers the box, after which the program ends as after the user's answer.
    TMain* main_window_built = nullptr;
    termination_request terminate(
        [&main_window_built] {
            if (main_window_built != nullptr)
                main_window_built->close();
        },
        1);
    terminate.route_terminate_signals();

    // Started from a terminal, a refused copy says there too why it ends, before its message
    // box waits for an answer. A copy already told to end ends without the box.
    process_objects objects([](const std::string& text) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        if (termination_request::signal_received())
            return;
        platform::current_dialogs().show_message(platform::message_kind::warning, "VelmoraFree",
                                                 text);
    });
    if (!objects.ready())
        return 1;

    int result = 0;
    {
        // Every window and thread ends inside this block, before the objects above go.
        main_services services(objects.context());
        TMain main_window(services);
        main_window_built = &main_window;
        main_window.show();
        say_up_in_terminal(main_window, objects.context().install_dir());
        save_pictures_after_start(main_window);
        result = app.exec();
        // A program that could not start says so to whoever started it, also after an
        // ordinary close.
        if (result == 0 && main_window.start_failed())
            result = 1;
        main_window_built = nullptr;
    }
    return result;
}
