/*
 * Marks each menu item, as it is made, with whether it was given a command, and later walks a
 * window's menus for usable items without one. The mark is a dynamic property of the action, so an
 * action made other than through add_menu_item has none and counts as having no command.
 */
#include "ui/common/menu_items.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>
#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/text_codec.h"
#include "ui/common/form_parts.h"

namespace {
constexpr const char* command_property = "menu_item_command";
} // namespace

std::ostream& operator<<(std::ostream& out, menu_item_name name)
{
    return out << name.text();
}

QAction* add_menu_item(QMenu* menu, menu_item_name name, const QString& text,
                       const QObject* context, std::function<void()> command)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name.qt());
    // Recorded before the move below, which may leave command empty.
    action->setProperty(command_property, static_cast<bool>(command));
    if (command)
        QObject::connect(action, &QAction::triggered, context != nullptr ? context : action,
                         std::move(command));
    return action;
}

bool has_command(const QAction& item)
{
    return item.property(command_property).toBool();
}

namespace {

// The window a menu belongs to: the first window up from it that is not itself a menu.
const QWidget* window_of_menu(const QWidget& menu)
{
    // A submenu's parent menu is a window in Qt's sense too, so the climb passes over menus to
    // reach the real one.
    for (const QWidget* up = menu.parentWidget(); up != nullptr; up = up->parentWidget())
        if (up->isWindow() && qobject_cast<const QMenu*>(up) == nullptr)
            return up;
    return nullptr;
}

void collect_silent(const QList<QAction*>& actions, std::vector<QAction*>& silent)
{
    for (QAction* action : actions) {
        // Skipping a hidden or disabled item that opens a submenu leaves out everything beneath it
        // as well.
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            continue;
        // An item with a submenu is not reported itself, only what lies under it; an action
        // present in two menus is listed once.
        if (QMenu* sub = action->menu())
            collect_silent(sub->actions(), silent);
        else if (!has_command(*action) &&
                 std::find(silent.begin(), silent.end(), action) == silent.end())
            silent.push_back(action);
    }
}

} // namespace

std::vector<QAction*> silent_menu_items(const QWidget& window)
{
    std::vector<QAction*> silent;
    // findChildren also descends into windows parented to this one, hence the check of each bar's
    // own window.
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        if (bar->window() == &window)
            collect_silent(bar->actions(), silent);
    // Pop-up menus: those not opened from a menu bar or another menu.
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        const QWidget* parent = menu->parentWidget();
        // Menus under a bar or another menu are left to the walk through their parent's actions;
        // taken here, their items would be listed even where the item opening them is disabled.
        if (window_of_menu(*menu) != &window || qobject_cast<const QMenu*>(parent) != nullptr ||
            qobject_cast<const QMenuBar*>(parent) != nullptr || !menu->isEnabled())
            continue;
        collect_silent(menu->actions(), silent);
    }
    return silent;
}

QAction* checkable_item(QAction* item, bool checked)
{
    item->setCheckable(true);
    item->setChecked(checked);
    return item;
}

QAction* hidden_item(QAction* item)
{
    item->setVisible(false);
    return item;
}

QAction* disabled_item(QAction* item)
{
    item->setEnabled(false);
    return item;
}

QAction* find_menu_item(const QWidget& window, menu_item_name name)
{
    // A missing name throws below, so callers never receive null.
    if (QAction* found = form_part<QAction>(window, name.qt()))
        return found;
    throw std::logic_error("the window " + platform::qstring_to_cp1252(window.objectName()) +
                           " has no menu item " + name.text());
}
