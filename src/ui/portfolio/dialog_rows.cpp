/*
 * Builds the rows, lists, buttons and status line that the trade and portfolio dialogs share, and
 * ends a press of Create for the trade dialogs. Each builder makes its widgets, adds them to the
 * layout and hands back plain pointers that the dialog keeps while Qt's parent widgets own them.
 * Text crosses between Qt's strings and the program's cp1252 strings here.
 */
#include "ui/portfolio/dialog_rows.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QMargins>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "platform/text_codec.h"
#include "trades/trade_words.h"

namespace portfolio_dialogs {

QLineEdit* add_text_row(QFormLayout* form, const QString& label, const char* name,
                        const QString& text, bool read_only)
{
    // The parent is the widget the form lies on, which deletes the field with itself; callers must
    // not delete it.
    auto* field = new QLineEdit(text, form->parentWidget());
    field->setObjectName(QString::fromLatin1(name));
    field->setReadOnly(read_only);
    form->addRow(label, field);
    return field;
}

QComboBox* add_list_row(QFormLayout* form, const QString& label, const char* name,
                        const QStringList& entries)
{
    auto* list = new QComboBox(form->parentWidget());
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    list->setCurrentIndex(0);
    form->addRow(label, list);
    return list;
}

void choose_entry(QComboBox* list, const std::string& entry)
{
    // findText matches the whole text and its case by default, so "lse" does not select "LSE"; it
    // gives -1 when nothing matches.
    const int at = list->findText(platform::cp1252_to_qstring(entry));
    if (at >= 0)
        list->setCurrentIndex(at);
}

QComboBox* add_action_row(QFormLayout* form)
{
    return add_list_row(
        form, QStringLiteral("Action"), "ActionListBox",
        entries_of({trade_action_text(trade_action::buy), trade_action_text(trade_action::sell)}));
}

QStringList entries_of(std::initializer_list<std::string_view> words)
{
    QStringList entries;
    for (const std::string_view word : words)
        entries << platform::cp1252_to_qstring(word);
    return entries;
}

status_line* add_status_line(QWidget* dialog, const QString& text)
{
    // The dialog must have its layout by now, and the line goes to the foot only if the other
    // parts were added before.
    auto* status = new status_line(dialog, text);
    dialog->layout()->addWidget(status);
    // The dialog is wide enough for its standing text on one line where it can be; a longer
    // message goes on over more lines.
    const QMargins margins = dialog->layout()->contentsMargins();
    // For a text 200 wide and margins of 11 on each side this is 200 + 11 + 11 + 24 = 246.
    const int needed = status->fontMetrics().horizontalAdvance(text) + margins.left() +
                       margins.right() + 24;
    if (dialog->minimumWidth() < needed && dialog->maximumWidth() >= needed)
        dialog->setMinimumWidth(needed);
    return status;
}

std::pair<QPushButton*, QPushButton*> add_create_quit_row(QFormLayout* form,
                                                          const char* create_name,
                                                          const char* quit_name)
{
    auto* create = new QPushButton(QStringLiteral("Create"), form->parentWidget());
    create->setObjectName(QString::fromLatin1(create_name));
    auto* quit = new QPushButton(QStringLiteral("Quit"), form->parentWidget());
    quit->setObjectName(QString::fromLatin1(quit_name));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create);
    buttons->addWidget(quit);
    // The button layout has no parent until this call, which hands it to the form.
    form->addRow(buttons);
    return {create, quit};
}

void finish_entry(QDialog& dialog, bool& ok, status_line* status, const std::string& refused)
{
    if (!refused.empty()) {
        status->showMessage(platform::cp1252_to_qstring(refused));
        return;
    }
    // Set before accept, so the flag is already true when the modal run returns; a refusal leaves
    // it untouched.
    ok = true;
    dialog.accept();
}

std::string text_of(const QLineEdit* field)
{
    return platform::qstring_to_cp1252(field->text());
}

std::string text_of(const QComboBox* list)
{
    return platform::qstring_to_cp1252(list->currentText());
}

} // namespace portfolio_dialogs
