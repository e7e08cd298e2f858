#include "ui/common/qt_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QMetaObject>
#include <QStringList>

#include "platform/text_codec.h"
#include "platform/thread.h"
#include "ui/common/modal_box_scope.h"

namespace platform {

namespace {

QWidget* dialog_parent()
{
    QWidget* parent = QApplication::activeModalWidget();
    return parent ? parent : QApplication::activeWindow();
}

// A box runs on the window thread, with the deletion of windows held back while it is up.
template <typename Result, typename F>
Result on_window_thread(F&& f)
{
    Result result{};
    run_on_main_thread([&] { result = run_modal_box(f); });
    return result;
}

QMessageBox::Icon box_icon(message_kind kind)
{
    switch (kind) {
    case message_kind::warning:
        return QMessageBox::Warning;
    case message_kind::error:
        return QMessageBox::Critical;
    case message_kind::question:
    case message_kind::information:
        break;
    }
    return QMessageBox::Information;
}

// The program's own main window, over which a posted box stands and with which it goes: the
// window without a parent that the others are made over (a box over a dialog would go when
// the dialog closes). None while it is not on screen (minimised, or not yet shown): the box
// then stands on its own, where a box over it would be hidden with it.
QWidget* posted_box_parent()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->parentWidget() == nullptr && qobject_cast<QMainWindow*>(window) != nullptr &&
            window->isVisible() && !window->isMinimized())
            return window;
    return nullptr;
}

// Window thread: the posted message's box, shown beside the windows without taking the keys
// from the one the user is in; the same message still up is raised rather than shown again.
void show_posted_box(message_kind kind, const std::string& caption, const std::string& text)
{
    const QString body = message_box_text(text);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* up = qobject_cast<QMessageBox*>(window);
        if (up != nullptr && up->objectName() == QLatin1String(posted_message_box_name) &&
            up->isVisible() && up->text() == body) {
            up->raise();
            return;
        }
    }
    auto* box = new QMessageBox(box_icon(kind), cp1252_to_qstring(caption), body,
                                QMessageBox::Ok, posted_box_parent());
    box->setObjectName(QLatin1String(posted_message_box_name));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // One standing on its own does not keep the program from ending with its last window.
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// A dialog given no folder would open in the current folder, which is the program's own.
QString start_folder(const std::string& folder)
{
    return folder.empty() ? path_to_qstring(user_documents_folder()) : path_to_qstring(folder);
}

} // namespace

QString message_box_text(const std::string& cp1252)
{
    const QString text = cp1252_to_qstring(cp1252);
    constexpr qsizetype longest_whole_word = 30;
    constexpr QChar zero_width_space(0x200B);
    QString out;
    out.reserve(text.size());
    qsizetype word_start = 0;
    const auto end_word = [&](qsizetype end) {
        const qsizetype length = end - word_start;
        if (length <= longest_whole_word) {
            out += QStringView(text).mid(word_start, length);
            return;
        }
        for (qsizetype i = word_start; i < end; ++i) {
            out += text[i];
            if (i + 1 < end && !text[i].isHighSurrogate())
                out += zero_width_space;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isSpace()) {
            end_word(i);
            out += text[i];
            word_start = i + 1;
        }
    }
    end_word(text.size());
    return out;
}

std::string user_documents_folder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists())
        return qstring_to_path(documents);
    return qstring_to_path(QDir::homePath());
}

QString qt_file_filter(const std::string& filter)
{
    const QString text = cp1252_to_qstring(filter);
    if (!text.contains(u'|'))
        return text;
    const QStringList parts = text.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        QString name = parts[i];
        if (!name.contains(u'('))
            name += QStringLiteral(" (") + patterns + u')';
        filters << name;
    }
    if (parts.size() % 2 == 1 && !parts.back().isEmpty())
        filters << parts.back();
    return filters.join(QStringLiteral(";;"));
}

void qt_dialogs::show_message(message_kind kind, const std::string& caption, const std::string& text)
{
    run_on_main_thread([&] {
        run_modal_box([&] {
            const QString title = cp1252_to_qstring(caption);
            const QString body = message_box_text(text);
            switch (kind) {
            case message_kind::warning:
                QMessageBox::warning(dialog_parent(), title, body);
                break;
            case message_kind::error:
                QMessageBox::critical(dialog_parent(), title, body);
                break;
            case message_kind::question:
            case message_kind::information:
                QMessageBox::information(dialog_parent(), title, body);
                break;
            }
        });
    });
}

void qt_dialogs::post_message(message_kind kind, const std::string& caption, const std::string& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    // Queued also from the window thread: the box goes up once the work in hand has ended,
    // never in its middle.
    QMetaObject::invokeMethod(
        app, [kind, caption, text] { show_posted_box(kind, caption, text); }, Qt::QueuedConnection);
}

bool qt_dialogs::ask_yes_no(const std::string& caption, const std::string& text)
{
    return on_window_thread<bool>([&] {
        return QMessageBox::question(dialog_parent(), cp1252_to_qstring(caption),
                                     message_box_text(text),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    });
}

std::string qt_dialogs::open_file(const std::string& caption, const std::string& folder,
                                  const std::string& filter)
{
    return on_window_thread<std::string>([&] {
        return qstring_to_path(QFileDialog::getOpenFileName(dialog_parent(),
                                                         cp1252_to_qstring(caption),
                                                         start_folder(folder),
                                                         qt_file_filter(filter)));
    });
}

std::string qt_dialogs::save_file(const std::string& caption, const std::string& folder,
                                  const std::string& filter)
{
    return on_window_thread<std::string>([&] {
        return qstring_to_path(QFileDialog::getSaveFileName(dialog_parent(),
                                                         cp1252_to_qstring(caption),
                                                         start_folder(folder),
                                                         qt_file_filter(filter)));
    });
}

} // namespace platform
