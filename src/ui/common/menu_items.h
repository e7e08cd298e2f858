#pragma once
// Menu items made and found by the names of their window's constants. Each window names its
// menus, items and buttons in a `*_menu_items.h` of its own; the window makes every item
// through add_menu_item, and tests and the pictures find it with find_menu_item by the same
// constant: a misspelt name does not build, and a name the window lacks fails saying which.
#include <QString>
#include <functional>
#include <iosfwd>
#include <string_view>
#include <vector>

class QAction;
class QMenu;
class QObject;
class QWidget;

// The object name of a window's part, a constant of its `*_menu_items.h`. Made only
// explicitly, so that no look-up takes a string typed in place.
class menu_item_name {
public:
    explicit constexpr menu_item_name(const char* text) : text_(text) {}
    constexpr const char* text() const { return text_; }
    QString qt() const { return QString::fromLatin1(text_); }
    friend constexpr bool operator==(menu_item_name a, menu_item_name b)
    {
        return std::string_view(a.text_) == std::string_view(b.text_);
    }

private:
    const char* text_;
};

std::ostream& operator<<(std::ostream& out, menu_item_name name);

// An item of `menu` named `name`, showing `text`; triggering it runs `command` (none: no
// command) on the window thread while `context` lives.
QAction* add_menu_item(QMenu* menu, menu_item_name name, const QString& text,
                       const QObject* context = nullptr, std::function<void()> command = {});

// An item as above whose command is a handler of `window` (its members' Click functions).
template <class Window>
QAction* add_menu_item(QMenu* menu, menu_item_name name, const QString& text, Window* window,
                       void (Window::*handler)())
{
    return add_menu_item(menu, name, text, window, [window, handler] { (window->*handler)(); });
}

// Whether the item was made with a command.
bool has_command(const QAction& item);

// The items of the window's own menus (its menu bar and its pop-up menus, not those of a
// window it opened) that the user can choose now, shown and enabled down from their menu,
// and that were made without a command: items that would do nothing.
std::vector<QAction*> silent_menu_items(const QWidget& window);

// The item given back, made checkable (ticked or not), hidden, or disabled.
QAction* checkable_item(QAction* item, bool checked = false);
QAction* hidden_item(QAction* item);
QAction* disabled_item(QAction* item);

// The window's own item of that name (not one of a window it opened); raises
// std::logic_error naming the item and the window when it has none.
QAction* find_menu_item(const QWidget& window, menu_item_name name);
