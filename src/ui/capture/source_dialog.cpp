/*
 * Builds the parameter dialogs in which a capture source is created, and copies what the user
 * chose into the source. A derived dialog first adds its fields to the columns laid out by the
 * constructor; Create then runs its create(), which can call the fill functions here to read the
 * widgets back. Bad input is reported by exception, and CreateBtnClick turns each kind into
 * silence, a specific message or a general one, leaving the dialog open. The caller learns of
 * success through a bool it shares with the dialog. The price variant adds the text format fields
 * and can also append a price hint to a file.
 */
#include "ui/capture/source_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "capture/price_hint.h"
#include "capture/scheduled_source.h"
#include "capture/source_blocks.h"
#include "context/program_context.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "ui/capture/source_dialog_lists.h"
#include "ui/common/status_line_label.h"

// Items run in clock order: hour_items(true, 3, true) gives 0001, 0100, 0200, 0300, 2359. There is
// no 0000 item, and a last_hour below 1 leaves just the requested end items.
QStringList hour_items(bool with_0001, int last_hour, bool with_2359)
{
    QStringList items;
    if (with_0001)
        items << QStringLiteral("0001");
    // The hour times 100 is padded with zeros to four digits, so 9 becomes 900 and then "0900".
    for (int hour = 1; hour <= last_hour; ++hour)
        items << QStringLiteral("%1").arg(hour * 100, 4, 10, QLatin1Char('0'));
    if (with_2359)
        items << QStringLiteral("2359");
    return items;
}

// The result flag is held by reference: it must outlive the dialog, and since it is not set here,
// the caller has to initialise it.
source_dialog::source_dialog(QWidget* parent, const QString& caption, const QString& status_text,
                             int columns, bool& result)
    : QDialog(parent), result_(result)
{
    setWindowTitle(caption);
    setModal(true);

    // The order of the outer layout matters: the parameter box takes index 0 and the status bar
    // follows, and add_buttons relies on this to insert a row between them. The bottom margin is
    // zero so the status bar sits on the window's edge.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 0);
    outer->setSpacing(6);
    ParamsBox = new QGroupBox(QStringLiteral("Enter Parameters"), this);
    ParamsBox->setObjectName(QStringLiteral("ParamsBox"));
    auto* row = new QHBoxLayout(ParamsBox);
    row->setSpacing(18);
    // Each column is a form with a stretch beneath it, which keeps a short column's fields at the
    // top beside a longer one. The forms are stored in columns_, whose index is the column number
    // the add functions take.
    for (int c = 0; c < columns; ++c) {
        auto* column = new QVBoxLayout;
        auto* form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setVerticalSpacing(5);
        column->addLayout(form);
        column->addStretch(1);
        row->addLayout(column, 1);
        columns_.push_back(form);
    }
    outer->addWidget(ParamsBox, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    StatusText = new status_line_label(status_text, status);
    status->addWidget(StatusText, 1);
    outer->addWidget(status);
}

// The column must lie between 0 and the constructor's column count less one; it is used as an
// index unchecked, as in the other add functions.
QLineEdit* source_dialog::add_edit(int column, const char* name, const QString& label,
                                   const QString& text)
{
    auto* edit = new QLineEdit(text, ParamsBox);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(130);
    columns_[static_cast<std::size_t>(column)]->addRow(label, edit);
    return edit;
}

QComboBox* source_dialog::add_list(int column, const char* name, const QString& label,
                                   const QStringList& items, const QString& chosen)
{
    auto* list = new QComboBox(ParamsBox);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    // An empty choice selects the first item, and so does one that is not in the list, because
    // indexOf then gives -1 and max raises it to 0. With no items at all the combo box keeps index
    // -1, which choice() reads as an empty string.
    list->setCurrentIndex(chosen.isEmpty() ? 0 : std::max(0, static_cast<int>(items.indexOf(chosen))));
    list->setMinimumWidth(130);
    columns_[static_cast<std::size_t>(column)]->addRow(label, list);
    return list;
}

QCheckBox* source_dialog::add_check(int column, const char* name, const QString& caption)
{
    auto* check = new QCheckBox(caption, ParamsBox);
    check->setObjectName(QLatin1String(name));
    // The caption belongs to the check box itself; the empty label keeps the box aligned with the
    // fields of the other rows.
    columns_[static_cast<std::size_t>(column)]->addRow(QString(), check);
    return check;
}

// A column of 0 or more puts the buttons in a row of that form, below the fields added so far; a
// negative one puts them under the whole parameter box.
void source_dialog::add_buttons(int column)
{
    CreateBtn = new QPushButton(QStringLiteral("Create"), ParamsBox);
    CreateBtn->setObjectName(QStringLiteral("CreateBtn"));
    CreateBtn->setDefault(true);
    QuitBtn = new QPushButton(QStringLiteral("Quit"), ParamsBox);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CreateBtn);
    buttons->addWidget(QuitBtn);
    if (column >= 0) {
        columns_[static_cast<std::size_t>(column)]->addRow(buttons);
    } else {
        // The cast holds because the constructor installs a QVBoxLayout as the dialog's layout.
        // Index 1 is the place between the parameter box and the status bar.
        auto* row = static_cast<QBoxLayout*>(layout());
        row->insertLayout(1, buttons);
    }
    connect(CreateBtn, &QPushButton::clicked, this, [this] { CreateBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });
}

// Has to run before fill_common_fields, which reads both edits through text_of without a null
// test.
void source_dialog::add_name_fields(int column)
{
    NameEdit = add_edit(column, "NameEdit", QStringLiteral("Name"));
    IDEdit = add_edit(column, "IDEdit", QStringLiteral("Identifier"));
}

// The order list decides both which of the four lists are created and their sequence; one left out
// is not created. Post Processing is added last in every case.
void source_dialog::add_common_lists(int column, const common_lists& lists)
{
    using list = common_lists::list;
    for (const list which : lists.order) {
        switch (which) {
        case list::subgroup:
            SubgroupListBox = add_list(column, "SubgroupListBox", lists.subgroup_label,
                                       subgroup_items());
            break;
        case list::start:
            StartTimeListBox = add_list(column, "StartTimeListBox", QStringLiteral("Start"),
                                        lists.starts);
            break;
        // The one list here that is given a preselected item; the others open on their first.
        case list::stop:
            StopTimeListBox = add_list(column, "StopTimeListBox", QStringLiteral("Stop"),
                                       lists.stops, lists.stop_chosen);
            break;
        case list::rate:
            UpdateRateListBox = add_list(column, "UpdateRateListBox",
                                         QStringLiteral("Update Interval"), lists.rates);
            break;
        }
    }
    ProcessListBox = add_list(column, "ProcessListBox", QStringLiteral("Post Processing"),
                              lists.processing);
}

void source_dialog::fill_common_fields(scheduled_source& source) const
{
    // Starting from a copy of the source's present fields keeps the values this dialog does not
    // ask for.
    source_fields fields = source.fields();
    fields.name = text_of(NameEdit);
    fields.identifier = text_of(IDEdit);
    fields.update_rate = rate_choice(UpdateRateListBox);
    fields.market_subgroups = choice(SubgroupListBox);
    // The defaults apply when the list is absent or has nothing selected, so a dialog without time
    // lists still passes the order test below if its defaults do.
    fields.start = time_choice(StartTimeListBox, default_start_time);
    fields.stop = time_choice(StopTimeListBox, default_stop_time);
    // A source reads only while the time of day lies between its Start and its Stop of the
    // same day: with the Stop at or before the Start it would rest for ever.
    if (fields.stop <= fields.start)
        throw refused_parameters("The Stop time " + choice(StopTimeListBox) +
                                 " is not after the Start time " + choice(StartTimeListBox) +
                                 ": the source would never read. A source's hours run from "
                                 "its Start to its Stop on the same day: choose a Stop later "
                                 "than the Start.");
    fields.post_processing = choice(ProcessListBox);
    // Stored in one step after the checks, so an exception above leaves the source's fields as
    // they were.
    source.set_fields(fields);
}

// The dialog closes only if create() returns normally. Each handler returns before accept(), so
// the user keeps the entries and can correct them.
void source_dialog::CreateBtnClick()
{
    try {
        create();
    } catch (const creation_declined&) {
        // A declined creation shows no message and logs nothing.
        return;
    } catch (const refused_parameters& e) {
        // Placed ahead of the general handler so that the exception's own explanation reaches the
        // user.
        log_error(platform::qstring_to_cp1252(windowTitle()) + " : refused : " + e.what());
        platform::show_message(e.what());
        return;
    } catch (const std::exception& e) {
        // The exact cause, such as the text that integer_of could not read, goes to the log, while
        // the user sees a general request to check the values.
        log_error(platform::qstring_to_cp1252(windowTitle()) + " : " + e.what());
        platform::show_message("Some of the parameters are invalid - please re-check their values");
        return;
    } catch (...) {
        platform::show_message("Some of the parameters are invalid - please re-check their values");
        return;
    }
    // Set before accept(), so the flag is already true when the modal loop ends and the caller
    // looks at it.
    result_ = true;
    accept();
}

void source_dialog::QuitBtnClick()
{
    // An earlier failed Create may have filled part of the source; false tells the caller not to
    // use it.
    result_ = false;
    reject();
}

// A null list and a list without a selection both give an empty string, which rate_choice and
// time_choice take as the sign to use their fallback.
std::string source_dialog::choice(const QComboBox* list)
{
    if (list == nullptr || list->currentIndex() < 0)
        return {};
    return platform::qstring_to_cp1252(list->currentText());
}

// Spaces are kept, so a field separator of a single space survives. The edit must not be null.
std::string source_dialog::text_of(const QLineEdit* edit)
{
    return platform::qstring_to_cp1252(edit->text());
}

// Unlike text_of, drops white space at both ends, such as a pasted address can bring along.
std::string source_dialog::address_of(const QLineEdit* edit)
{
    return platform::qstring_to_cp1252(edit->text().trimmed());
}

int source_dialog::rate_choice(const QComboBox* list, int if_none)
{
    const std::string item = choice(list);
    return item.empty() ? if_none : string_to_int(item);
}

double source_dialog::time_choice(const QComboBox* list, double if_none)
{
    const std::string item = choice(list);
    if (item.empty())
        return if_none;
    // A negative value marks an item that could not be read as a time; it is raised as an error
    // rather than stored.
    const double fraction = clock_item_to_fraction(item);
    if (fraction < 0.0)
        throw invalid_parameter("not a clock time hhmm: \"" + item + "\"");
    return fraction;
}

int source_dialog::integer_of(const QLineEdit* edit)
{
    int value = 0;
    // Text that does not convert raises an exception instead of yielding 0, so a typing mistake
    // cannot pass as a value. number_of works the same way.
    if (!try_string_to_int(text_of(edit), value))
        throw invalid_parameter("not a whole number: \"" + text_of(edit) + "\"");
    return value;
}

double source_dialog::number_of(const QLineEdit* edit)
{
    double value = 0.0;
    if (!try_string_to_double(text_of(edit), value))
        throw invalid_parameter("not a number: \"" + text_of(edit) + "\"");
    return value;
}

price_source_dialog::price_source_dialog(QWidget* parent, const program_context& context,
                                         const QString& caption, const QString& status_text,
                                         bool& result)
    : source_dialog(parent, caption, status_text, 2, result), context_(context)
{
}

void price_source_dialog::add_format_fields(const format_lists& lists)
{
    FieldSepEdit = add_edit(0, "FieldSepEdit", QStringLiteral("Field Separator"));
    // The caller picks the column for this field, which must be 0 or 1.
    DecSepEdit = add_edit(lists.decimal_column, "DecSepEdit", QStringLiteral("Decimal Separator"),
                          lists.decimal_text);
    SymbolPriceListBox = add_list(1, "SymbolPriceListBox", QStringLiteral("Symbol-Price"),
                                  lists.symbol_price);
    DatestampListBox = add_list(1, "DatestampListBox", QStringLiteral("Datestamp"), datestamp_items());
    TimestampListBox = add_list(1, "TimestampListBox", QStringLiteral("Timestamp"), timestamp_items());
    // The initial text should be a number, since chosen_text_format reads this field with
    // number_of and an unreadable one makes Create fail.
    LocalTimeEdit = add_edit(1, "LocalTimeEdit", QStringLiteral("Localtime"), lists.localtime_text);
    DateformatListBox = add_list(1, "DateformatListBox", QStringLiteral("Date Format"), datestamp_items());
    TimeformatListBox = add_list(1, "TimeformatListBox", QStringLiteral("Time Format"), timestamp_items());
    PriceDateAssocListBox = add_list(1, "PriceDateAssocListBox", QStringLiteral("Price-Date Assoc"),
                                     lists.price_date_assoc);
    PriceTimeAssocListBox = add_list(1, "PriceTimeAssocListBox", QStringLiteral("Price-Time Assoc"),
                                     lists.price_time_assoc);
    HintCheckBox = add_check(1, "HintCheckBox", lists.hint_caption);
}

// Only reads the widgets and changes no source, so a refusal here has nothing to undo.
text_format price_source_dialog::chosen_text_format() const
{
    text_format format;
    format.date_format = choice(DateformatListBox);
    format.time_format = choice(TimeformatListBox);
    format.datestamp_pattern = choice(DatestampListBox);
    format.timestamp_pattern = choice(TimestampListBox);
    format.field_separator = text_of(FieldSepEdit);
    format.decimal_separator = text_of(DecSepEdit);
    // The hours between the page's clock and the user's: a day at most either way. More
    // would date every price found in another year.
    const double hours = number_of(LocalTimeEdit);
    // Written as a negated test so that a NaN is refused too: every comparison with NaN is false,
    // which the negation turns into a throw. -24 and 24 pass, 24.5 does not.
    if (!(std::abs(hours) <= 24.0))
        throw refused_parameters("The Localtime " + text_of(LocalTimeEdit) +
                                 " is not an offset of hours between the page's clock and "
                                 "yours: type a number from -24 to 24 (0 when they agree).");
    format.set_localtime_hours(hours);
    return format;
}

// Returns the format it stored so that the caller can give the same one to append_hint_if_checked
// without reading the fields again.
text_format price_source_dialog::fill_text_format(scheduled_source& source) const
{
    const text_format format = chosen_text_format();
    source.set_text_format(format);
    return format;
}

// A hint that cannot be written is logged and not thrown, so it does not stop the source from
// being created.
void price_source_dialog::append_hint_if_checked(const text_format& format) const
{
    if (!HintCheckBox->isChecked())
        return;
    // The hint is built from the format already validated; the lines below add the identifier and
    // the symbol, date and time associations.
    price_hint hint(format);
    hint.identifier = text_of(IDEdit);
    hint.preprocessing = "NONE";  // the source runs its own post-processing first
    hint.symbol_price_pattern = choice(SymbolPriceListBox);
    hint.volume_pattern = "";
    hint.assoc_sp_d = choice(PriceDateAssocListBox);
    hint.assoc_sp_t = choice(PriceTimeAssocListBox);
    hint.assoc_sp_v = "NONE";
    const std::string& install_dir = context_.install_dir();
    const std::string path = install_dir.empty() ? std::string()
                                                 : build_data_path(install_dir, {"price_hint.info"});
    // Without an install folder the path is empty and the first test skips the append, so no file
    // is written to the current directory by accident.
    if (path.empty() || !append_price_hint(path, hint))
        log_error("price hint : could not append to " + path);
}
