#pragma once
// What a share's recent day news files hold: for each text, each story stored in it, by the
// copy that tells it best (the story's own, else the first that bears a time its page gave,
// else the first) and the day of the file that holds it. The share keeps it
// (equity::recent_news), read once a day and kept up as it stores news, to tell an article read
// again from a new story (equity/equity_news.h).
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"

class news_article;

// How many days of news files (today's and those before it) an article's text is looked for
// in before it is stored again: a news page keeps a story on for days.
inline constexpr int news_repeat_days = 7;

// What the recent news files hold of an article's text.
enum class news_holding : unsigned char {
    none,        // not held: a new story
    held,        // held already
    better_copy, // held only by a copy that tells it less well (stored_news_copy::rank), and
                 // this copy tells it better: it takes that copy's place
    other_story, // the words are held, but only as other stories (other links, other times):
                 // a new story, to be stored as one
};

// One stored copy of a story, as far as telling stories apart goes.
struct stored_news_copy {
    std::string origin_url;
    std::string link1;
    platform::TDateTime dt_1 = 0.0;
    // dt_1 is a time its page gave, not the moment it was read.
    bool page_time = false;
    platform::TDateTime file_day = 0.0;

    // The copy as the news files hold it (`item` in its stored form).
    static stored_news_copy of(const news_article& item, platform::TDateTime file_day = 0.0);
    // Read from the page it links to, and dated by that page: the story's page, with the
    // story's own time. A page that links to itself but gives no time of its own (a copy of
    // the story without its stamp) bears the moment it was read, and gives way to the story's
    // own copy as any copy from elsewhere does.
    bool own() const { return !origin_url.empty() && origin_url == link1 && page_time; }
    // How well the copy tells the story: 2 for its own copy, 1 for a copy from elsewhere that
    // bears a time its page gave (an index entry's stamp), 0 for one that bears the moment it
    // was read. A copy takes the place of a stored copy of lower rank.
    int rank() const { return own() ? 2 : page_time ? 1 : 0; }
    // A copy of the same story (news/article.h's same_story); a copy read from the story's own
    // page without its stamp is one with the stamped copy of that page, whatever time and
    // link it was given.
    bool same_story(const stored_news_copy& other) const;
};

class news_holdings {
public:
    // Reads the files of the last news_repeat_days days up to `today` from `folder` (the
    // share's archive folder, "" for none) unless they were read for that day already.
    void read_recent(const std::string& folder, const std::string& symbol,
                     platform::TDateTime today);
    // What is held of the article (in its stored form).
    news_holding held(const news_article& stored) const;
    // The stored story the article (in its stored form) is a copy of; null when none.
    const stored_news_copy* story_of(const news_article& stored) const;
    // Notes a copy stored in the file of `file_day`.
    void note_stored(const news_article& stored, platform::TDateTime file_day);

private:
    std::unordered_map<std::string, std::vector<stored_news_copy>> stories_;
    platform::TDateTime day_ = -1.0;
};
