#include "ui/portfolio/dialog_rows.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QMargins>
#include <QFormLayout>
#include <QLayout>
#include <QLineEdit>
#include <QStatusBar>

#include "platform/text_codec.h"

namespace portfolio_dialogs {

QLineEdit* add_text_row(QFormLayout* form, const QString& label, const char* name,
                        const QString& text, bool read_only)
{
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

QStatusBar* add_status_line(QWidget* dialog, const QString& text)
{
    auto* status = new QStatusBar(dialog);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    status->showMessage(text);
    dialog->layout()->addWidget(status);
    // The dialog is wide enough for the whole of its status text.
    const QMargins margins = dialog->layout()->contentsMargins();
    const int needed = status->fontMetrics().horizontalAdvance(text) + margins.left() +
                       margins.right() + 24;
    if (dialog->minimumWidth() < needed && dialog->maximumWidth() >= needed)
        dialog->setMinimumWidth(needed);
    return status;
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
