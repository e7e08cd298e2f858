#include "ui/portfolio/status_line.h"

#include <QLayout>

namespace portfolio_dialogs {

status_line::status_line(QWidget* parent, const QString& text) : QLabel(text, parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setWordWrap(true);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setMargin(2);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void status_line::showMessage(const QString& text)
{
    setText(text);
    QWidget* top = window();
    if (!top->isVisible() || !top->layout())
        return;  // shown at the height its lines need
    // The window grows here when its layout has no room left for the new lines; a dialog's
    // layout says how tall it must be at its width, a main window's is asked through the
    // line's own place in it.
    QLayout* layout = top->layout();
    layout->activate();
    if (layout->hasHeightForWidth()) {
        const int needed = layout->totalHeightForWidth(top->width());
        if (top->height() < needed)
            top->resize(top->width(), needed);
        return;
    }
    if (parentWidget() && parentWidget() != top && parentWidget()->layout())
        parentWidget()->layout()->activate();
    const int missing = heightForWidth(width()) - height();
    if (missing > 0)
        top->resize(top->width(), top->height() + missing);
}

} // namespace portfolio_dialogs
