#pragma once
// The unit of news: an article with the result of its classification against the news event
// model (its MFI values and the name of the closest event type). Equities keep lists of them
// and write each new one to the day's news file as a <news_article> element.
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "news/article.h"
#include "news/mfi.h"

class news_article : public article {
public:
    news_article() = default;
    news_article(const article& a, const MFI& m, std::string closest)
        : article(a), mfi_(m), closest_event_type(std::move(closest))
    {
    }

    std::ostream& write_tagged_text(std::ostream& out) const;
    // The article fields, the first <MFI> values and <closest_event_type>, each looked for
    // from the start of the text of one element.
    void read_tagged_text(std::string_view text);

    // By body, byte by byte (unsigned), shorter prefix first: the order the duplicate removal
    // expects its list in.
    bool operator<(const news_article& o) const { return body < o.body; }
    // The same news: equal bodies and first dates less than 0.01 day (14.4 minutes) apart.
    bool operator==(const news_article& o) const;
    bool operator!=(const news_article& o) const { return !(*this == o); }

    MFI mfi_;
    std::string closest_event_type;
};

// Oldest first. An article is placed by its first date that is present (differs from 0):
// dt_1, else dt_2, else time_created; one key per article, so the order is a strict weak
// order on any list.
bool news_article_date_less(const news_article& a, const news_article& b);
bool news_article_created_less(const news_article& a, const news_article& b);

// Drops every article that is the same news (operator==) as an earlier-dated copy that
// stays: of a run of one body, the oldest stays, and each later copy stays only when it lies
// 0.01 day or more after the last one kept. The articles that stay keep their order.
void remove_duplicate_news(std::vector<news_article>& list);
