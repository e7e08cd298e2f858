#include "ui/common/modal_box_scope.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

// Takes the deferred deletions of windows while a box runs.
class window_deletion_holder : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow())
            return false;
        held.emplace_back(watched);
        return true;
    }

    std::vector<QPointer<QObject>> held;
};

int box_depth = 0;
window_deletion_holder* deletion_holder = nullptr;

// Deletes the windows held back when it is deleted itself. Its own deferred deletion is posted
// where the outermost box ended, so it runs only once control is back in the loop that ran the
// code that showed the box, as a deleteLater() called there would. (A window's own deletion
// cannot be posted again: Qt drops a second deferred deletion of an object as a repeat.)
class held_windows_release : public QObject {
public:
    explicit held_windows_release(std::vector<QPointer<QObject>> windows)
        : windows_(std::move(windows))
    {
    }
    ~held_windows_release() override
    {
        for (const QPointer<QObject>& window : windows_) {
            if (window.isNull())
                continue;
            if (deletion_holder != nullptr)
                deletion_holder->held.push_back(window);  // another box is up meanwhile
            else
                delete window.data();
        }
    }

private:
    std::vector<QPointer<QObject>> windows_;
};

} // namespace

modal_box_scope::modal_box_scope()
{
    if (box_depth++ == 0 && QCoreApplication::instance() != nullptr) {
        deletion_holder = new window_deletion_holder;
        QCoreApplication::instance()->installEventFilter(deletion_holder);
    }
}

modal_box_scope::~modal_box_scope()
{
    if (--box_depth != 0 || deletion_holder == nullptr)
        return;
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(deletion_holder);
    std::vector<QPointer<QObject>> held = std::move(deletion_holder->held);
    delete deletion_holder;
    deletion_holder = nullptr;
    if (!held.empty())
        (new held_windows_release(std::move(held)))->deleteLater();
}

bool modal_box_scope::active()
{
    return box_depth > 0;
}

int run_modal_dialog(QDialog& dialog)
{
    const modal_box_scope box;
    return dialog.exec();
}
