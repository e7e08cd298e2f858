#pragma once
// What the source creation dialogs share: the form (a group "Enter Parameters" of labelled
// controls in one or two columns, the buttons "Create" and "Quit", a status bar with a fixed
// text), the lists (one row high, the first item chosen at start unless another is named), the
// controls of the fields every kind of source has (source_fields.h), and the Create and Quit
// contract: the caller's result flag is true only after a Create that went through; a Create
// that meets a bad value shows "Some of the parameters are invalid - please re-check their
// values" (or the reason of a refusal) and leaves the dialog open and the flag as it was.
#include <QDialog>
#include <QStringList>
#include <array>
#include <stdexcept>
#include <string>

#include "capture/text_format.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class program_context;
class scheduled_source;

// Raised by a Create step that meets a value it cannot take.
class invalid_parameter : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a Create step that refuses the values for a reason of its own, which the user is
// shown in place of the general text.
class refused_parameters : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised by a Create step when the user, asked, chose to go back to the form.
class creation_declined : public std::exception {};

// The items "0001", "0100" ... "2300", "2359" and the like.
QStringList hour_items(bool with_0001, int last_hour, bool with_2359);

class source_dialog : public QDialog {
    Q_OBJECT
public:
    void CreateBtnClick();
    void QuitBtnClick();

    QGroupBox* ParamsBox = nullptr;
    QPushButton* CreateBtn = nullptr;
    QPushButton* QuitBtn = nullptr;
    QLabel* StatusText = nullptr;

    // The common fields' controls.
    QLineEdit* NameEdit = nullptr;
    QLineEdit* IDEdit = nullptr;
    QComboBox* SubgroupListBox = nullptr;
    QComboBox* StartTimeListBox = nullptr;
    QComboBox* StopTimeListBox = nullptr;
    QComboBox* UpdateRateListBox = nullptr;
    QComboBox* ProcessListBox = nullptr;

protected:
    source_dialog(QWidget* parent, const QString& caption, const QString& status_text, int columns,
                  bool& result);

    // What one dialog offers in the lists of the common fields, and in which order the
    // subgroup, hours and rate lists stand.
    struct common_lists {
        enum class list { subgroup, start, stop, rate };
        std::array<list, 4> order;
        QString subgroup_label;
        QStringList starts;
        QStringList stops;
        QString stop_chosen;  // the first item when empty
        QStringList rates;
        QStringList processing;
    };
    // The Name and Identifier fields.
    void add_name_fields(int column);
    // The subgroup, hours and rate lists in the dialog's order, then the Post Processing list.
    void add_common_lists(int column, const common_lists& lists);
    // Sets what the common controls give on the source: its name, identifier, rate, hours,
    // market subgroup and post-processing. Its text format is left as it is. Raises
    // refused_parameters, with nothing set, when the Stop is not after the Start.
    void fill_common_fields(scheduled_source& source) const;

    // Sets every setting on the source; raises invalid_parameter (or anything else) to fail.
    virtual void create() = 0;

    QLineEdit* add_edit(int column, const char* name, const QString& label, const QString& text = {});
    // chosen: the item shown at start; the first when empty.
    QComboBox* add_list(int column, const char* name, const QString& label, const QStringList& items,
                        const QString& chosen = {});
    QCheckBox* add_check(int column, const char* name, const QString& caption);
    // The buttons under the given column, or across the bottom with -1.
    void add_buttons(int column);

    // The chosen item's text ("" when none is chosen).
    static std::string choice(const QComboBox* list);
    static std::string text_of(const QLineEdit* edit);
    // An address or file name typed into the edit, without the blanks around it.
    static std::string address_of(const QLineEdit* edit);
    // A chosen interval in seconds; if_none when none is chosen.
    static int rate_choice(const QComboBox* list, int if_none = 300);
    // A chosen clock item "hhmm" as the fraction of the day it names ("2359" is 23:59); if_none
    // when none is chosen; invalid_parameter for an item that is no clock time.
    static double time_choice(const QComboBox* list, double if_none);
    // The number in an edit; invalid_parameter when it is empty or not a number.
    static int integer_of(const QLineEdit* edit);
    static double number_of(const QLineEdit* edit);

private:
    bool& result_;
    std::vector<QFormLayout*> columns_;
};

// What the three price source dialogs (teletext, web price, file price) share: the controls
// of the text's format and of the price hint, and the steps that read them.
class price_source_dialog : public source_dialog {
    Q_OBJECT
public:
    QLineEdit* FieldSepEdit = nullptr;
    QLineEdit* DecSepEdit = nullptr;
    QComboBox* SymbolPriceListBox = nullptr;
    QComboBox* DatestampListBox = nullptr;
    QComboBox* TimestampListBox = nullptr;
    QLineEdit* LocalTimeEdit = nullptr;
    QComboBox* DateformatListBox = nullptr;
    QComboBox* TimeformatListBox = nullptr;
    QComboBox* PriceDateAssocListBox = nullptr;
    QComboBox* PriceTimeAssocListBox = nullptr;
    QCheckBox* HintCheckBox = nullptr;

protected:
    // The hints go into the installation folder's "price_hint.info".
    price_source_dialog(QWidget* parent, const program_context& context, const QString& caption,
                        const QString& status_text, bool& result);

    // What one dialog offers in the format and hint controls.
    struct format_lists {
        int decimal_column = 0;  // the column of the Decimal Separator
        QString decimal_text;
        QStringList symbol_price;
        QString localtime_text;
        QStringList price_date_assoc;
        QStringList price_time_assoc;
        QString hint_caption;
    };
    // The Field Separator into column 0 and the Decimal Separator into its column, then into
    // column 1 the hint's Symbol-Price list, the stamp patterns, the local time, the date and
    // time formats, the hint's association lists and the hint check box.
    void add_format_fields(const format_lists& lists);

    // The stamp patterns, local time, formats and separators the controls give; raises
    // invalid_parameter when the local time is not a number, refused_parameters when it is
    // more than 24 hours either way.
    text_format chosen_text_format() const;
    // Sets the chosen text format on the source and gives it.
    text_format fill_text_format(scheduled_source& source) const;

    // When the hint box is checked, appends one price hint block made of the format and the
    // dialog's other choices to the installation's "price_hint.info" (created when missing);
    // a failed write is logged, the source is made all the same.
    void append_hint_if_checked(const text_format& format) const;

private:
    const program_context& context_;
};
