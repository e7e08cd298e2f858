#include <gtest/gtest.h>

#include "news/headline_list.h"
#include "platform/datetime.h"

namespace {

std::string feed(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::string text = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>\n";
    for (const auto& [title, date] : items)
        text += "<item><title>" + title + "</title><link>http://x.example/" + title
                + "</link><pubDate>" + date + "</pubDate></item>\n";
    return text + "</channel></rss>\n";
}

std::vector<std::string> bodies(const std::vector<news_article>& list)
{
    std::vector<std::string> b;
    for (const auto& a : list)
        b.push_back(a.body);
    return b;
}

class HeadlineList : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return clock; });
    }
    void TearDown() override { platform::set_clock({}); }
    // Wednesday 6 March 2024, noon: after the feeds' items were published.
    double clock = 45357.5;
};

TEST_F(HeadlineList, MergesFeedsWithoutDuplicatesOldestReadFirst)
{
    headline_list list;
    EXPECT_FALSE(list.add_headlines("<html>not a feed</html>", "u", clock));
    EXPECT_EQ(list.last_feed_time(), 0);

    const std::string day1 = "Mon, 04 Mar 2024 09:00:00 GMT";
    const std::string day2 = "Tue, 05 Mar 2024 09:00:00 GMT";
    EXPECT_TRUE(list.add_headlines(feed({{"Beta", day1}, {"Alpha", day1}}), "u", clock));
    EXPECT_EQ(list.last_feed_time(), clock);
    clock += 5.0 / 1440;
    // The same items five minutes later, and one new one.
    EXPECT_TRUE(list.add_headlines(feed({{"Beta", day1}, {"Alpha", day1}, {"Gamma", day2}}), "u",
                                   clock));
    const auto shown = list.snapshot();
    EXPECT_EQ(bodies(shown), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_LT(shown[0].time_created, shown[2].time_created);

    // One title published a day apart is two headlines.
    EXPECT_TRUE(list.add_headlines(feed({{"Alpha", day2}}), "u", clock));
    EXPECT_EQ(list.size(), 4u);

    // A feed without items still counts as a delivery.
    clock += 1;
    EXPECT_TRUE(list.add_headlines(feed({}), "u", clock));
    EXPECT_EQ(list.last_feed_time(), clock);
    EXPECT_EQ(list.size(), 4u);

    EXPECT_FALSE(list.remove(4));
    EXPECT_TRUE(list.remove(0));
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(HeadlineList, ItemsOfOneReadStandInTheOrderOfTheirPublication)
{
    headline_list list;
    list.add_headlines(feed({{"Zinc output falls", "Tue, 05 Mar 2024 08:00:00 GMT"},
                             {"Banks rally", "Tue, 05 Mar 2024 10:30:00 GMT"},
                             {"Oil steady", "Mon, 04 Mar 2024 17:45:00 GMT"},
                             {"Airlines slip", "Tue, 05 Mar 2024 10:30:00 GMT"}}),
                       "u", clock);
    // Oldest first; of two published together, the order of their text.
    EXPECT_EQ(bodies(list.snapshot()), (std::vector<std::string>{"Oil steady",
                                                                 "Zinc output falls",
                                                                 "Airlines slip", "Banks rally"}));
    // A later read that brings an older item puts it in its place by publication.
    clock += 5.0 / 1440;
    list.add_headlines(feed({{"Gold eases", "Mon, 04 Mar 2024 12:00:00 GMT"}}), "u", clock);
    EXPECT_EQ(bodies(list.snapshot()).front(), "Gold eases");
}

TEST_F(HeadlineList, KeepsTheNewestUpToItsCap)
{
    headline_list list(3);
    for (int i = 0; i < 5; ++i) {
        clock += 1.0 / 1440;
        list.add_headlines(feed({{"T" + std::to_string(i), "Mon, 04 Mar 2024 09:00:00 GMT"}}), "u",
                           clock);
    }
    EXPECT_EQ(bodies(list.snapshot()), (std::vector<std::string>{"T2", "T3", "T4"}));
}

// The feed box lists no item dated after it was read: one a feed dates ahead (its clock
// running fast, an event to come) is dated when read, and read again it is the same
// headline, not a new one each time. It used to stand in the box a day ahead.
TEST_F(HeadlineList, AnItemDatedAheadIsDatedWhenReadAndListedOnce)
{
    headline_list list;
    const std::string ahead = "Thu, 07 Mar 2024 09:00:00 GMT";
    const std::string past = "Tue, 05 Mar 2024 09:00:00 GMT";
    const double first_read = clock;
    list.add_headlines(feed({{"Results ahead", ahead}, {"Banks rally", past}}), "u", clock);
    clock += 5.0 / 1440;
    list.add_headlines(feed({{"Results ahead", ahead}, {"Banks rally", past}}), "u", clock);
    const auto shown = list.snapshot();
    ASSERT_EQ(bodies(shown), (std::vector<std::string>{"Banks rally", "Results ahead"}));
    EXPECT_DOUBLE_EQ(shown[1].dt_1, first_read);
    for (const news_article& item : shown)
        EXPECT_LE(item.dt_1, clock) << item.body;
}

TEST_F(HeadlineList, LinesOfOneHeadline)
{
    news_article h;
    h.origin_url = "http://feed.example/rss";
    h.body = "Title";
    h.time_created = platform::EncodeDate(2024, 3, 4) + platform::EncodeTime(15, 7, 0, 0);
    h.date_1 = "04/03/2024";
    h.date_2 = "05/03/2024";
    h.time_1 = h.time_2 = "09:00:00";
    h.link1 = "http://x.example/" + std::string(103, 'a');  // 120 characters
    h.link2 = "http://x.example/2";
    const auto lines = headline_lines(h);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].text, "http://feed.example/rss");
    EXPECT_EQ(lines[1].text, "04 Mar 2024 15:07");
    EXPECT_EQ(lines[1].colour, headline_colour::maroon);
    EXPECT_EQ(lines[2].text, "Title");
    EXPECT_EQ(lines[2].colour, headline_colour::navy);
    EXPECT_EQ(lines[3].text, "04/03/2024 09:00:00");
    EXPECT_EQ(lines[5].text, h.link1.substr(0, 80) + " ...");
    EXPECT_EQ(lines[6].colour, headline_colour::green);

    // A feed item fills both dates and both links with its one date and link: each shows once.
    h.date_2 = h.date_1;
    h.link2 = h.link1;
    const auto once = headline_lines(h);
    ASSERT_EQ(once.size(), 5u);
    EXPECT_EQ(once[3].text, "04/03/2024 09:00:00");
    EXPECT_EQ(once[4].text, h.link1.substr(0, 80) + " ...");
    // A second time of day on the same date is a second date.
    h.time_2 = "10:00:00";
    EXPECT_EQ(headline_lines(h).size(), 6u);

    news_article bare;
    bare.date_1 = bare.date_2 = bare.time_1 = bare.time_2 = "";
    EXPECT_EQ(headline_lines(bare).size(), 3u);

    // A feed that puts a whole page into one title, or one address: the box gets their heads.
    news_article page_long;
    page_long.origin_url = "http://feed.example/" + std::string(1'000'000, 'u');
    page_long.body = "Title " + std::string(1'000'000, 't');
    const auto bounded = headline_lines(page_long);
    ASSERT_EQ(bounded.size(), 3u);
    for (const std::size_t line : {0u, 2u}) {
        EXPECT_LT(bounded[line].text.size(), 1100u);
        EXPECT_NE(bounded[line].text.find(" more characters, "), std::string::npos);
    }
    EXPECT_EQ(bounded[2].text.substr(0, 8), "Title tt");
}

} // namespace
