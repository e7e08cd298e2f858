#include "news/headline_list.h"

#include <algorithm>
#include <mutex>

#include "news/rss_items.h"
#include "regex/regex_finders.h"
#include "text/display_excerpt.h"
#include "text/string_helpers.h"

headline_list::headline_list(std::size_t max_headlines) : max_headlines_(max_headlines)
{
    headlines_.reserve(std::min<std::size_t>(max_headlines_, 1000));
}

void merge_headlines(std::vector<news_article>& list, std::size_t max_count)
{
    std::sort(list.begin(), list.end());
    remove_duplicate_news(list);
    // The items of one read share their creation time: by publication first, so that they
    // do not stand in the order of their text.
    std::stable_sort(list.begin(), list.end(), [](const news_article& a, const news_article& b) {
        if (news_article_date_less(a, b))
            return true;
        if (news_article_date_less(b, a))
            return false;
        return news_article_created_less(a, b);
    });
    if (list.size() > max_count)
        list.erase(list.begin(), list.end() - static_cast<std::ptrdiff_t>(max_count));
}

bool headline_list::add_headlines(std::string_view text, const std::string& source,
                                  platform::TDateTime read_time)
{
    if (!is_rss_document(text))
        return false;
    // Parsing needs no lock; the window thread waits only for the merge.
    std::vector<rss_item> items = read_rss_items(text, source);
    std::lock_guard guard(lock_);
    last_feed_time_ = read_time;
    for (rss_item& item : items) {
        // An item without a date is dated anew at every read, so the date cannot tell a
        // repeat: it is the same headline when its link and title are.
        if (!item.dated && std::any_of(headlines_.begin(), headlines_.end(),
                                       [&](const news_article& held) {
                                           return held.link1 == item.article.link1 &&
                                                  held.body == item.article.body;
                                       }))
            continue;
        headlines_.push_back(std::move(item.article));
    }
    merge_headlines(headlines_, max_headlines_);
    return true;
}

std::vector<news_article> headline_list::snapshot() const
{
    std::lock_guard guard(lock_);
    return headlines_;
}

std::size_t headline_list::size() const
{
    std::lock_guard guard(lock_);
    return headlines_.size();
}

void headline_list::clear()
{
    std::lock_guard guard(lock_);
    headlines_.clear();
}

bool headline_list::remove(int index)
{
    std::lock_guard guard(lock_);
    if (index < 0 || static_cast<std::size_t>(index) >= headlines_.size())
        return false;
    headlines_.erase(headlines_.begin() + index);
    return true;
}

bool headline_list::get(int index, news_article& out) const
{
    std::lock_guard guard(lock_);
    if (index < 0 || static_cast<std::size_t>(index) >= headlines_.size())
        return false;
    out = headlines_[static_cast<std::size_t>(index)];
    return true;
}

platform::TDateTime headline_list::last_feed_time() const
{
    std::lock_guard guard(lock_);
    return last_feed_time_;
}

void headline_list::set_last_feed_time(platform::TDateTime t)
{
    std::lock_guard guard(lock_);
    last_feed_time_ = t;
}

std::vector<headline_line> headline_lines(const news_article& h)
{
    constexpr std::size_t link_width = 80;
    // A feed's title or address can be a whole page long: the box lays each out as it is.
    constexpr excerpt_bounds feed_text{1024, 1024};
    std::vector<headline_line> lines;
    lines.push_back({display_excerpt(h.origin_url, feed_text), headline_colour::black});
    lines.push_back({platform::FormatDateTime("dd mmm yyyy hh:nn", h.time_created),
                     headline_colour::maroon});
    lines.push_back({display_excerpt(h.body, feed_text), headline_colour::navy});
    if (!h.date_1.empty() || !h.time_1.empty())
        lines.push_back({h.date_1 + " " + h.time_1, headline_colour::maroon});
    // A feed item has one date and one link, which fill both places: each is shown once.
    const bool second_date = h.date_2 != h.date_1 || h.time_2 != h.time_1;
    if (second_date && (!h.date_2.empty() || !h.time_2.empty()))
        lines.push_back({h.date_2 + " " + h.time_2, headline_colour::maroon});
    if (!h.link1.empty())
        lines.push_back({truncate_with_suffix(h.link1, link_width, " ..."), headline_colour::green});
    if (!h.link2.empty() && h.link2 != h.link1)
        lines.push_back({truncate_with_suffix(h.link2, link_width, " ..."), headline_colour::green});
    return lines;
}
