#include "ui/app/web_agents_control.h"

#include <QWidget>

#include "app/reference_lists.h"
#include "ui/common/frame_placement.h"
#include "ui/web_agents/batch_downloader_window.h"
#include "ui/web_agents/cpy_db_query_frm.h"
#include "ui/web_agents/help_search.h"
#include "ui/web_agents/local_doc_search.h"

void web_agents_control::open_batch_downloader()
{
    (new TBatchDownloader(&main_window_, research_.context(), *this))->show();
}

void web_agents_control::open_help_search()
{
    (new THelpSearch(&main_window_, research_.context(), *this))->show();
}

void web_agents_control::open_database_query()
{
    show_window_centred(*new TCompanyDatabaseQueryFrm(&main_window_));
}

void web_agents_control::close_windows()
{
    // Their jobs are discarded as they go, before the job owner and the entities go.
    for (QWidget* child : main_window_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (qobject_cast<TBatchDownloader*>(child) || qobject_cast<TLocalDocSearch*>(child) ||
            qobject_cast<THelpSearch*>(child) || qobject_cast<TCompanyDatabaseQueryFrm*>(child))
            delete child;
}

std::vector<historical_downloader> web_agents_control::GetHistoricalDownloaders()
{
    return research_.lists().endpoints().historical_downloaders;
}

void web_agents_control::WebSearch(const std::string& query, int count, bool random_choice)
{
    web_search(research_, query, count, random_choice);
}
