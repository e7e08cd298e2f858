#pragma once
// The news road: a fetched news page becomes news articles, and each article goes to every
// equity of the source's market subgroups whose company name or identifiers stand in its
// body, classified against the news event model when one is loaded, and into the equity's
// news file of the day. Runs on the capture thread; the locks are let go for short pauses at
// the hand-over's pause (where capture may be stopped) between shares, after an article has
// been added and after every fifth article looked at.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/source_update_handler.h"
#include "extraction/expression_cache.h"
#include "extraction/extraction_host.h"
#include "extraction/put_off_corrections.h"
#include "news/news_article.h"

class equity;

// The bodies of a list of articles as one text, so that a share's expression looks through
// all of them in one search rather than one search per article.
struct article_bodies {
    explicit article_bodies(const std::vector<news_article>& articles);
    // For each article: whether the expression matches in its body.
    std::vector<char> naming(const compiled_regex& expression) const;
    // False only when the text stands nowhere in the bodies; true may be wrong. Costs the
    // length of the text, however long the bodies are, so that most shares, named in none
    // of the articles, are passed over without a search through them.
    bool may_contain(std::string_view text) const;

    std::string joined;  // the bodies, each followed by a line feed
    std::vector<std::size_t> starts;
    std::vector<std::size_t> lengths;

private:
    // A bit for each run of three bytes in `joined`, by a hash of the run.
    std::vector<std::uint64_t> triples_;
    std::size_t triple_mask_ = 0;
};

// What one news page gave: the articles read from it, and how many of them were stored by at
// least one share for the first time.
struct news_pass {
    int found = 0;
    int fresh = 0;
    // Of those found, how many gave a time further ahead than a clock may run (the page's
    // clock runs fast) and were dated when they were read.
    int fast_clock = 0;
};

class news_extraction {
public:
    // `put_off_file` keeps the corrections put off between runs (put_off_corrections).
    explicit news_extraction(extraction_host& host, extraction_pauses pauses = {},
                             std::string put_off_file = {});

    // Nothing happens for an empty text or subgroups text. Relative links of the page are
    // made absolute against page_address. The identifier line a source appends to its page
    // is not read as page text.
    news_pass update_news(const std::string& identifier, const std::string& text,
                          const std::string& subgroups, const std::string& page_address,
                          handover_pause& pauses = waiting_pause());

    // Offers the articles to the shares of the keys, in order; returns how many times an
    // article was added to a share. An article the share has stored today already is not
    // added again. A share whose news search fails is logged and skipped.
    int offer_articles(std::vector<news_article>& articles, const std::vector<std::string>& keys,
                       handover_pause& pauses = waiting_pause());
    // The same, marking in `stored` (one flag per article) each article a share stored as a
    // new story (a story's own copy put in the place of a copy stored before is none).
    int offer_articles(std::vector<news_article>& articles, const std::vector<std::string>& keys,
                       handover_pause& pauses, std::vector<char>& stored);

    // The corrections put off while another command had a share's files, tried again (at the
    // start of every capture pass); how many were made.
    int make_put_off(handover_pause& pauses = waiting_pause());
    // What is left of them: "2 news corrections (ABC.LSE: 2)"; "" when nothing is.
    std::string put_off_left() const;

private:
    // The search expression of a share's news terms; empty when there are none.
    compiled_regex news_expression(const std::vector<std::string>& terms);
    int offer_to_share(std::vector<news_article>& articles, const article_bodies& bodies,
                       std::vector<char>& classified, std::vector<char>& stored,
                       const std::string& key, handover_pause& pauses);

    extraction_host& host_;
    extraction_pauses pauses_;
    expression_cache expressions_;
    put_off_corrections put_off_;
};

// The text without the "\n<identifier>" a source appends to its page; the text itself when
// it does not end so.
std::string_view page_without_identifier(std::string_view text, std::string_view identifier);

// One alternative per term, each matching only literally, with a word boundary at each end of
// a term that starts or ends with a letter or digit ("BP" does not match inside "BPX").
std::string news_terms_expression(const std::vector<std::string>& terms);
