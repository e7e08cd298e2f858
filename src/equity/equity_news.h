#pragma once
// A share's news: the storing of an article, and what the share's recent news files hold of it
// (equity/news_holdings.h). The caller holds the share's lock.
#include <functional>
#include <string>

#include "equity/news_holdings.h"
#include "platform/datetime.h"

class equity;
class news_article;

// --- A share's news (caller holds the share's lock) ------------------------------------------
// The recent files are read once a day into the share's holdings (equity::recent_news), which
// are kept up as news is stored.

// The day whose news file holds the article: the day it is dated (a story of 23:58 read after
// midnight is the day before's), as long as that day's file is one news_held looks in (today's
// and the news_repeat_days - 1 before it); a story dated earlier than those, or after today (an
// event announced ahead), goes in today's file, where it is found again at the next pass.
platform::TDateTime news_file_day(const news_article& item, platform::TDateTime today);

// Appends the article to its day's news file (news_file_day) of the share and logs
// "News Update : <key>"; a failure to write goes to the error log instead. True when stored.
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
// What a correction came to.
enum class news_correction {
    made,        // the better copy is stored: in the place of the copy it corrects, or appended
    put_off,     // another command has the share's files: nothing changed, to be made later
    stopped,     // a stop was heard: nothing changed
    not_stored,  // the better copy could not be written (logged)
};
// Puts a copy that tells the story better in the place of the copy the news files hold of its
// text (news_held gave better_copy: the story's own copy, or a dated index entry in the place
// of a copy that bears the moment it was read), in the day file that holds it; appended to its
// day's file when that copy is no longer found there, and moved there when the better copy
// dates the story on another day. A better copy that names no link keeps the links of the copy
// it replaces. Logs "News Update : corrected : <key>" when made.
// The day file is rewritten as every command rewrites a share's files: in the share's turn,
// only tried (the caller holds the share's lock), through the command's writes, which hear
// `stop_asked` up to the rename. While another command has the share's files (a deletion, a
// load) the file is left as it was and the correction is put off, unlogged: whoever asked
// keeps it until made (the news road does, across its passes); after a stop it is left too.
news_correction correct_news(equity& share, const news_article& item,
                             const std::function<bool()>& stop_asked = {});
// True when the article was written to its day's news file of the share, or to the file of
// `file_day`.
bool save_news(const equity& share, const news_article& item);
bool save_news(const equity& share, const news_article& item, platform::TDateTime file_day);
