#pragma once
// The local search: a query, always a regular expression, looked for in the HTML help pages
// directly in the installation's "doc" folder and in the news files of the price archive
// ("data_archive", or one market's subtree of it). Hits are handed over after every file, so
// the results window fills while the search goes on. A news file is searched as its articles
// read, with the escapes of its stored text ("&amp;", "&lt;", "&gt;") turned back.
//
// It runs as a job of the program's job owner (runtime/job.h), one search per job: the
// results window starts it, takes what arrived whenever the job tells it (a notice from the
// worker, which the window turns into a queued call on the window thread), and at its close
// stops and joins the job. The query is compiled once per search; a query that is no regular
// expression is searched as the exact phrase it is, a query between double quotes as the
// phrase between them, a query with expression characters that matches nothing anywhere is
// searched again as the exact phrase it is, and one too complex for a file counts as no
// match in that file. Help pages are searched as they read, their "&amp;", "&lt;" and
// "&gt;" turned back, as the news files are.
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "news/news_article.h"
#include "regex/regex_finders.h"
#include "runtime/job.h"

class job_owner;

// One help hit.
struct search_result {
    std::string path;     // full path of the help page
    int position = 0;     // byte offset of the hit in the page's raw text
    std::string query;
    std::string excerpt;  // the text around the hit, tags blanked, on one line
};

// At most this many hits, and anchors, are taken from one file.
constexpr unsigned local_search_max_hits = 1000;

// --- The pieces of one page -----------------------------------------------------------------
// The bytes from position - radius up to position + radius (clipped to the text), with line
// ends turned into blanks and runs of blanks made one. The text is the page with its tags
// blanked (same length) when the page is HTML.
std::string text_excerpt(std::string_view text, int position, int radius);
// The anchors of a page: every ="name" of letters and digits, in text order.
std::vector<text_match> page_anchors(std::string_view text);
// The anchor a hit at `position` links to: the nearest of the anchors on either side, the one
// after it on a tie; the first anchor when none lies before the hit; none (nullopt) when
// every anchor lies before it.
std::optional<std::string> chosen_anchor_name(const std::vector<text_match>& anchors,
                                              int position);
// "file://" + the page's full path (blanks and the like percent-encoded) + "#" + the anchor
// name ("" for none).
std::string help_link(const std::string& path, const std::string& anchor_name);
// Opens a help link with the configured browser or the desktop opener, from an argument
// vector; only links to files inside the installation's "doc" folder. True when started. The
// opener is watched as a job of `jobs` (runtime/page_opener.h): one that cannot start or
// gives up is logged and said with the link.
bool open_help_link(job_owner& jobs, const std::string& link, const std::string& install_dir);

// The article of the news file's record (archive/news_file.h) that holds the offset, from
// its opening tag through its closing tag; nullopt when none does.
std::optional<news_article> news_article_at(std::string_view text, std::size_t offset);
// The articles of one news file's hits, oldest first (news_article_date_less), each story
// once, at its first copy: copies of one text stored within 0.01 day of each other, or that
// tell one story (same_story, news/article.h), are one; the same words stored under another
// link and another time of their page's are a story of their own.
void order_news_hits(std::vector<news_article>& articles);

// --- The search -----------------------------------------------------------------------------
struct local_search_request {
    std::string install_dir;      // no trailing "/"
    std::string market = "ALL";   // "ALL" or the market whose archive subtree is searched
    std::string query;
    bool search_help = false;
    bool search_news = false;
};

// What arrived since the window last took it.
struct local_search_delivery {
    std::vector<search_result> help_hits;
    std::vector<std::string> help_links;  // one per help hit
    std::vector<news_article> articles;
    bool help_changed = false;  // a help page was handed over
    bool news_changed = false;  // a news file was handed over
    bool news_last = false;     // the last hand-over was a news file's
    // The counts and the path of the last file of each kind, as they stand: found is the
    // number of items listed (help hits; news articles, each once).
    int help_found = 0;
    int help_searched = 0;
    int news_found = 0;
    int news_searched = 0;
    std::string help_caption;
    std::string news_caption;
    // The query is searched as an exact phrase: it is no regular expression, or it stands
    // between double quotes (which are no part of the phrase).
    bool searched_as_phrase = false;
    // The query, read as a regular expression, matched nothing anywhere, and was searched
    // again as the exact phrase it is (searched_as_phrase is then true too).
    bool phrase_after_no_match = false;
};

class local_search_job : public job {
public:
    // `on_results` runs on the worker after every hand-over; it must not block (the window
    // gives a coalesced notice, platform/coalesced_notice.h).
    local_search_job(local_search_request request, std::function<void()> on_results);

    // Any thread: takes (empties) what arrived since the last call.
    local_search_delivery take_results();

protected:
    void run() override;

private:
    void search_everywhere(const compiled_regex& query);
    void search_help_pages(const compiled_regex& query, const std::string& folder);
    void search_news_files(const compiled_regex& query, const std::string& folder);
    void hand_over();

    const local_search_request request_;
    std::function<void()> on_results_;

    std::mutex mutex_;
    local_search_delivery inbox_;  // guarded by mutex_
};

// The folders a request searches: "<install>/doc" and "<install>/data_archive[/<market>]".
// "" for a market that names no folder.
std::string local_help_folder(const std::string& install_dir);
std::string local_news_folder(const std::string& install_dir, const std::string& market);
