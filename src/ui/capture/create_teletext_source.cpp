/*
 * Builds the form for a teletext price source and, on create, checks the channel and page before
 * storing them. A bad value is reported by throwing refused_parameters, which skips everything
 * after it, so neither the channel, the page, the text format nor a hint is written. The source is
 * held by reference and has to outlive the dialog.
 */
#include "ui/capture/create_teletext_source.h"

#include <QLineEdit>
#include <string>

#include "capture/teletext_source.h"

TCreateTeletextSource::TCreateTeletextSource(QWidget* parent, const program_context& context,
                                             teletext_source& source, bool& result)
    : price_source_dialog(parent, context, QStringLiteral("New Teletext Source"),
                          QStringLiteral("Teletext is broadcast via the TV signal"), result),
      source_(source)
{
    setObjectName(QStringLiteral("CreateTeletextSource"));
    add_name_fields(0);
    ChannelEdit = add_edit(0, "ChannelEdit", QStringLiteral("Channel"));
    PageEdit = add_edit(0, "PageEdit", QStringLiteral("Page"));
    using list = common_lists::list;
    add_common_lists(0, {{list::rate, list::subgroup, list::start, list::stop},
                         QStringLiteral("Market Subgroup"),
                         {"0001", "0700", "0800", "1300", "0100", "0200", "0300", "0400",
                          "0500", "0600", "0900", "1000", "1100", "1200", "1400", "1500",
                          "1600", "1700", "1800", "1900", "2000", "2100", "2200", "2300"},
                         {"1600", "1700", "2200", "2359", "2300", "2100", "2000", "1900",
                          "1800", "1500", "1400", "1300", "1200", "1100", "1000", "0900",
                          "0800", "0700", "0600", "0500", "0400", "0300", "0200", "0100"},
                         {},
                         {"10", "60", "600", "1800", "3600"},
                         {"NONE", "FIXUP_FRACTION", "TO_LOWER"}});
    add_format_fields({0,
                       QStringLiteral("."),
                       {"CEEFAX_SYMBOL", "TELETEXT_SYMBOL", "VIDEOTEXT_SYMBOL", "SYMBOL",
                        "STOCK_INDEX", "YAHOO_INDEX", "COMPANY_NAME"},
                       QStringLiteral("0.0"),
                       {"FIRST", "FIRST_AFTER", "LAST_BEFORE", "NEAREST", "LAST"},
                       {"FIRST_AFTER", "FIRST", "LAST_BEFORE", "NEAREST", "LAST"},
                       QStringLiteral("Create Price Hint")});
    add_buttons(1);
}

void TCreateTeletextSource::create()
{
    // The common fields first: a bad page or local time leaves them set on the source.
    fill_common_fields(source_);
    // Both values are read and checked before either is stored, so a refused page cannot leave a
    // new channel paired with an old page on the source.
    const std::string channel = text_of(ChannelEdit);
    const int page = integer_of(PageEdit);
    // The exporter's file is named after the channel and the page: a source whose file cannot
    // be named would fail at every read.
    if (!is_valid_teletext_channel(channel))
        throw refused_parameters("The Channel \"" + channel + "\" cannot name an exported page: "
                                 "type the channel's name in letters, digits, \"-\" and \"_\" "
                                 "(for example BBC2).");
    // The message repeats the number as it was read, so a refused 99 gives "The Page 99 is no
    // teletext page".
    if (!is_valid_teletext_page(page))
        throw refused_parameters("The Page " + std::to_string(page) +
                                 " is no teletext page: pages run from 100 to 899.");
    source_.set_channel(channel);
    source_.set_page(page);
    // Comes last because a hint is appended outside the source: a refused channel or page must not
    // leave one behind. The text format is filled in even when no hint is asked for.
    append_hint_if_checked(fill_text_format(source_));
}
