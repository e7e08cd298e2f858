// The share's news: what to store, and its storing. The files themselves are
// archive/news_file.h's.
#include "equity/equity_news.h"

#include <cmath>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/news_file.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "equity/equity.h"
#include "news/news_article.h"
#include "platform/datetime.h"
#include "runtime/logs.h"

namespace {

// Reads the recent news files once a day into the share's holdings.
news_holdings& recent_news_of(equity& share)
{
    news_holdings& held = share.recent_news();
    held.read_recent(share.get_archive_folder(), share.get_symbol(), platform::Date());
    return held;
}

} // namespace

platform::TDateTime news_file_day(const news_article& item, platform::TDateTime today)
{
    const platform::TDateTime day = std::floor(item.dt_1);
    return day <= today && day > today - news_repeat_days ? day : today;
}

bool save_news(const equity& share, const news_article& item)
{
    return save_news(share, item, news_file_day(item, platform::Date()));
}

bool save_news(const equity& share, const news_article& item, platform::TDateTime file_day)
{
    const std::string folder = share.get_archive_folder();
    if (folder.empty())
        return false;
    const std::string path = folder + news_file_name(share.get_symbol(), file_day);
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
    const news_article stored = stored_news_form(item);
    const platform::TDateTime file_day = news_file_day(stored, platform::Date());
    if (!save_news(share, item, file_day)) {
        log_error("News Saving : Failed : " + share.log_identity());
        return false;
    }
    held.note_stored(stored, file_day);
    log_activity("News Update : " + share.get_key());
    return true;
}

namespace {

// The copy from elsewhere put in the place of its better copy (moved out of its file when the
// better copy dates the story on another day), as a command rewriting the share's files does
// it: in the share's turn, only tried (the caller holds the share's lock), through the
// command's writes, whose copy takes the file's place with the folder's lock held throughout,
// so a story appended meanwhile is never lost by the rename. `corrected` keeps the links of
// the copy it replaces when it names none. Empty when another command has the share's files.
std::optional<news_rewrite> rewrite_story(
    equity& share, const std::string& path, bool moves,
    const std::function<bool(const news_article&)>& copy_from_elsewhere, news_article& corrected,
    const std::function<bool()>& stop_asked)
{
    news_rewrite outcome = news_rewrite::stopped;
    const bool in_turn = try_in_share_turn(share.rebuild_turn(), [&] {
        share_file_writes writes(
            [&stop_asked](const file_write_step&) { return stop_asked && stop_asked(); });
        std::lock_guard guard(instrument_folder_lock(file_folder(path)));
        // A correction never leaves the story without a link: a better copy that names none
        // (an entry whose headline is no link) keeps the links of the copy it replaces.
        if (corrected.link1.empty())
            for (const news_article& old : read_news_records(path))
                if (copy_from_elsewhere(old)) {
                    corrected.link1 = old.link1;
                    if (corrected.link2.empty())
                        corrected.link2 = old.link2;
                    break;
                }
        outcome = moves ? remove_news_record(writes, path, copy_from_elsewhere)
                        : replace_news_record(writes, path, copy_from_elsewhere, corrected);
        if (outcome != news_rewrite::replaced)
            return;
        const share_file_writes::commit_result committed = writes.commit();
        if (!committed)
            outcome = committed.renamed() ? news_rewrite::failed : news_rewrite::stopped;
    });
    if (!in_turn)
        return std::nullopt;
    return outcome;
}

news_correction stored_or_not(bool stored)
{
    return stored ? news_correction::made : news_correction::not_stored;
}

} // namespace

news_correction correct_news(equity& share, const news_article& item,
                             const std::function<bool()>& stop_asked)
{
    news_holdings& held = recent_news_of(share);
    const news_article offered = stored_news_form(item);
    const stored_news_copy better = stored_news_copy::of(offered);
    const stored_news_copy* story = held.story_of(offered);
    const std::string folder = share.get_archive_folder();
    if (story == nullptr || story->rank() >= better.rank() || folder.empty())
        return stored_or_not(add_news(share, item));
    const platform::TDateTime file_day = story->file_day;
    const std::string path = folder + news_file_name(share.get_symbol(), file_day);
    const auto copy_from_elsewhere = [&offered, &better](const news_article& old) {
        const stored_news_copy copy = stored_news_copy::of(old);
        return old.body == offered.body && copy.rank() < better.rank() && copy.same_story(better);
    };
    // A better copy that dates the story on another day moves it to that day's file.
    const bool moves = news_file_day(offered, platform::Date()) != file_day;
    news_article corrected = item;
    const std::optional<news_rewrite> outcome =
        rewrite_story(share, path, moves, copy_from_elsewhere, corrected, stop_asked);
    // Put off (another command has the share's files) or stopped: the file is as it was.
    if (!outcome)
        return news_correction::put_off;
    if (*outcome == news_rewrite::stopped)
        return news_correction::stopped;
    if (*outcome == news_rewrite::failed)
        log_error("News Saving : could not correct " + path + " : " + share.log_identity());
    if (*outcome != news_rewrite::replaced || moves)
        return stored_or_not(add_news(share, corrected));
    held.note_stored(stored_news_form(corrected), file_day);
    log_activity("News Update : corrected : " + share.get_key() + " : " + offered.origin_url);
    return news_correction::made;
}
