#pragma once
// What the archive windows build alike: a list box one row high, a named button, a plain-text
// pane, a group box around a widget, and the conversions of their texts.
#include <QString>
#include <initializer_list>
#include <string>

class QGroupBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace archive_windows {

// Single selection, the first item selected, tall enough for one row and a scroll bar; the row
// in view is always the one selected.
QListWidget* one_row_list(QWidget* parent, const char* name, std::initializer_list<const char*> items);
// The selected item's text; "" when none is selected.
std::string selected_item(const QListWidget* list);
void select_first(QListWidget* list);
// Selects the item of that text, brought into view; one is added at the end when the list has
// none, so that the choice is the text given, never another item.
void select_item(QListWidget* list, const std::string& text);

// A push button with the object name that tests find it by.
QPushButton* named_button(QWidget* parent, const char* name, const char* caption);

// An editable pane with a vertical scroll bar; `wrap` breaks long lines.
QPlainTextEdit* text_pane(QWidget* parent, const char* name, bool wrap);
QGroupBox* group_around(QWidget* parent, const QString& title, QWidget* content);

} // namespace archive_windows
