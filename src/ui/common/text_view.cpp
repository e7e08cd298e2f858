/*
 * Builds a modeless dialog filled edge to edge by one plain-text editor and returns it already
 * shown.
 */
#include "ui/common/text_view.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QVBoxLayout>

QDialog* show_text_view(QWidget* parent, const QString& caption, const QString& text, int width,
                        int height)
{
    auto* view = new QDialog(parent);
    // Closing deletes the dialog with its child editor and layout, so the returned pointer must
    // not be used after that.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setObjectName(QStringLiteral("TextView"));
    view->setWindowTitle(caption);
    auto* edit = new QPlainTextEdit(view);
    edit->setReadOnly(true);
    edit->setPlainText(text);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    view->resize(width, height);
    view->show();
    return view;
}
