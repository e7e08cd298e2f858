#include "ui/app/window_pictures.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

QString window_picture_folder()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_SCREENSHOT_DIR"));
}

void save_window_picture(QWidget& widget, const QString& name)
{
    const QString folder = window_picture_folder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void save_menu_picture(QMenu& menu, const QString& name)
{
    if (window_picture_folder().isEmpty())
        return;
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    save_window_picture(menu, name);
}

void save_visible_window_pictures()
{
    if (window_picture_folder().isEmpty())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMenu*>(window) != nullptr)
            continue;
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        save_window_picture(*window, name);
    }
}

void save_child_window_pictures(QWidget& parent)
{
    if (window_picture_folder().isEmpty())
        return;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && qobject_cast<QMenu*>(child) == nullptr &&
            !child->objectName().isEmpty())
            save_window_picture(*child, child->objectName());
}
