/*
 * Builds one form for two kinds of news source and copies its fields into the caller's source. The
 * shared constructor chooses texts, list order and address field from the web flag; each derived
 * class then names that field and, on create, stores it as a base URL or a file name.
 */
#include "ui/capture/create_news_source.h"

#include <QLineEdit>

#include "capture/file_news_source.h"
#include "capture/web_news_source.h"
#include "ui/capture/source_dialog_lists.h"

news_source_dialog::news_source_dialog(QWidget* parent, bool web, bool& result)
    : source_dialog(parent, web ? QStringLiteral("Web News Source") : QStringLiteral("File News Source"),
                    web ? QStringLiteral("Get news stories from the Internet")
                        : QStringLiteral("Get news from a subscriber service"),
                    1, result)
{
    add_name_fields(0);
    // Either branch sets LocationEdit, so the code after it need not know which kind was built.
    if (web)
        LocationEdit = add_edit(0, "UrlEdit", QStringLiteral("URL"));
    else
        LocationEdit = add_edit(0, "FileEdit", QStringLiteral("Filename"));
    LocationEdit->setMinimumWidth(260);
    using list = common_lists::list;
    // All day by default, as for the price sources; the first Stop item would stop at 01:00.
    add_common_lists(0, {web ? std::array{list::start, list::stop, list::rate, list::subgroup}
                             : std::array{list::subgroup, list::start, list::stop, list::rate},
                         web ? QStringLiteral("Market Group") : QStringLiteral("MarketGroup"),
                         hour_items(true, 23, true),
                         hour_items(false, web ? 22 : 23, true),
                         QStringLiteral("2359"),
                         {"180", "240", "300", "600", "900", "3600"},
                         {"NONE", "FIXUP_FRACTION", "TO_LOWER", "TO_UPPER", "STRIP_HTML"}});
    add_buttons(0);
}

// The base constructor runs before source_ is bound, so building the form cannot depend on the
// source.
TCreateWebNewsSource::TCreateWebNewsSource(QWidget* parent, web_news_source& source, bool& result)
    : news_source_dialog(parent, true, result), source_(source)
{
    setObjectName(QStringLiteral("CreateWebNewsSource"));
    // A second pointer to the same widget, not another field. It can be set here because the base
    // constructor has already created it.
    UrlEdit = LocationEdit;
}

void TCreateWebNewsSource::create()
{
    fill_common_fields(source_);
    source_.set_base_url(address_of(UrlEdit));
}

TCreateFileNews::TCreateFileNews(QWidget* parent, file_news_source& source, bool& result)
    : news_source_dialog(parent, false, result), source_(source)
{
    setObjectName(QStringLiteral("CreateFileNews"));
    FileEdit = LocationEdit;
}

void TCreateFileNews::create()
{
    fill_common_fields(source_);
    source_.set_filename(address_of(FileEdit));
}
