#include "ui/common/menu_items.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace {

namespace names {
inline constexpr menu_item_name OpenMI{"OpenMI"};
inline constexpr menu_item_name CloseMI{"CloseMI"};
inline constexpr menu_item_name MissingMI{"MissingMI"};
inline constexpr menu_item_name SilentMI{"SilentMI"};
inline constexpr menu_item_name SilentPMI{"SilentPMI"};
} // namespace names

// A name is one of the constants: a string typed in place does not make one.
static_assert(!std::is_convertible_v<const char*, menu_item_name>);

TEST(MenuItems, ItemsAreMadeAndFoundByTheirConstants)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("TestWindow"));
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    int opened = 0;
    QAction* open = add_menu_item(file, names::OpenMI, QStringLiteral("Open"), &window,
                                  [&opened] { ++opened; });
    add_menu_item(file, names::CloseMI, QStringLiteral("Close"));

    EXPECT_EQ(find_menu_item(window, names::OpenMI), open);
    EXPECT_EQ(open->objectName(), QStringLiteral("OpenMI"));
    find_menu_item(window, names::OpenMI)->trigger();
    find_menu_item(window, names::CloseMI)->trigger();  // no command: nothing runs
    EXPECT_EQ(opened, 1);
}

TEST(MenuItems, AnItemTheWindowLacksIsNamedInTheFailure)
{
    QMainWindow window;
    window.setObjectName(QStringLiteral("TestWindow"));
    // An item of a window that this one opened is not this window's.
    auto* other = new QMainWindow(&window);
    add_menu_item(other->menuBar()->addMenu(QStringLiteral("File")), names::MissingMI,
                  QStringLiteral("Elsewhere"));
    try {
        find_menu_item(window, names::MissingMI);
        FAIL() << "a missing item was found";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("MissingMI"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("TestWindow"), std::string::npos) << e.what();
    }
}

TEST(MenuItems, ACommandStopsWithItsContext)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    int runs = 0;
    auto* context = new QObject;
    QAction* open =
        add_menu_item(file, names::OpenMI, QStringLiteral("Open"), context, [&runs] { ++runs; });
    open->trigger();
    delete context;
    open->trigger();
    EXPECT_EQ(runs, 1);
}

// The items a user can choose that would do nothing: shown and enabled down from a menu bar
// or a pop-up menu of the window itself, and made without a command.
TEST(MenuItems, SilentItemsAreThoseAUserCanChooseThatRunNothing)
{
    QMainWindow window;
    QMenu* file = window.menuBar()->addMenu(QStringLiteral("File"));
    const auto nothing = [] {};
    add_menu_item(file, names::OpenMI, QStringLiteral("Open"), &window, nothing);
    QAction* silent = add_menu_item(file, names::SilentMI, QStringLiteral("Silent"));
    hidden_item(add_menu_item(file, names::MissingMI, QStringLiteral("Hidden")));
    disabled_item(add_menu_item(file, names::MissingMI, QStringLiteral("Disabled")));
    // Items of a submenu the user cannot open do not count.
    QMenu* closed = file->addMenu(QStringLiteral("Closed"));
    closed->menuAction()->setEnabled(false);
    add_menu_item(closed, names::MissingMI, QStringLiteral("Unreachable"));
    QMenu* open = file->addMenu(QStringLiteral("Open"));
    QAction* nested = add_menu_item(open, names::SilentMI, QStringLiteral("Nested"));
    // A pop-up menu of the window, and its submenu.
    auto* popup = new QMenu(&window);
    QAction* popped = add_menu_item(popup, names::SilentPMI, QStringLiteral("Popped"));
    add_menu_item(popup->addMenu(QStringLiteral("More")), names::CloseMI, QStringLiteral("Close"),
                  &window, nothing);
    // A window it owns has items of its own.
    auto* other = new QMainWindow(&window);
    add_menu_item(other->menuBar()->addMenu(QStringLiteral("File")), names::MissingMI,
                  QStringLiteral("Elsewhere"));
    new QMenu(other);

    EXPECT_EQ(silent_menu_items(window), (std::vector<QAction*>{silent, nested, popped}));
    EXPECT_TRUE(silent_menu_items(*other).size() == 1);
}

} // namespace
