/*
 * Sets up the main window's name, title and first size, and logs its construction and each close
 * event.
 */
#include "app/vlm_main.h"

#include <QCloseEvent>

#include "foundation/program_settings.h"

namespace {

void write_activity(const std::string& message)
{
    // Without global settings the message is dropped, so the window also works before they exist.
    if (global_settings)
        global_settings->write_activity_log(message);
}

} // namespace

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("VelmoraFree"));
    resize(1000, 640);
    write_activity("Velmora : Starting");
}

TMain::~TMain() = default;

void TMain::closeEvent(QCloseEvent* event)
{
    write_activity("Velmora Shutdown : Completed OK");
    QMainWindow::closeEvent(event);
}
