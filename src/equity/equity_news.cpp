// The share's news: which stories its day news files hold, and what to store. The files
// themselves are archive/news_file.h's.
#include "equity/equity.h"

#include <mutex>

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "runtime/logs.h"

bool equity::save_news(const news_article& item)
{
    const std::string folder = get_archive_folder();
    if (folder.empty())
        return false;
    const std::string path = folder + news_file_name(symbol, platform::Date());
    std::lock_guard guard(instrument_folder_lock(folder));
    return make_instrument_folder(folder) && append_news_record(path, item);
}

equity::stored_news_copy* equity::stored_story_of(const std::string& body,
                                                  const stored_news_copy& copy)
{
    const auto at = recent_news.find(body);
    if (at == recent_news.end())
        return nullptr;
    for (stored_news_copy& story : at->second)
        if (story.same_story(copy))
            return &story;
    return nullptr;
}

void equity::note_stored_news(const news_article& stored, platform::TDateTime file_day)
{
    const stored_news_copy copy{stored.origin_url, stored.link1, stored.dt_1, file_day};
    stored_news_copy* story = stored_story_of(stored.body, copy);
    if (story == nullptr)
        recent_news[stored.body].push_back(copy);
    // The story's own copy tells the story best; of the others, the first stays.
    else if (copy.own() && !story->own())
        *story = copy;
}

void equity::read_recent_news()
{
    const platform::TDateTime today = platform::Date();
    if (recent_news_day == today)
        return;
    recent_news.clear();
    recent_news_day = today;
    const std::string folder = get_archive_folder();
    if (folder.empty())
        return;
    // Oldest file first, so that of copies from elsewhere the first stored stays.
    for (int back = news_repeat_days - 1; back >= 0; --back)
        for (const news_article& old :
             read_news_records(folder + news_file_name(symbol, today - back)))
            note_stored_news(old, today - back);
}

equity::news_holding equity::news_held(const news_article& item)
{
    read_recent_news();
    const news_article stored = stored_news_form(item);
    if (recent_news.find(stored.body) == recent_news.end())
        return news_holding::none;
    const stored_news_copy offered{stored.origin_url, stored.link1, stored.dt_1, 0.0};
    const stored_news_copy* story = stored_story_of(stored.body, offered);
    if (story == nullptr)
        return news_holding::other_story;
    if (offered.own() && !story->own())
        return news_holding::own_copy;
    return news_holding::held;
}

bool equity::holds_news(const news_article& item)
{
    return news_held(item) != news_holding::none;
}

bool equity::add_news(const news_article& item)
{
    read_recent_news();
    if (!save_news(item)) {
        log_error("News Saving : Failed : " + log_identity());
        return false;
    }
    note_stored_news(stored_news_form(item), platform::Date());
    log_activity("News Update : " + key);
    return true;
}

bool equity::correct_news(const news_article& item)
{
    read_recent_news();
    const news_article offered = stored_news_form(item);
    const stored_news_copy own{offered.origin_url, offered.link1, offered.dt_1, 0.0};
    const stored_news_copy* story = stored_story_of(offered.body, own);
    const std::string folder = get_archive_folder();
    if (story == nullptr || story->own() || folder.empty())
        return add_news(item);
    const platform::TDateTime file_day = story->file_day;
    const std::string path = folder + news_file_name(symbol, file_day);
    const auto copy_from_elsewhere = [&offered, &own](const news_article& old) {
        const stored_news_copy copy{old.origin_url, old.link1, old.dt_1, 0.0};
        return old.body == offered.body && !copy.own() && copy.same_story(own);
    };
    news_rewrite outcome = news_rewrite::not_found;
    {
        std::lock_guard guard(instrument_folder_lock(folder));
        outcome = replace_news_record(path, copy_from_elsewhere, item);
    }
    if (outcome == news_rewrite::failed)
        log_error("News Saving : could not correct " + path + " : " + log_identity());
    if (outcome != news_rewrite::replaced)
        return add_news(item);
    note_stored_news(offered, file_day);
    log_activity("News Update : corrected : " + key + " : " + offered.origin_url);
    return true;
}
