#include "ui/capture/create_teletext_source.h"

#include <QLineEdit>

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
    source_.set_channel(text_of(ChannelEdit));
    source_.set_page(integer_of(PageEdit));
    append_hint_if_checked(fill_text_format(source_));
}
