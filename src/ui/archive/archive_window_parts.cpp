#include "ui/archive/archive_window_parts.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/text_codec.h"

namespace archive_windows {

QListWidget* one_row_list(QWidget* parent, const char* name,
                          std::initializer_list<const char*> items)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const char* item : items)
        list->addItem(QString::fromLatin1(item));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int row = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0)
                                                 : list->fontMetrics().height() + 4;
    list->setFixedHeight(row + 2 * list->frameWidth() + 2);
    select_first(list);
    // One row shows, so the row shown is the choice: the arrows, the wheel and the bar's drag
    // select the row they bring into view, and a Ctrl+click leaves the row it would clear
    // selected, so that no command reads a choice other than the one on screen.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QObject::connect(list->verticalScrollBar(), &QScrollBar::valueChanged, list, [list](int top) {
        if (top >= 0 && top < list->count() && list->currentRow() != top)
            list->setCurrentRow(top);
    });
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
        if (list->selectedItems().isEmpty() && list->currentItem() != nullptr)
            list->currentItem()->setSelected(true);
    });
    return list;
}

std::string selected_item(const QListWidget* list)
{
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    return chosen.isEmpty() ? std::string() : platform::qstring_to_cp1252(chosen.front()->text());
}

void select_first(QListWidget* list)
{
    if (list->count() == 0)
        return;
    list->setCurrentRow(0);
    list->item(0)->setSelected(true);
    list->scrollToItem(list->item(0));
}

void select_item(QListWidget* list, const std::string& text)
{
    const QString wanted = platform::cp1252_to_qstring(text);
    int row = 0;
    while (row < list->count() && list->item(row)->text() != wanted)
        ++row;
    if (row == list->count())
        list->addItem(wanted);
    list->setCurrentRow(row);
    list->item(row)->setSelected(true);
    list->scrollToItem(list->item(row));
}

QPushButton* named_button(QWidget* parent, const char* name, const char* caption)
{
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QPlainTextEdit* text_pane(QWidget* parent, const char* name, bool wrap)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setObjectName(QLatin1String(name));
    pane->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return pane;
}

QGroupBox* group_around(QWidget* parent, const QString& title, QWidget* content)
{
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(content);
    return box;
}

} // namespace archive_windows
