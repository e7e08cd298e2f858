// RSS feeds as the news thread reads them: a feed built from known items gives one article per
// item in feed order, each with the item's plain title, its link in both link fields, its date
// in both date fields and the source as its origin; any bytes give no fault, never more
// articles than opening "<item>" tags, and never a title with a line break in it.
#include <cmath>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "dates/rss_date.h"
#include "news/rss_items.h"
#include "platform/datetime.h"

namespace {

std::size_t count_of(std::string_view text, std::string_view part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// A CDATA marker never stays in a link, unless references wrote it: "&lt;![CDATA[", or a mark
// the conversion drops ("<![CDATA&#812;[") are the feed's own text.
void check_common(const std::vector<news_article>& items, const std::string& source,
                  const std::string& where, bool with_references)
{
    for (const news_article& a : items) {
        FUZZ_CHECK(a.origin_url == source, where);
        FUZZ_CHECK(a.body.find_first_of("\r\n") == std::string::npos, where);
        FUZZ_CHECK(a.link1 == a.link2, where);
        FUZZ_CHECK(with_references || a.link1.find("<![CDATA[") == std::string::npos, where);
        FUZZ_CHECK(std::isfinite(a.dt_1) && a.dt_1 == a.dt_2, where);
        FUZZ_CHECK(a.date_1 == a.date_2 && a.date_1 == platform::DateToStr(a.dt_1), where);
        FUZZ_CHECK(a.time_1 == a.time_2 && a.time_1 == platform::TimeToStr(a.dt_1), where);
    }
}

// Letters, digits and single blanks: a title the clean-up leaves as it is.
std::string plain_words(FuzzedDataProvider& input)
{
    std::string out;
    const int words = input.ConsumeIntegralInRange(0, 5);
    for (int w = 0; w < words; ++w) {
        std::string word;
        for (const char c : input.ConsumeRandomLengthString(10))
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
                word += c;
        if (word.empty())
            continue;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

void check_built_feed(FuzzedDataProvider& input)
{
    static constexpr const char* dates[] = {
        "Tue, 10 Jun 2003 04:00:00 GMT", "10 Jun 2003 04:00 EST", "Mon, 1 Jan 24 23:59:59 +0100",
        "Fri, 29 Feb 2008 12:00:00 -05:30", "not a date", ""};
    std::string feed = "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>\n"
                       "<title>Market news</title><link>http://example.org/</link>\n";
    struct wanted {
        std::string title, link;
        bool dated;
        double when;
    };
    std::vector<wanted> items;
    const int n = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < n; ++i) {
        wanted w;
        w.title = plain_words(input);
        w.link = "http://example.org/a" + std::to_string(i) + "?q=" + plain_words(input);
        const std::string date = dates[input.ConsumeIntegralInRange(0, 5)];
        w.when = parse_rss_date_time(date, -1.0);
        w.dated = w.when != -1.0;
        const bool cdata = input.ConsumeBool();
        const std::string gap = input.ConsumeBool() ? "\n    " : "";
        feed += "<item>" + gap;
        if (input.ConsumeBool())  // fields in either order
            feed += "<link>" + std::string(cdata ? "<![CDATA[" : "") + w.link +
                    (cdata ? "]]>" : "") + "</link>" + gap + "<title>" +
                    (cdata ? "<![CDATA[" + w.title + "]]>" : w.title) + "</title>" + gap;
        else
            feed += "<title>" + w.title + "</title>" + gap + "<link>" + w.link + "</link>" + gap;
        feed += "<description>&lt;b&gt;" + plain_words(input) + "&lt;/b&gt;</description>" + gap;
        if (!date.empty())
            feed += "<pubDate>" + date + "</pubDate>" + gap;
        feed += "</item>\n";
        items.push_back(std::move(w));
    }
    feed += "</channel></rss>\n";

    const std::string source = "http://example.org/rss";
    const double before = platform::Now();
    const auto got = parse_rss_items(feed, source);
    const double after = platform::Now();
    const std::string where = fuzz::shown(feed);
    FUZZ_CHECK(got.size() == items.size(), where);
    check_common(got, source, where, false);
    for (std::size_t i = 0; i < got.size(); ++i) {
        FUZZ_CHECK(got[i].body == items[i].title, where);
        FUZZ_CHECK(got[i].link1 == items[i].link, where);
        if (items[i].dated)
            FUZZ_CHECK(got[i].dt_1 == items[i].when, where);
        else  // the moment of parsing stands in
            FUZZ_CHECK(got[i].dt_1 >= before && got[i].dt_1 <= after, where);
        FUZZ_CHECK(got[i].time_created >= before && got[i].time_created <= after, where);
    }
}

void check_any_text(FuzzedDataProvider& input)
{
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::string source = "feed";
    const auto got = parse_rss_items(text, source);
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(got.size() <= count_of(text, "<item>"), where);
    check_common(got, source, where, text.find('&') != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_built_feed(input);
    else
        check_any_text(input);
    return 0;
}
