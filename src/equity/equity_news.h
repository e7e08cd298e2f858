#pragma once
// A share's news: what its recent day news files hold (for each text, each story stored in it,
// by the copy that tells it best, the story's own, else the first, and the day of the file
// that holds it), which the share keeps, read once a day and kept up as it stores news, to tell
// an article read again from a new story; and the storing of an article. The caller holds the
// share's lock.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/datetime.h"

class equity;
class news_article;

// How many days of news files (today's and those before it) an article's text is looked for
// in before it is stored again: a news page keeps a story on for days.
inline constexpr int news_repeat_days = 7;

// What the recent news files hold of an article's text.
enum class news_holding : unsigned char {
    none,        // not held: a new story
    held,        // held already
    own_copy,    // held only as a copy from elsewhere, and this is the story's own copy: it
                 // takes that copy's place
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
    // A copy of the same story (news/article.h's same_story).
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

// --- A share's news (caller holds the share's lock) ------------------------------------------
// The recent files are read once a day into the share's holdings (equity::recent_news), which
// are kept up as news is stored.

// Appends the article to today's news file of the share and logs "News Update : <key>"; a
// failure to write goes to the error log instead. True when stored.
bool add_news(equity& share, const news_article& item);
// What the news files of the last news_repeat_days days (today's included) hold of the
// article's text, whatever date and time it was given: a news page read at every pass
// repeats its items, and an item without a time of its own is given the read time each
// pass. The news road asks this before it adds one, so that a story is stored once, across
// midnight and restarts alike.
//
// A copy is the story's own when it was read from the page it links to (origin and first
// link alike: the story's page, with the story's own time); a headline an index or another
// story's "related" box gave is a copy from elsewhere. Which copies are of one story is
// stored_news_copy::same_story's rule.
news_holding news_held(equity& share, const news_article& item);
// True when the text is held (news_held is not none).
bool holds_news(equity& share, const news_article& item);
// Puts the story's own copy in the place of the copy from elsewhere that the news files hold
// of its text (news_held gave own_copy), in the day file that holds it; appended to today's
// file when that copy is no longer found there. Logs "News Update : corrected : <key>"; true
// when stored.
bool correct_news(equity& share, const news_article& item);
// True when the article was written to today's news file of the share.
bool save_news(const equity& share, const news_article& item);
