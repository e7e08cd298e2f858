// Which stories a share's day news files hold; the files themselves are archive/news_file.h's.
#include "equity/news_holdings.h"

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "news/news_article.h"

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
    // The same words read from the same page, once with the page's stamp and once without
    // (dated then by whatever stood near them, a related story's time and link among them),
    // are one story: the stamped copy is the story's own.
    if (!origin_url.empty() && origin_url == other.origin_url && own() != other.own())
        return true;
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
    if (stored_news_copy::of(stored).rank() > story->rank())
        return news_holding::better_copy;
    return news_holding::held;
}

void news_holdings::note_stored(const news_article& stored, platform::TDateTime file_day)
{
    const stored_news_copy copy = stored_news_copy::of(stored, file_day);
    stored_news_copy* story = story_in(stories_, stored.body, copy);
    if (story == nullptr)
        stories_[stored.body].push_back(copy);
    // The story's own copy tells the story best, then one its page dated; of equals the first
    // stays.
    else if (copy.rank() > story->rank())
        *story = copy;
}
