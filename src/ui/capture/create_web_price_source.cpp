#include "ui/capture/create_web_price_source.h"

#include <QCheckBox>
#include <QLineEdit>

#include "capture/web_price_source.h"
#include "platform/dialogs.h"
#include "ui/capture/source_dialog_lists.h"

TCreateWebPriceSource::TCreateWebPriceSource(QWidget* parent, const program_context& context,
                                             web_price_source& source, bool& result)
    : price_source_dialog(parent, context, QStringLiteral("New Web Price Source"),
                          QStringLiteral("Download web prices from a quote server"), result),
      source_(source)
{
    setObjectName(QStringLiteral("CreateWebPriceSource"));
    add_name_fields(0);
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
    using list = common_lists::list;
    // A new source runs all day, as the bundled demonstration source does, so that it covers
    // the trading day of every region until the user narrows it.
    add_common_lists(0, {{list::subgroup, list::start, list::stop, list::rate},
                         QStringLiteral("Market Subgroup"),
                         hour_items(true, 23, true),
                         hour_items(false, 23, true),
                         QStringLiteral("2359"),
                         {"60", "120", "180", "300", "600", "900", "1800", "3600"},
                         price_processing_items()});
    add_format_fields({1,
                       QStringLiteral("."),
                       symbol_price_items(),
                       QStringLiteral("0.0"),
                       {"LAST_BEFORE", "FIRST_AFTER", "NEAREST", "FIRST", "LAST"},
                       {"FIRST_AFTER", "LAST_BEFORE", "NEAREST", "FIRST", "LAST"},
                       QStringLiteral("Create Hint")});
    HintCheckBox->setLayoutDirection(Qt::RightToLeft);  // caption on the left
    add_buttons(-1);
}

void TCreateWebPriceSource::create()
{
    fill_common_fields(source_);
    source_.set_base_url(address_of(BaseUrlEdit));
    source_.set_pre_arg(address_of(PreArgEdit));
    source_.set_arg(address_of(ArgEdit));
    source_.set_post_arg(address_of(PostArgEdit));
    const text_format format = fill_text_format(source_);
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
