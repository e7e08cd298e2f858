#include "ui/common/qt_dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

#include "platform/thread.h"
#include "support/event_wait.h"
#include "ui/common/modal_box_scope.h"
#include "support/temp_install.h"

using namespace platform;

namespace {

// Acts on the modal dialog once it is shown, as a user would.
void when_modal_shown(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

void press(QWidget* modal, QMessageBox::StandardButton which)
{
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(which)->click();
}

TEST(QtDialogs, MessageBoxesShowTheTextAndKind)
{
    qt_dialogs dialogs;
    QString seen_title, seen_text;
    QMessageBox::Icon seen_icon = QMessageBox::NoIcon;
    when_modal_shown([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen_title = box->windowTitle();
        seen_text = box->text();
        seen_icon = box->icon();
        press(modal, QMessageBox::Ok);
    });
    dialogs.show_message(message_kind::error, "VelmoraFree", "Price \xA3" "5 \x96 \xBD off");
    EXPECT_EQ(seen_title, "VelmoraFree");
    EXPECT_EQ(seen_text, QString::fromUtf8("Price \u00A35 \u2013 \u00BD off"));
    EXPECT_EQ(seen_icon, QMessageBox::Critical);

    when_modal_shown([](QWidget* modal) { press(modal, QMessageBox::Yes); });
    EXPECT_TRUE(dialogs.ask_yes_no("VelmoraFree", "Overwrite?"));
    when_modal_shown([](QWidget* modal) { press(modal, QMessageBox::No); });
    EXPECT_FALSE(dialogs.ask_yes_no("VelmoraFree", "Overwrite?"));
}

TEST(QtDialogs, AWorkerAsksThroughTheWindowThread)
{
    class asking_thread : public thread {
    public:
        explicit asking_thread(qt_dialogs& d) : dialogs_(d) {}
        ~asking_thread() override { wait_for(); }
        bool answer = false;

    protected:
        void execute() override { answer = dialogs_.ask_yes_no("VelmoraFree", "Continue?"); }

    private:
        qt_dialogs& dialogs_;
    };
    qt_dialogs dialogs;
    asking_thread worker(dialogs);
    when_modal_shown([](QWidget* modal) { press(modal, QMessageBox::Yes); });
    worker.start();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (worker.finished())
            QApplication::exit(0);
    });
    poll.start(10);
    QTimer give_up;
    give_up.setSingleShot(true);
    QObject::connect(&give_up, &QTimer::timeout, [] { QApplication::exit(1); });
    // A bound for a machine that is loaded, not a measure: the worker ends at once when the
    // box is answered.
    give_up.start(60000);
    EXPECT_EQ(QApplication::exec(), 0);
    worker.wait_for();
    EXPECT_TRUE(worker.answer);
}

// A message posted from a worker holds it up for nothing: the box goes up from the window
// thread's events, beside the windows rather than over them, and a message still up is not
// shown twice.
TEST(QtDialogs, APostedMessageWaitsForNobodyAndIsShownOnce)
{
    qt_dialogs dialogs;
    const auto posted_boxes = [] {
        std::vector<QMessageBox*> boxes;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(window); box != nullptr && box->isVisible())
                boxes.push_back(box);
        return boxes;
    };
    std::thread worker([&] {
        dialogs.post_message(message_kind::information, "VelmoraFree", "Kept as a.bak");
        dialogs.post_message(message_kind::information, "VelmoraFree", "Kept as a.bak");
        dialogs.post_message(message_kind::warning, "VelmoraFree", "Kept as b.bak");
    });
    worker.join();
    // The posts are shown in their order: with the last one up, the second has been seen.
    ASSERT_TRUE(test_support::run_events_until([&] {
        const std::vector<QMessageBox*> up = posted_boxes();
        return std::any_of(up.begin(), up.end(),
                           [](QMessageBox* box) { return box->text() == "Kept as b.bak"; });
    }));
    std::vector<QMessageBox*> boxes = posted_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    std::sort(boxes.begin(), boxes.end(),
              [](QMessageBox* a, QMessageBox* b) { return a->text() < b->text(); });
    EXPECT_EQ(boxes[0]->text(), "Kept as a.bak");
    EXPECT_EQ(boxes[0]->icon(), QMessageBox::Information);
    EXPECT_EQ(boxes[1]->icon(), QMessageBox::Warning);
    EXPECT_EQ(boxes[0]->windowTitle(), "VelmoraFree");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(boxes[0]->isModal());

    // Once read and closed, the same message goes up again.
    QPointer<QMessageBox> closed = boxes[0];
    closed->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(test_support::run_events_until([&] { return closed.isNull(); }));
    dialogs.post_message(message_kind::information, "VelmoraFree", "Kept as a.bak");
    ASSERT_TRUE(test_support::run_events_until([&] { return posted_boxes().size() == 2; }));
    for (QMessageBox* box : posted_boxes())
        box->close();
}

TEST(QtDialogs, SaveDialogGivesTheChosenPath)
{
    test_support::temp_install install;
    qt_dialogs dialogs;
    QString seen_filter;
    when_modal_shown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        seen_filter = dialog->nameFilters().join(";;");
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("prices.csv");
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        buttons->button(QDialogButtonBox::Save)->click();
    });
    const std::string chosen = dialogs.save_file("Save prices", install.install_dir(), "CSV files|*.csv|All files|*.*");
    EXPECT_EQ(chosen, install.install_dir() + "/prices.csv");
    EXPECT_EQ(seen_filter, "CSV files (*.csv);;All files (*.*)");

    when_modal_shown([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_EQ(dialogs.open_file("Open", install.install_dir(), "CSV files (*.csv)"), "");
}

TEST(QtDialogs, DialogsGivenNoFolderStartInTheUsersFolderNotTheProgramsOwn)
{
    test_support::temp_install install;
    const QByteArray home_before = qgetenv("HOME");
    const QByteArray xdg_before = qgetenv("XDG_CONFIG_HOME");
    const std::string home = install.path("home");
    std::filesystem::create_directories(home);
    qputenv("HOME", QByteArray::fromStdString(home));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home + "/.config"));
    qt_dialogs dialogs;
    auto folder_shown = [&](bool save) {
        QString seen;
        when_modal_shown([&](QWidget* modal) {
            seen = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
            qobject_cast<QDialog*>(modal)->reject();
        });
        if (save)
            dialogs.save_file("Save", "", "");
        else
            dialogs.open_file("Open", "", "");
        return seen.toStdString();
    };
    // Without a documents folder, the home folder; with one, that.
    EXPECT_EQ(folder_shown(true), home);
    std::filesystem::create_directories(home + "/Documents");
    EXPECT_EQ(user_documents_folder(), home + "/Documents");
    EXPECT_EQ(folder_shown(true), home + "/Documents");
    EXPECT_EQ(folder_shown(false), home + "/Documents");
    // A folder given is kept.
    QString given;
    when_modal_shown([&](QWidget* modal) {
        given = qobject_cast<QFileDialog*>(modal)->directory().absolutePath();
        qobject_cast<QDialog*>(modal)->reject();
    });
    dialogs.open_file("Open", install.install_dir(), "");
    EXPECT_EQ(given.toStdString(), install.install_dir());
    qputenv("HOME", home_before);
    if (xdg_before.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg_before);
}

TEST(QtDialogs, FilterForms)
{
    EXPECT_EQ(qt_file_filter("CSV files (*.csv)"), "CSV files (*.csv)");
    EXPECT_EQ(qt_file_filter("Text|*.txt;*.log"), "Text (*.txt *.log)");
    EXPECT_EQ(qt_file_filter("Pictures (*.bmp)|*.bmp"), "Pictures (*.bmp)");
    EXPECT_EQ(qt_file_filter(""), "");
}

// A window that shows its outcome from an event handler (a job's finished notice) and is
// closed by its owner while the box is up: it stays until the box has ended and the handler
// has returned, then goes. Deleted inside the box, it would take the box (its child) with it.
TEST(QtDialogs, AWindowClosedWhileItsBoxIsUpGoesOnlyAfterTheHandlerReturns)
{
    qt_dialogs dialogs;
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->activateWindow();
    const QPointer<QWidget> watched(window);
    bool alive_in_box = false;
    bool alive_after_box = false;
    bool handler_returned = false;
    // The owner closes the window while the box is up (a timer of its own, as a shutdown or
    // the picture run has).
    QTimer owner;
    owner.setInterval(10);
    QObject::connect(&owner, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr)
            return;
        owner.stop();
        watched->close();
        // The deferred deletions the box's own loop would run now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alive_in_box = !watched.isNull();
        EXPECT_TRUE(modal_box_scope::active());
        press(modal, QMessageBox::Ok);
    });
    QTimer::singleShot(0, window, [&] {
        owner.start();
        dialogs.show_message(message_kind::information, "VelmoraFree", "Merged");
        alive_after_box = !watched.isNull();
        handler_returned = true;
    });
    ASSERT_TRUE(test_support::run_events_until([&] { return handler_returned && watched.isNull(); },
                                               std::chrono::seconds(60)))
        << handler_returned << alive_in_box << alive_after_box << watched.isNull();
    EXPECT_TRUE(alive_in_box);
    EXPECT_TRUE(alive_after_box);
    EXPECT_FALSE(modal_box_scope::active());

    // Outside a box a closed window goes as before.
    auto* other = new QWidget;
    other->setAttribute(Qt::WA_DeleteOnClose);
    other->show();
    const QPointer<QWidget> other_watched(other);
    other->close();
    EXPECT_TRUE(test_support::run_events_until([&] { return other_watched.isNull(); },
                                               std::chrono::seconds(60)));
}

} // namespace
