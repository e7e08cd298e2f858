#include "app/vlm_main.h"

TMain::TMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("VelmoraFree"));
    resize(1000, 640);
}

TMain::~TMain() = default;
