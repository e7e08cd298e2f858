#pragma once
// A news feed read by the news road (a web news source or a news file that holds RSS) is the
// index it stands for: each item an entry with its headline, its own link and publication and
// its paragraph. Read as a page, the feed would lose every headline (a page's <title> is no
// news) and give its paragraphs the times beside them by position, one item's paragraph
// taking the next item's time; written as the index page, each item's records take its own.
#include <string>

// The feed's items as an index page: one list item per <item>, its title a link to its
// <link>, its <pubDate> (or <dc:date>) a <time> on the computer's clock ("dd mmm yyyy hh:mm"),
// its <description> a paragraph. False, and the text as it was, when it is no RSS feed.
bool write_feed_as_index(std::string& text);
