#include "ui/capture/create_file_price.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "capture/file_price_source.h"
#include "ui/capture/source_dialog_lists.h"

TCreateFilePrice::TCreateFilePrice(QWidget* owner, file_price_source& source, bool& result,
                                   const std::string& install_dir)
    : price_source_dialog(owner, QStringLiteral("File Price Source"),
                          QStringLiteral("Use this to access data from a subscriber service"), 2,
                          result, install_dir),
      source_(source)
{
    setObjectName(QStringLiteral("CreateFilePrice"));
    NameEdit = add_edit(0, "NameEdit", QStringLiteral("Name"));
    IDEdit = add_edit(0, "IDEdit", QStringLiteral("Identifier"));
    FileEdit = add_edit(0, "FileEdit", QStringLiteral("Filename"));
    SubgroupListBox = add_list(0, "SubgroupListBox", QStringLiteral("Market Group"), subgroup_items());
    StartTimeListBox = add_list(0, "StartTimeListBox", QStringLiteral("Start"), hour_items(true, 23, true));
    // A new source runs all day, as the bundled demonstration source does; the first item
    // would stop it at the minute it starts.
    StopTimeListBox = add_list(0, "StopTimeListBox", QStringLiteral("Stop"), hour_items(true, 23, true),
                               QStringLiteral("2359"));
    UpdateRateListBox = add_list(0, "UpdateRateListBox", QStringLiteral("Update Interval"),
                                 {"180", "60", "120", "240", "300", "600", "900"});
    ProcessListBox = add_list(0, "ProcessListBox", QStringLiteral("Post Processing"),
                              price_processing_items());
    FieldSepEdit = add_edit(0, "FieldSepEdit", QStringLiteral("Field Separator"));
    DecSepEdit = add_edit(0, "DecSepEdit", QStringLiteral("Decimal Separator"));

    SymbolPriceListBox = add_list(1, "SymbolPriceListBox", QStringLiteral("Symbol-Price"),
                                  symbol_price_items());
    DatestampListBox = add_list(1, "DatestampListBox", QStringLiteral("Datestamp"), datestamp_items());
    TimestampListBox = add_list(1, "TimestampListBox", QStringLiteral("Timestamp"), timestamp_items());
    LocalTimeEdit = add_edit(1, "LocalTimeEdit", QStringLiteral("Localtime"));
    DateformatListBox = add_list(1, "DateformatListBox", QStringLiteral("Date Format"), datestamp_items());
    TimeformatListBox = add_list(1, "TimeformatListBox", QStringLiteral("Time Format"), timestamp_items());
    PriceDateAssocListBox = add_list(1, "PriceDateAssocListBox", QStringLiteral("Price-Date Assoc"),
                                     {"FIRST_AFTER", "LAST_BEFORE", "FIRST", "LAST", "NEAREST"});
    PriceTimeAssocListBox = add_list(1, "PriceTimeAssocListBox", QStringLiteral("Price-Time Assoc"),
                                     {"FIRST_AFTER", "LAST_BEFORE", "NEAREST", "FIRST", "LAST"});
    HintCheckBox = add_check(1, "HintCheckBox", QStringLiteral("Create Hint"));
    add_buttons(1);
}

void TCreateFilePrice::create()
{
    source_.set_name(text_of(NameEdit));
    source_.set_identifier(text_of(IDEdit));
    source_.set_filename(address_of(FileEdit));
    source_.set_update_rate(rate_choice(UpdateRateListBox));
    source_.set_market_subgroups(choice(SubgroupListBox));
    source_.set_start(time_choice(StartTimeListBox, 0.01));
    source_.set_stop(time_choice(StopTimeListBox, 0.99));
    source_.set_post_processing(choice(ProcessListBox));
    const text_format format = chosen_text_format();
    source_.set_text_format(format);
    append_hint_if_checked(format);
}
