#include "ui/capture/create_news_source.h"

#include <QComboBox>
#include <QLineEdit>

#include "capture/file_news_source.h"
#include "capture/web_news_source.h"
#include "ui/capture/source_dialog_lists.h"

namespace {

const QStringList& news_processing_items()
{
    static const QStringList items = {"NONE", "FIXUP_FRACTION", "TO_LOWER", "TO_UPPER", "STRIP_HTML"};
    return items;
}

} // namespace

news_source_dialog::news_source_dialog(QWidget* owner, bool web, bool& result)
    : source_dialog(owner, web ? QStringLiteral("Web News Source") : QStringLiteral("File News Source"),
                    web ? QStringLiteral("Get news stories from the Internet")
                        : QStringLiteral("Get news from a subscriber service"),
                    1, result)
{
    NameEdit = add_edit(0, "NameEdit", QStringLiteral("Name"));
    IDEdit = add_edit(0, "IDEdit", QStringLiteral("Identifier"));
    if (web)
        LocationEdit = add_edit(0, "UrlEdit", QStringLiteral("URL"));
    else
        LocationEdit = add_edit(0, "FileEdit", QStringLiteral("Filename"));
    LocationEdit->setMinimumWidth(260);
    if (!web)
        SubgroupListBox = add_list(0, "SubgroupListBox", QStringLiteral("MarketGroup"), subgroup_items());
    StartTimeListBox = add_list(0, "StartTimeListBox", QStringLiteral("Start"), hour_items(true, 23, true));
    // All day by default, as for the price sources; the first item would stop at 01:00.
    StopTimeListBox = add_list(0, "StopTimeListBox", QStringLiteral("Stop"),
                               hour_items(false, web ? 22 : 23, true), QStringLiteral("2359"));
    UpdateRateListBox = add_list(0, "UpdateRateListBox", QStringLiteral("Update Interval"),
                                 {"180", "240", "300", "600", "900", "3600"});
    if (web)
        SubgroupListBox = add_list(0, "SubgroupListBox", QStringLiteral("Market Group"), subgroup_items());
    ProcessListBox = add_list(0, "ProcessListBox", QStringLiteral("Post Processing"),
                              news_processing_items());
    add_buttons(0);
}

TCreateWebNewsSource::TCreateWebNewsSource(QWidget* owner, web_news_source& source, bool& result)
    : news_source_dialog(owner, true, result), source_(source)
{
    setObjectName(QStringLiteral("CreateWebNewsSource"));
    UrlEdit = LocationEdit;
}

void TCreateWebNewsSource::create()
{
    source_.set_name(text_of(NameEdit));
    source_.set_identifier(text_of(IDEdit));
    source_.set_base_url(address_of(UrlEdit));
    source_.set_update_rate(rate_choice(UpdateRateListBox));
    source_.set_stocks_group(choice(SubgroupListBox));
    source_.set_start(time_choice(StartTimeListBox, 0.01));
    source_.set_stop(time_choice(StopTimeListBox, 0.99));
    source_.set_post_processing(choice(ProcessListBox));
}

TCreateFileNews::TCreateFileNews(QWidget* owner, file_news_source& source, bool& result)
    : news_source_dialog(owner, false, result), source_(source)
{
    setObjectName(QStringLiteral("CreateFileNews"));
    FileEdit = LocationEdit;
}

void TCreateFileNews::create()
{
    source_.set_name(text_of(NameEdit));
    source_.set_identifier(text_of(IDEdit));
    source_.set_filename(address_of(FileEdit));
    source_.set_update_rate(rate_choice(UpdateRateListBox));
    source_.set_market_subgroups(choice(SubgroupListBox));
    source_.set_start(time_choice(StartTimeListBox, 0.01));
    source_.set_stop(time_choice(StopTimeListBox, 0.99));
    source_.set_post_processing(choice(ProcessListBox));
}
