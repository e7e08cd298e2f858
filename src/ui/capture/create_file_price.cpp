/*
 * Lays out the form for a price source read from a file and, on create, copies what was entered
 * into the caller's source. The base class supplies the shared fields and buttons, and this class
 * adds the file name. source_ is a reference, so the source has to outlive the dialog.
 */
#include "ui/capture/create_file_price.h"

#include <QLineEdit>

#include "capture/file_price_source.h"
#include "ui/capture/source_dialog_lists.h"

TCreateFilePrice::TCreateFilePrice(QWidget* parent, const program_context& context,
                                   file_price_source& source, bool& result)
    : price_source_dialog(parent, context, QStringLiteral("File Price Source"),
                          QStringLiteral("Use this to access data from a subscriber service"),
                          result),
      source_(source)
{
    setObjectName(QStringLiteral("CreateFilePrice"));
    add_name_fields(0);
    FileEdit = add_edit(0, "FileEdit", QStringLiteral("Filename"));
    using list = common_lists::list;
    // A new source runs all day, as the bundled demonstration source does; the first Stop
    // item would stop it at the minute it starts.
    add_common_lists(0, {{list::subgroup, list::start, list::stop, list::rate},
                         QStringLiteral("Market Group"),
                         hour_items(true, 23, true),
                         hour_items(true, 23, true),
                         QStringLiteral("2359"),
                         {"180", "60", "120", "240", "300", "600", "900"},
                         price_processing_items()});
    add_format_fields({0,
                       {},
                       symbol_price_items(),
                       {},
                       {"FIRST_AFTER", "LAST_BEFORE", "FIRST", "LAST", "NEAREST"},
                       {"FIRST_AFTER", "LAST_BEFORE", "NEAREST", "FIRST", "LAST"},
                       QStringLiteral("Create Hint")});
    add_buttons(1);
}

void TCreateFilePrice::create()
{
    fill_common_fields(source_);
    source_.set_filename(address_of(FileEdit));
    // fill_text_format is an argument and so runs first, whether or not a hint is wanted: the
    // source gets its text format in either case, and only the appending depends on the check box.
    append_hint_if_checked(fill_text_format(source_));
}
