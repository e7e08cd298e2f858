#pragma once
// Answers the next modal dialog of a kind once its run has begun; a dialog of another kind is
// rejected, so that a failing test never hangs in a modal run.
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>

#include <gtest/gtest.h>

namespace test_support {

template <class Dialog>
void answer_next_modal(std::function<void(Dialog&)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<Dialog*>(modal);
        if (dialog == nullptr) {
            ADD_FAILURE() << "no modal dialog of the kind expected";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
            return;
        }
        answer(*dialog);
    });
}

} // namespace test_support
