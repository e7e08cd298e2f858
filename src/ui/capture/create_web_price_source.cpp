#include "ui/capture/create_web_price_source.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "capture/web_price_source.h"
#include "platform/dialogs.h"
#include "ui/capture/source_dialog_lists.h"

TCreateWebPriceSource::TCreateWebPriceSource(QWidget* owner, web_price_source& source, bool& result,
                                             const std::string& install_dir)
    : price_source_dialog(owner, QStringLiteral("New Web Price Source"),
                          QStringLiteral("Download web prices from a quote server"), 2,
                          result, install_dir),
      source_(source)
{
    setObjectName(QStringLiteral("CreateWebPriceSource"));
    NameEdit = add_edit(0, "NameEdit", QStringLiteral("Name"));
    IDEdit = add_edit(0, "IDEdit", QStringLiteral("Identifier"));
    BaseUrlEdit = add_edit(0, "BaseUrlEdit", QStringLiteral("Base Url"));
    PreArgEdit = add_edit(0, "PreArgEdit", QStringLiteral("Pre Arg"));
    ArgEdit = add_edit(0, "ArgEdit", QStringLiteral("Arg"));
    // Left empty the field means one fixed page; a kind of symbol shown in grey would read as
    // a value the source takes.
    ArgEdit->setPlaceholderText(QStringLiteral("(empty: one page)"));
    ArgEdit->setToolTip(QStringLiteral(
        "Which symbols of the Market Subgroup's shares each request carries between Pre Arg and "
        "Post Arg:\nYAHOO_INDEX: their quote-service symbols (VOD.L)\nSYMBOL: their symbols "
        "(VOD)\nSTOCK_INDEX: symbol.market (VOD.LSE)\nEmpty or NONE: no symbol, one fixed page "
        "at Base Url + Pre Arg + Post Arg"));
    PostArgEdit = add_edit(0, "PostArgEdit", QStringLiteral("Post Arg"));
    SubgroupListBox = add_list(0, "SubgroupListBox", QStringLiteral("Market Subgroup"), subgroup_items());
    StartTimeListBox = add_list(0, "StartTimeListBox", QStringLiteral("Start"), hour_items(true, 23, true));
    // A new source runs all day, as the bundled demonstration source does, so that it covers
    // the trading day of every region until the user narrows it.
    StopTimeListBox = add_list(0, "StopTimeListBox", QStringLiteral("Stop"), hour_items(false, 23, true),
                               QStringLiteral("2359"));
    UpdateRateListBox = add_list(0, "UpdateRateListBox", QStringLiteral("Update Interval"),
                                 {"60", "120", "180", "300", "600", "900", "1800", "3600"});
    ProcessListBox = add_list(0, "ProcessListBox", QStringLiteral("Post Processing"),
                              price_processing_items());
    FieldSepEdit = add_edit(0, "FieldSepEdit", QStringLiteral("Field Separator"));

    DecSepEdit = add_edit(1, "DecSepEdit", QStringLiteral("Decimal Separator"), QStringLiteral("."));
    SymbolPriceListBox = add_list(1, "SymbolPriceListBox", QStringLiteral("Symbol-Price"),
                                  symbol_price_items());
    DatestampListBox = add_list(1, "DatestampListBox", QStringLiteral("Datestamp"), datestamp_items());
    TimestampListBox = add_list(1, "TimestampListBox", QStringLiteral("Timestamp"), timestamp_items());
    LocalTimeEdit = add_edit(1, "LocalTimeEdit", QStringLiteral("Localtime"), QStringLiteral("0.0"));
    DateformatListBox = add_list(1, "DateformatListBox", QStringLiteral("Date Format"), datestamp_items());
    TimeformatListBox = add_list(1, "TimeformatListBox", QStringLiteral("Time Format"), timestamp_items());
    PriceDateAssocListBox = add_list(1, "PriceDateAssocListBox", QStringLiteral("Price-Date Assoc"),
                                     {"LAST_BEFORE", "FIRST_AFTER", "NEAREST", "FIRST", "LAST"});
    PriceTimeAssocListBox = add_list(1, "PriceTimeAssocListBox", QStringLiteral("Price-Time Assoc"),
                                     {"FIRST_AFTER", "LAST_BEFORE", "NEAREST", "FIRST", "LAST"});
    HintCheckBox = add_check(1, "HintCheckBox", QStringLiteral("Create Hint"));
    HintCheckBox->setLayoutDirection(Qt::RightToLeft);  // caption on the left
    add_buttons(-1);
}

void TCreateWebPriceSource::create()
{
    source_.set_name(text_of(NameEdit));
    source_.set_identifier(text_of(IDEdit));
    source_.set_base_url(address_of(BaseUrlEdit));
    source_.set_pre_arg(address_of(PreArgEdit));
    source_.set_arg(address_of(ArgEdit));
    source_.set_post_arg(address_of(PostArgEdit));
    source_.set_update_rate(rate_choice(UpdateRateListBox));
    source_.set_stocks_group(choice(SubgroupListBox));
    source_.set_start(time_choice(StartTimeListBox, 0.01));
    source_.set_stop(time_choice(StopTimeListBox, 0.99));
    source_.set_post_processing(choice(ProcessListBox));
    const text_format format = chosen_text_format();
    source_.set_text_format(format);
    source_.build_symbol_list();
    // A user who fills Pre Arg expects the shares' symbols after it: say so when none follow.
    const web_price_symbol_check check = source_.check_symbols();
    if (check.outcome == web_price_symbol_check::verdict::refused)
        throw refused_parameters(check.text);
    if (check.outcome == web_price_symbol_check::verdict::fixed_page &&
        !platform::ask_yes_no(check.text +
                              "\n\nMake the source for this one page? (No: back to the form, "
                              "to type the kind of symbol into Arg)"))
        throw creation_declined();
    append_hint_if_checked(format);
}
