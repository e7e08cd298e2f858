/*
 * Sets the application's name and version, and passes every event through a guard that reports an
 * escaping exception and lets the event loop go on.
 */
#include "app/velmora_application.h"

#include <QEvent>
#include <exception>
#include <iostream>

velmora_application::velmora_application(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("VelmoraFree"));
    setApplicationDisplayName(QStringLiteral("VelmoraFree"));
    setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    reporter_ = [](const std::string& what, QObject* receiver) {
        std::cerr << "VelmoraFree: unhandled exception";
        if (receiver)
            std::cerr << " in " << receiver->metaObject()->className();
        std::cerr << ": " << what << std::endl;
    };
}

bool velmora_application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reporter_(e.what(), receiver);
    } catch (...) {
        reporter_("unknown exception", receiver);
    }
    // Reached only after an exception; false tells Qt that the event was not handled.
    return false;
}

void velmora_application::set_exception_reporter(exception_reporter reporter)
{
    // An empty function is ignored, since calling one inside notify's handlers would itself throw.
    if (reporter)
        reporter_ = std::move(reporter);
}
