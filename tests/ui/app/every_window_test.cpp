// Every command a user can reach from the main window, tried once on the bundled installation:
// each item of the menu bar, each tool button and each item of the grid's pop-up menu is
// triggered; every window or dialog it opens has its own menus walked in turn and is closed
// again. No exception may escape and nothing may reach the error log. The walk prints what it
// met (the windows opened, the messages shown and the items that cannot be chosen yet) so a
// reader of the test's output sees which commands do nothing.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <iostream>
#include <set>

#include "app/opener_recorder.h"
#include "ui/app/main_menu_items.h"
#include "ui/common/menu_items.h"
#include "main_window_fixture.h"

namespace {

using test_support::log_messages;

// Closes whatever modal dialog or pop-up opens while a command runs, so that a command whose
// dialog waits in its own loop comes back; the titles are kept for the report.
class modal_closer : public QObject {
public:
    modal_closer()
    {
        timer_.setInterval(25);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { close_modal(); });
        timer_.start();
    }
    std::vector<std::string> take_closed() { return std::exchange(closed_, {}); }

private:
    void close_modal()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        closed_.push_back(title_of(modal));
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

public:
    static std::string title_of(const QWidget* w)
    {
        const QString title = w->windowTitle();
        return (title.isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : title)
            .toStdString();
    }

private:
    QTimer timer_;
    std::vector<std::string> closed_;
};

struct walk_report {
    std::vector<std::string> lines;
    std::vector<std::string> unavailable;  // items shown but not enabled
    std::set<std::string> walked_windows;  // window classes whose menus were walked
    std::set<std::string> silent;          // items a user can choose that run nothing
};

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        platform::process_synchronised_calls();
    }
}

std::set<QWidget*> shown_windows()
{
    std::set<QWidget*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            shown.insert(w);
    return shown;
}

std::string item_name(const QAction* action)
{
    std::string text = action->text().toStdString();
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    return text;
}

// Every item of the window's menu bar and pop-up menus that the user can choose now and that
// was made without a command.
void note_silent_items(const QWidget& window, const std::string& path, walk_report& report)
{
    for (const QAction* item : silent_menu_items(window))
        report.silent.insert(path + " / " + item_name(item) + " (" +
                             item->objectName().toStdString() + ")");
}

// Items that would end the program, or the window being walked before its walk is over (the
// walk closes each window itself).
bool ends_the_walk(const std::string& name)
{
    return name == "Exit" || name == "Quit" || name == "Shutdown" || name.rfind("Close", 0) == 0;
}

// Commands the capture tests drive: a reset puts a new capture thread in place, which they
// check with the capture on and off.
bool left_to_the_capture_tests(const std::string& name)
{
    return name == "Reset Data Capture";
}

std::vector<QPointer<QAction>> guarded(const QList<QAction*>& actions)
{
    return std::vector<QPointer<QAction>>(actions.begin(), actions.end());
}

class walker {
public:
    walker(walk_report& report, modal_closer& closer,
           platform::recording_dialogs& dialogs)
        : report_(report), closer_(closer), dialogs_(dialogs)
    {
    }

    // Triggers one command and walks, then closes, what it opened.
    void run(const std::string& path, const std::function<void()>& command, int depth)
    {
        const std::set<QWidget*> before = shown_windows();
        const std::size_t messages_before = dialogs_.messages.size();
        command();
        settle();
        std::string line = path;
        for (const auto& closed : closer_.take_closed())
            line += " | dialog \"" + closed + "\"";
        for (std::size_t i = messages_before; i < dialogs_.messages.size(); ++i)
            line += " | message \"" + dialogs_.messages[i].text.substr(0, 90) + "\"";
        std::vector<QPointer<QWidget>> opened;
        for (QWidget* w : shown_windows())
            if (!before.count(w))
                opened.push_back(w);
        for (const auto& w : opened)
            line += " | window \"" + modal_closer::title_of(w) + "\"";
        report_.lines.push_back(line);
        for (const auto& w : opened) {
            if (!w)
                continue;
            note_silent_items(*w, path + " > " + modal_closer::title_of(w), report_);
            const std::string cls = w->metaObject()->className();
            if (depth < 2 && report_.walked_windows.insert(cls).second)
                walk_menus(*w, path + " > " + modal_closer::title_of(w), depth + 1);
            if (w) {
                w->close();
                settle();
            }
        }
    }

    void walk_menu(QMenu& menu, const std::string& path, int depth)
    {
        // Guarded up front: a command may rebuild its own menu or close its window.
        for (const QPointer<QAction>& action : guarded(menu.actions())) {
            if (!action || action->isSeparator() || !action->isVisible())
                continue;
            const std::string name = path + " / " + item_name(action);
            if (QMenu* sub = action->menu()) {
                if (sub->isEnabled() && action->isEnabled())
                    walk_menu(*sub, name, depth);
                else
                    report_.unavailable.push_back(name);
                continue;
            }
            if (!action->isEnabled()) {
                report_.unavailable.push_back(name);
                continue;
            }
            if (ends_the_walk(item_name(action)) || left_to_the_capture_tests(item_name(action)))
                continue;
            run(name, [&] { if (action) action->trigger(); }, depth);
        }
    }

    void walk_menus(QWidget& window, const std::string& path, int depth)
    {
        // The window's own menu bar only: the windows it owns have theirs walked when opened.
        QPointer<QMenuBar> bar;
        for (QMenuBar* found : window.findChildren<QMenuBar*>())
            if (found->window() == &window)
                bar = found;
        if (!bar)
            return;
        for (const QPointer<QAction>& top : guarded(bar->actions())) {
            if (!bar)
                return;
            if (top && top->menu() && top->isVisible())
                walk_menu(*top->menu(), path + " / " + item_name(top), depth);
        }
    }

private:
    walk_report& report_;
    modal_closer& closer_;
    platform::recording_dialogs& dialogs_;
};

class EveryWindow : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        opener = std::make_unique<test_support::opener_recorder>(install.root());
        // The bundled installation, as the run command prepares it.
        // A path joined by parts: g++ 12 warns of array bounds in its own string concatenation
        // when a literal is appended to a temporary here.
        std::filesystem::copy(std::filesystem::path(VELMORA_SOURCE_DIR) / "default_install",
                              install.install_dir(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        install.write_start_file();
        rebuild_settings();
        // Documents saved in place of printing go to the user's folder: keep them in the test's.
        previous_home = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(install.root()));
    }
    void TearDown() override
    {
        end_window();
        opener.reset();
        qputenv("HOME", previous_home);
        main_window_fixture::TearDown();
    }

    std::unique_ptr<test_support::opener_recorder> opener;
    QByteArray previous_home;
};

TEST_F(EveryWindow, EveryCommandOpensAndClosesCleanly)
{
    TMain& main = start(test_support::read_bytes(
        (std::filesystem::path(VELMORA_SOURCE_DIR) / "default_install" / "stockslist.csv")
            .string()));
    main.show();
    ASSERT_TRUE(test_support::wait_until([&] { return grid_model(main)->rowCount() > 0; },
                                         std::chrono::seconds(60)));
    settle();

    modal_closer closer;
    walk_report report;
    walker walk(report, closer, *dialogs);

    note_silent_items(main, "Main", report);
    walk.walk_menus(main, "Main", 0);
    // The windows the start-up shows beside the main window.
    for (QWidget* shown : shown_windows()) {
        QPointer<QWidget> window(shown);
        if (shown == &main || !report.walked_windows.insert(shown->metaObject()->className()).second)
            continue;
        note_silent_items(*shown, modal_closer::title_of(shown), report);
        walk.walk_menus(*shown, modal_closer::title_of(shown), 1);
    }

    // The tool buttons; capture itself is left to the capture tests, as it starts the demo
    // source's own program.
    for (QToolButton* button : main.findChildren<QToolButton*>()) {
        if (button->window() != &main || !button->isVisible() ||
            button == part<QToolButton>(main, main_menu_item::StartDataGatherButton) ||
            button == part<QToolButton>(main, main_menu_item::StopDataGatherButton))
            continue;
        const std::string name = "Main / button " + button->text().toStdString();
        if (!button->isEnabled()) {
            report.unavailable.push_back(name);
            continue;
        }
        walk.run(name, [button] { button->click(); }, 0);
    }

    // The grid's pop-up menu over the first share.
    test_support::click(grid(main)->viewport(), cell_point(0));
    settle();
    walk.walk_menu(*part<QMenu>(main, main_menu_item::StocksGridPopup), "Main / grid pop-up", 0);

    std::cout << "Commands tried:\n";
    for (const auto& line : report.lines)
        std::cout << "  " << line << "\n";
    std::cout << "Shown but not available:\n";
    for (const auto& line : report.unavailable)
        std::cout << "  " << line << "\n";

    EXPECT_GT(report.lines.size(), 20u);
    EXPECT_EQ(report.silent, std::set<std::string>{}) << "items that do nothing";
    EXPECT_EQ(log_messages(error_lines()), std::vector<std::string>{});
}

} // namespace
