#pragma once
// A fetched news page turned into news records: the page becomes plain text (scripts, style
// sheets, comments and bylines taken out, formatting tags removed, entities decoded, link
// tags kept), its chunks, links, dates and times are found, and every chunk becomes an
// article dated by what the page says of its publication; each article then becomes an
// unclassified news article. Every step is guarded: only a failed chunk search ends the work.
#include <memory>
#include <string>
#include <vector>

#include "news/article.h"
#include "news/news_article.h"

// Relative links are made absolute against page_address (the source's identifier).
std::unique_ptr<std::vector<article>> ProcessToArticle(const std::string& identifier,
                                                       const std::string& text,
                                                       const std::string& page_address);

// The articles of the page as news articles with the default MFI values and no event type;
// null when the page gave none.
std::unique_ptr<std::vector<news_article>> ProcessToNewsArticles(const std::string& identifier,
                                                                 const std::string& text,
                                                                 const std::string& page_address);
