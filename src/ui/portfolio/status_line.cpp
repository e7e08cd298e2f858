#include "ui/portfolio/status_line.h"

namespace portfolio_dialogs {

status_line::status_line(QWidget* parent, const QString& text) : wrapped_label(text, parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMargin(2);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As tall as its lines, which the window's layout keeps room for; spare height goes to
    // the rest of the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void status_line::showMessage(const QString& text) { setText(text); }

} // namespace portfolio_dialogs
