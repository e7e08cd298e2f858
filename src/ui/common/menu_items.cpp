#include "ui/common/menu_items.h"

#include <QAction>
#include <QMenu>
#include <ostream>
#include <stdexcept>
#include <string>

#include "platform/text_codec.h"
#include "ui/common/form_parts.h"

std::ostream& operator<<(std::ostream& out, menu_item_name name)
{
    return out << name.text();
}

QAction* add_menu_item(QMenu* menu, menu_item_name name, const QString& text,
                       const QObject* context, std::function<void()> command)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(name.qt());
    if (command)
        QObject::connect(action, &QAction::triggered, context != nullptr ? context : action,
                         std::move(command));
    return action;
}

QAction* add_menu_item(QMenu* menu, menu_item_name name, const QString& text,
                       menu_commands& commands)
{
    return add_menu_item(menu, name, text, &commands.commands_context(), commands.command(name));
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
    if (QAction* found = form_part<QAction>(window, name.qt()))
        return found;
    throw std::logic_error("the window " + platform::qstring_to_cp1252(window.objectName()) +
                           " has no menu item " + name.text());
}
