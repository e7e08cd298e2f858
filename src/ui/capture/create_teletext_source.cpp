#include "ui/capture/create_teletext_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "capture/teletext_source.h"
#include "ui/capture/source_dialog_lists.h"

TCreateTeletextSource::TCreateTeletextSource(QWidget* owner, teletext_source& source, bool& result,
                                             const std::string& install_dir)
    : price_source_dialog(owner, QStringLiteral("New Teletext Source"),
                          QStringLiteral("Teletext is broadcast via the TV signal"), 2,
                          result, install_dir),
      source_(source)
{
    setObjectName(QStringLiteral("CreateTeletextSource"));
    NameEdit = add_edit(0, "NameEdit", QStringLiteral("Name"));
    IDEdit = add_edit(0, "IDEdit", QStringLiteral("Identifier"));
    ChannelEdit = add_edit(0, "ChannelEdit", QStringLiteral("Channel"));
    PageEdit = add_edit(0, "PageEdit", QStringLiteral("Page"));
    UpdateRateListBox = add_list(0, "UpdateRateListBox", QStringLiteral("Update Interval"),
                                 {"10", "60", "600", "1800", "3600"});
    SubgroupListBox = add_list(0, "SubgroupListBox", QStringLiteral("Market Subgroup"), subgroup_items());
    StartTimeListBox = add_list(0, "StartTimeListBox", QStringLiteral("Start"),
                                {"0001", "0700", "0800", "1300", "0100", "0200", "0300", "0400",
                                 "0500", "0600", "0900", "1000", "1100", "1200", "1400", "1500",
                                 "1600", "1700", "1800", "1900", "2000", "2100", "2200", "2300"});
    StopTimeListBox = add_list(0, "StopTimeListBox", QStringLiteral("Stop"),
                               {"1600", "1700", "2200", "2359", "2300", "2100", "2000", "1900",
                                "1800", "1500", "1400", "1300", "1200", "1100", "1000", "0900",
                                "0800", "0700", "0600", "0500", "0400", "0300", "0200", "0100"});
    ProcessListBox = add_list(0, "ProcessListBox", QStringLiteral("Post Processing"),
                              {"NONE", "FIXUP_FRACTION", "TO_LOWER"});
    FieldSepEdit = add_edit(0, "FieldSepEdit", QStringLiteral("Field Separator"));
    DecSepEdit = add_edit(0, "DecSepEdit", QStringLiteral("Decimal Separator"), QStringLiteral("."));

    SymbolPriceListBox = add_list(1, "SymbolPriceListBox", QStringLiteral("Symbol-Price"),
                                  {"CEEFAX_SYMBOL", "TELETEXT_SYMBOL", "VIDEOTEXT_SYMBOL", "SYMBOL",
                                   "STOCK_INDEX", "YAHOO_INDEX", "COMPANY_NAME"});
    DatestampListBox = add_list(1, "DatestampListBox", QStringLiteral("Datestamp"), datestamp_items());
    TimestampListBox = add_list(1, "TimestampListBox", QStringLiteral("Timestamp"), timestamp_items());
    LocalTimeEdit = add_edit(1, "LocalTimeEdit", QStringLiteral("Localtime"), QStringLiteral("0.0"));
    DateformatListBox = add_list(1, "DateformatListBox", QStringLiteral("Date Format"), datestamp_items());
    TimeformatListBox = add_list(1, "TimeformatListBox", QStringLiteral("Time Format"), timestamp_items());
    PriceDateAssocListBox = add_list(1, "PriceDateAssocListBox", QStringLiteral("Price-Date Assoc"),
                                     {"FIRST", "FIRST_AFTER", "LAST_BEFORE", "NEAREST", "LAST"});
    PriceTimeAssocListBox = add_list(1, "PriceTimeAssocListBox", QStringLiteral("Price-Time Assoc"),
                                     {"FIRST_AFTER", "FIRST", "LAST_BEFORE", "NEAREST", "LAST"});
    HintCheckBox = add_check(1, "HintCheckBox", QStringLiteral("Create Price Hint"));
    add_buttons(1);
}

void TCreateTeletextSource::create()
{
    source_.set_name(text_of(NameEdit));
    source_.set_identifier(text_of(IDEdit));
    source_.set_channel(text_of(ChannelEdit));
    source_.set_page(integer_of(PageEdit));
    source_.set_update_rate(rate_choice(UpdateRateListBox));
    source_.set_market_subgroups(choice(SubgroupListBox));
    source_.set_start(time_choice(StartTimeListBox, 0.01));
    source_.set_stop(time_choice(StopTimeListBox, 0.99));
    source_.set_post_processing(choice(ProcessListBox));
    const text_format format = chosen_text_format();
    source_.set_text_format(format);
    append_hint_if_checked(format);
}
