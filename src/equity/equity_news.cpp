// The share's news: which stories its day news files hold, and what to store. The files
// themselves are archive/news_file.h's.
#include "equity/equity_news.h"

#include <mutex>

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "equity/equity.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "runtime/logs.h"

namespace {

// The stored story of `body` that `copy` is a copy of; null when none.
template <class Stories>
auto* story_in(Stories& stories, const std::string& body, const stored_news_copy& copy)
{
    decltype(&stories.begin()->second.front()) found = nullptr;
    const auto at = stories.find(body);
    if (at == stories.end())
        return found;
    for (auto& story : at->second)
        if (story.same_story(copy))
            return found = &story;
    return found;
}

} // namespace

stored_news_copy stored_news_copy::of(const news_article& item, platform::TDateTime file_day)
{
    return {item.origin_url, item.link1, item.dt_1, dated_by_its_page(item), file_day};
}

bool stored_news_copy::same_story(const stored_news_copy& other) const
{
    return ::same_story(link1, dt_1, page_time, other.link1, other.dt_1, other.page_time);
}

void news_holdings::read_recent(const std::string& folder, const std::string& symbol,
                                platform::TDateTime today)
{
    if (day_ == today)
        return;
    stories_.clear();
    day_ = today;
    if (folder.empty())
        return;
    // Oldest file first, so that of copies from elsewhere the first stored stays.
    for (int back = news_repeat_days - 1; back >= 0; --back)
        for (const news_article& old :
             read_news_records(folder + news_file_name(symbol, today - back)))
            note_stored(old, today - back);
}

const stored_news_copy* news_holdings::story_of(const news_article& stored) const
{
    return story_in(stories_, stored.body, stored_news_copy::of(stored));
}

news_holding news_holdings::held(const news_article& stored) const
{
    if (stories_.find(stored.body) == stories_.end())
        return news_holding::none;
    const stored_news_copy* story = story_of(stored);
    if (story == nullptr)
        return news_holding::other_story;
    if (stored_news_copy::of(stored).own() && !story->own())
        return news_holding::own_copy;
    return news_holding::held;
}

void news_holdings::note_stored(const news_article& stored, platform::TDateTime file_day)
{
    const stored_news_copy copy = stored_news_copy::of(stored, file_day);
    stored_news_copy* story = story_in(stories_, stored.body, copy);
    if (story == nullptr)
        stories_[stored.body].push_back(copy);
    // The story's own copy tells the story best; of the others, the first stays.
    else if (copy.own() && !story->own())
        *story = copy;
}

namespace {

// Reads the recent news files once a day into the share's holdings.
news_holdings& recent_news_of(equity& share)
{
    news_holdings& held = share.recent_news();
    held.read_recent(share.get_archive_folder(), share.get_symbol(), platform::Date());
    return held;
}

} // namespace

bool save_news(const equity& share, const news_article& item)
{
    const std::string folder = share.get_archive_folder();
    if (folder.empty())
        return false;
    const std::string path = folder + news_file_name(share.get_symbol(), platform::Date());
    std::lock_guard guard(instrument_folder_lock(folder));
    return make_instrument_folder(folder) && append_news_record(path, item);
}

news_holding news_held(equity& share, const news_article& item)
{
    return recent_news_of(share).held(stored_news_form(item));
}

bool holds_news(equity& share, const news_article& item)
{
    return news_held(share, item) != news_holding::none;
}

bool add_news(equity& share, const news_article& item)
{
    news_holdings& held = recent_news_of(share);
    if (!save_news(share, item)) {
        log_error("News Saving : Failed : " + share.log_identity());
        return false;
    }
    held.note_stored(stored_news_form(item), platform::Date());
    log_activity("News Update : " + share.get_key());
    return true;
}

bool correct_news(equity& share, const news_article& item)
{
    news_holdings& held = recent_news_of(share);
    const news_article offered = stored_news_form(item);
    const stored_news_copy own = stored_news_copy::of(offered);
    const stored_news_copy* story = held.story_of(offered);
    const std::string folder = share.get_archive_folder();
    if (story == nullptr || story->own() || folder.empty())
        return add_news(share, item);
    const platform::TDateTime file_day = story->file_day;
    const std::string path = folder + news_file_name(share.get_symbol(), file_day);
    const auto copy_from_elsewhere = [&offered, &own](const news_article& old) {
        const stored_news_copy copy = stored_news_copy::of(old);
        return old.body == offered.body && !copy.own() && copy.same_story(own);
    };
    news_rewrite outcome = news_rewrite::not_found;
    {
        std::lock_guard guard(instrument_folder_lock(folder));
        outcome = replace_news_record(path, copy_from_elsewhere, item);
    }
    if (outcome == news_rewrite::failed)
        log_error("News Saving : could not correct " + path + " : " + share.log_identity());
    if (outcome != news_rewrite::replaced)
        return add_news(share, item);
    held.note_stored(offered, file_day);
    log_activity("News Update : corrected : " + share.get_key() + " : " + offered.origin_url);
    return true;
}
