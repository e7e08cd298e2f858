#pragma once
// The pieces the portfolio dialogs are built from: labelled one-line fields and one-line
// lists in a form layout, and the status line under them.
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "portfolio/trade_entry.h"
#include "ui/portfolio/status_line.h"

class QComboBox;
class QDialog;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace portfolio_dialogs {


QLineEdit* add_text_row(QFormLayout* form, const QString& label, const char* name,
                        const QString& text = {}, bool read_only = false);
// A one-line list with its first entry selected.
QComboBox* add_list_row(QFormLayout* form, const QString& label, const char* name,
                        const QStringList& entries);
// Selects the entry that reads `entry` (the share's market a dialog is opened for); the
// selection stays where it is when none does.
void choose_entry(QComboBox* list, const std::string& entry);
// The "Action" list (object name "ActionListBox"): a purchase, selected, then a sale.
QComboBox* add_action_row(QFormLayout* form);
// List entries from the program's own words ("BUY", "CALL" ...).
QStringList entries_of(std::initializer_list<std::string_view> words);
// The status line at the foot of a dialog, showing `text`.
status_line* add_status_line(QWidget* dialog, const QString& text);
// "Create" and "Quit" side by side as the form's last row, with the object names given.
std::pair<QPushButton*, QPushButton*> add_create_quit_row(QFormLayout* form,
                                                          const char* create_name,
                                                          const char* quit_name);
// The end of a press of Create on an entry: a refusal is shown in the status line and the
// dialog stays open; otherwise the dialog closes, accepted.
void finish_entry(QDialog& dialog, bool& ok, status_line* status, const std::string& refused);

// The field's or the selected entry's text in the program's 8-bit form.
std::string text_of(const QLineEdit* field);
std::string text_of(const QComboBox* list);

// What the share trade and CFD dialogs have alike, as typed and picked.
template <class Dialog>
share_entry share_fields_of(const Dialog& dialog)
{
    return {text_of(dialog.SymbolEdit),    text_of(dialog.MarketListBox),
            text_of(dialog.ActionListBox), text_of(dialog.BidEdit),
            text_of(dialog.OfferEdit),     text_of(dialog.NumSharesEdit),
            text_of(dialog.FlatRateEdit),  text_of(dialog.CommissionEdit)};
}

} // namespace portfolio_dialogs
