#pragma once
// A share's news: the storing of an article, and what the share's recent news files hold of it
// (equity/news_holdings.h). The caller holds the share's lock.
#include <string>

#include "equity/news_holdings.h"

class equity;
class news_article;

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
