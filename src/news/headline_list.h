#pragma once
// The RSS headlines of the Market Summary: every fetched feed is merged in (duplicates
// dropped, oldest first by publication, then by the time each item was read), and the list
// keeps at most max_headlines, the newest. The feed thread merges; the window thread reads,
// clears and deletes. One lock guards the list and the time of the last feed delivery.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "news/news_article.h"
#include "platform/datetime.h"
#include "platform/locks.h"

class headline_list {
public:
    static constexpr std::size_t default_max_headlines = 2000;

    explicit headline_list(std::size_t max_headlines = default_max_headlines);

    // Merges the items of one fetched text. A text that is not an RSS document (no
    // "<rss version=") changes nothing and gives false. Otherwise the delivery time becomes
    // read_time (also for a feed without items). An item without a publication date is
    // listed once: read again, it is the headline of the same link and title already held.
    bool add_headlines(std::string_view text, const std::string& source,
                       platform::TDateTime read_time);

    std::vector<news_article> snapshot() const;
    std::size_t size() const;
    void clear();
    // False for an index outside the list.
    bool remove(int index);
    // A copy of one headline; false for an index outside the list.
    bool get(int index, news_article& out) const;

    platform::TDateTime last_feed_time() const;
    void set_last_feed_time(platform::TDateTime t);

    // Re-entrant: a holder may call every member above.
    platform::critical_section& section() const { return lock_; }

private:
    mutable platform::critical_section lock_;
    std::vector<news_article> headlines_;
    platform::TDateTime last_feed_time_ = 0;
    std::size_t max_headlines_;
};

// Sorts by body, drops the duplicates, then sorts by publication (news_article_date_less) and,
// for equal publications, by the time each item was read, oldest first, and keeps the newest
// max_count: the merge of every delivery.
void merge_headlines(std::vector<news_article>& list, std::size_t max_count);

// The lines one headline shows in the headline box, in order, each with its colour. A second
// date or link equal to the first is left out; a long link is cut at 80 characters, a title
// or a feed address past 1024 shows its head and how much more there is.
enum class headline_colour { black, maroon, navy, green };
struct headline_line {
    std::string text;
    headline_colour colour;
};
std::vector<headline_line> headline_lines(const news_article& headline);
