#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

#include "news/news_article.h"
#include "platform/datetime.h"

namespace {

news_article news(const std::string& body, double dt_1)
{
    news_article n;
    n.body = body;
    n.dt_1 = dt_1;
    n.dt_2 = dt_1;
    n.time_created = dt_1;
    return n;
}

std::vector<std::pair<std::string, double>> bodies_and_dates(const std::vector<news_article>& list)
{
    std::vector<std::pair<std::string, double>> out;
    for (const news_article& n : list)
        out.emplace_back(n.body, n.dt_1);
    return out;
}

TEST(NewsArticle, DefaultRecordHas25Lines)
{
    platform::set_clock([] { return 40000.25; });
    const news_article n;
    platform::set_clock({});
    std::ostringstream out;
    n.write_tagged_text(out);
    const std::string text = out.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_EQ(text.substr(0, 26), "<news_article>\n <article_>");
    const std::string tail =
        "<dt_2> 40000.25 </dt_2>\n"
        "</article>\n"
        " </article_>\n"
        " <mfi_>\n"
        "<MFI> 0 0.5 0.5 0 </MFI>\n"
        " </mfi_>\n"
        " <closest_event_type>  </closest_event_type>\n"
        "</news_article>\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST(NewsArticle, GoldenRoundTripWithATitleHoldingAClosingTag)
{
    news_article n = news("Broker says </body> is <b>dead</b> & buried", 39038.75);
    n.origin_url = "http://feeds.example.com/rss";
    n.link1 = n.link2 = "http://feeds.example.com/item?id=1&lang=en";
    n.date_1 = n.date_2 = "17/11/2006";
    n.time_1 = n.time_2 = "18:00:00";
    n.mfi_ = MFI(3, 0.25, 0.75);
    n.mfi_.value4 = -0.123456789012345;
    n.closest_event_type = "PROFIT_WARNING";
    std::ostringstream out;
    n.write_tagged_text(out);
    const std::string golden =
        "<news_article>\n"
        " <article_>\n"
        "<article>\n"
        "<origin_url> http://feeds.example.com/rss </origin_url>\n"
        "<position_found> 0 </position_found>\n"
        "<body> Broker says &lt;/body&gt; is &lt;b&gt;dead&lt;/b&gt; &amp; buried </body>\n"
        "<link1> http://feeds.example.com/item?id=1&amp;lang=en </link1>\n"
        "<link2> http://feeds.example.com/item?id=1&amp;lang=en </link2>\n"
        "<time_created> 39038.75 </time_created>\n"
        "<date_1> 17/11/2006 </date_1>\n"
        "<date_2> 17/11/2006 </date_2>\n"
        "<time_1> 18:00:00 </time_1>\n"
        "<time_2> 18:00:00 </time_2>\n"
        "<p_rel> 0 </p_rel>\n"
        "<s_rel> 0 </s_rel>\n"
        "<t_rel> 0 </t_rel>\n"
        "<dt_1> 39038.75 </dt_1>\n"
        "<dt_2> 39038.75 </dt_2>\n"
        "</article>\n"
        " </article_>\n"
        " <mfi_>\n"
        "<MFI> 3 0.25 0.75 -0.123456789012 </MFI>\n"
        " </mfi_>\n"
        " <closest_event_type> PROFIT_WARNING </closest_event_type>\n"
        "</news_article>\n";
    EXPECT_EQ(out.str(), golden);

    news_article back;
    back.read_tagged_text(golden);
    EXPECT_EQ(back.body, n.body);
    EXPECT_EQ(back.link1, n.link1);
    EXPECT_EQ(back.dt_1, n.dt_1);
    EXPECT_EQ(back.mfi_.value1, 3);
    EXPECT_EQ(back.mfi_.value3, 0.75);
    EXPECT_DOUBLE_EQ(back.mfi_.value4, -0.123456789012);
    EXPECT_EQ(back.closest_event_type, "PROFIT_WARNING");
    EXPECT_EQ(back, n);
}

TEST(NewsArticle, ReadingWithoutMfiOrType)
{
    news_article n = news("x", 1);
    n.closest_event_type = "OLD";
    n.read_tagged_text("<news_article>\n <article_>\n<article>\n<body> hello </body>\n</article>\n"
                       " </article_>\n</news_article>\n");
    EXPECT_EQ(n.body, "hello");
    EXPECT_EQ(n.closest_event_type, "");
    // Without an <MFI> element the first words of the element are taken as the values.
    EXPECT_EQ(n.mfi_.value1, -1);
    EXPECT_EQ(n.mfi_.value2, -1);
    EXPECT_EQ(n.mfi_.value3, -1);
    EXPECT_EQ(n.mfi_.value4, -1);
}

TEST(NewsArticle, SameNewsIsOneSymmetricPredicate)
{
    const std::tuple<news_article, news_article, bool> rows[] = {
        {news("A", 1), news("A", 1.005), true},
        {news("A", 1), news("A", 1.01), false},
        {news("A", 3), news("A", 4), false},
        {news("A", 3), news("B", 3), false},
    };
    for (const auto& [a, b, same] : rows) {
        EXPECT_EQ(a == b, same);
        EXPECT_EQ(b == a, same);
        EXPECT_EQ(a != b, !same);
    }
    EXPECT_TRUE(news("Ab", 9) < news("Ac", 1));
    EXPECT_TRUE(news("A", 9) < news("AB", 1));
    EXPECT_TRUE(news("Z", 9) < news("\xA3", 1));  // bytes compare unsigned: the pound sign last
}

TEST(NewsArticle, DuplicateRemovalKeepsDistinctDates)
{
    // Sorted by body: A on days 1, 3, 3.001 and 5, then B.
    std::vector<news_article> list{news("A", 1), news("A", 3), news("A", 3.001), news("A", 5),
                                   news("B", 2)};
    remove_duplicate_news(list);
    EXPECT_EQ(bodies_and_dates(list),
              (std::vector<std::pair<std::string, double>>{{"A", 1}, {"A", 3}, {"A", 5}, {"B", 2}}));

    // Copies close together shrink to the oldest, whatever the order they come in; a copy
    // stays again once it is 0.01 day or more after the last one kept.
    std::vector<news_article> shuffled{news("B", 7), news("A", 3.008), news("A", 3.016),
                                       news("A", 3), news("A", 3.02)};
    remove_duplicate_news(shuffled);
    EXPECT_EQ(bodies_and_dates(shuffled),
              (std::vector<std::pair<std::string, double>>{{"B", 7}, {"A", 3.016}, {"A", 3}}));

    std::vector<news_article> distinct{news("A", 1), news("B", 1), news("A", 2)};
    remove_duplicate_news(distinct);
    EXPECT_EQ(distinct.size(), 3u);

    std::vector<news_article> none;
    remove_duplicate_news(none);
    EXPECT_TRUE(none.empty());
}

news_article dated(double dt_1, double dt_2, double created)
{
    news_article n;
    n.dt_1 = dt_1;
    n.dt_2 = dt_2;
    n.time_created = created;
    return n;
}

TEST(NewsArticle, DateOrderTable)
{
    const std::tuple<news_article, news_article, bool> rows[] = {
        {dated(1, 9, 9), dated(2, 0, 0), true},    // both first dates present
        {dated(0, 5, 9), dated(3, 3, 1), false},   // 5 (second date) against 3
        {dated(0, 2, 9), dated(3, 3, 1), true},
        {dated(0, 0, 4), dated(0, 0, 6), true},    // creation times
        {dated(0, 0, 4), dated(0, 3, 1), false},   // 4 against the second date 3
        {dated(-1, 0, 0), dated(0.5, 0, 0), true}, // -1 (a missing date read back) is present
        {dated(2, 2, 2), dated(2, 2, 2), false},
    };
    for (const auto& [a, b, less] : rows)
        EXPECT_EQ(news_article_date_less(a, b), less);
    EXPECT_TRUE(news_article_created_less(dated(9, 9, 1), dated(0, 0, 2)));
}

TEST(NewsArticle, DateOrderIsAStrictWeakOrderOnMixedLists)
{
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> pick(0, 4);
    const double values[] = {0, 0, 1, 2, 3};
    std::vector<news_article> list;
    for (int i = 0; i < 60; ++i)
        list.push_back(dated(values[pick(gen)], values[pick(gen)], values[pick(gen)]));
    list.push_back(dated(std::numeric_limits<double>::quiet_NaN(), 1, 1));
    list.push_back(dated(0, 0, std::numeric_limits<double>::quiet_NaN()));
    const auto less = news_article_date_less;
    for (const news_article& a : list) {
        ASSERT_FALSE(less(a, a));
        for (const news_article& b : list)
            for (const news_article& c : list) {
                if (less(a, b) && less(b, c)) {
                    ASSERT_TRUE(less(a, c));
                }
                const bool ab = !less(a, b) && !less(b, a);
                const bool bc = !less(b, c) && !less(c, b);
                if (ab && bc) {
                    ASSERT_TRUE(!less(a, c) && !less(c, a));
                }
            }
    }

    // A large mixed list sorts to a list in which no later article is older.
    std::vector<news_article> big;
    for (int i = 0; i < 20000; ++i)
        big.push_back(dated(values[pick(gen)] * (i % 7), values[pick(gen)] * (i % 5),
                            values[pick(gen)] + i % 3));
    std::sort(big.begin(), big.end(), news_article_date_less);
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end(), news_article_date_less));
}

} // namespace
